/*
 * Implements an automation control through which a host posts, deletes and reads back inpatient
 * fee vouchers in a hospital database. A host connects, opens a voucher in memory, adds lines,
 * then saves; saving first runs the full check, which also fills in the derived amounts the
 * inserts need. The methods that can fail mostly answer with a text, where empty means success.
 * The connection, the voucher and several open recordsets are members, so calls depend on what
 * earlier calls left behind. The visible form holds no data and just turns window events into
 * automation events.
 */
#include "feepost/dunmere.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"
#include "platform/text/gbk.h"

#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>
#include <cmath>

namespace feepost {
namespace {
using namespace platform::automation;
using platform::data::RecordsetPtr;

const QString kNotConnected = QStringLiteral("尚未与数据库建立连接.");

// Tests a fresh result for a current row. The order matters: a null pointer or a closed recordset
// stops the test before eof() is asked.
bool found(const RecordsetPtr& rs) { return rs && rs->isOpen() && !rs->eof(); }

// A paging cursor holds rows; handed out up to its current row.
bool started(const RecordsetPtr& rs) { return rs && rs->isOpen() && rs->recordCount() > 0; }
// Dereferences without a check, so callers test started() first. With 3 rows, position 3 gives 3
// >= 3 and the list counts as used up.
bool atLast(const RecordsetPtr& rs) { return rs->absolutePosition() >= rs->recordCount(); }
// Takes the pointer by reference so that the caller's member itself becomes null. The next paging
// call then fails started() and runs its query afresh. A null or already closed recordset is
// accepted.
void finish(RecordsetPtr& rs)
{
    if (rs && rs->isOpen())
        rs->close();
    rs.reset();
}
// The paging methods hand numbers out through float parameters, so the double read from the column
// is narrowed here in one place.
float single(const RecordsetPtr& rs, QStringView name) { return float(rs->value(name).toDouble()); }

// A value as HospDatabase::run binds it, for telling look-ups apart: an empty text goes as Null.
QString boundKey(const QVariant& v)
{
    // The null string returned here is the shared key for a null value and an empty text, since
    // both look up the same thing once bound.
    if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
        return QString();
    // The type id keeps equal-looking values of different types apart: the integer 5 gives "2:5"
    // and the text "5" gives "10:5".
    return QString::number(v.typeId()) + u':' + v.toString();
}

// Two forms count as no date: an invalid QDateTime and the runtime's zero date, which is what
// Cancel_Bill stores.
bool isZeroDate(const QDateTime& d) { return !d.isValid() || d == platform::runtime::zeroDate(); }

// The form: no controls of its own; it passes its events to the control's sinks.
class TDunmere : public QWidget {
public:
    // owner_ is a plain back pointer with no ownership. It can turn null while the widget lives
    // on, so each handler tests it before use.
    explicit TDunmere(Dunmere* owner) : owner_(owner) { setObjectName(QStringLiteral("Dunmere")); }
    ~TDunmere() override
    {
        // Reached with an owner only when the widget goes first. If the control goes first, it
        // raises OnDestroy itself and calls release(), so the event is not raised twice.
        if (owner_)
            owner_->fireEvent(event::OnDestroy);
    }
    void release() { owner_ = nullptr; }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // A button released outside the form, after dragging off it, is no click. The button is
        // not examined, so a right click counts as well.
        if (owner_ && rect().contains(e->position().toPoint()))
            owner_->fireEvent(event::OnClick);
    }
    void mouseDoubleClickEvent(QMouseEvent*) override
    {
        // Qt delivers a release before and after the double click, so sinks see OnClick,
        // OnDblClick, OnClick for one double click.
        if (owner_)
            owner_->fireEvent(event::OnDblClick);
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        const QString text = e->text();
        // The event carries the key as one character code up to 255. Arrow keys, which have no
        // text, and characters such as Chinese ones go to the default handling and raise no event.
        if (!owner_ || text.size() != 1 || text[0].unicode() > 0xFF) {
            QWidget::keyPressEvent(e);
            return;
        }
        QVariantList args{QVariant::fromValue(short(text[0].unicode()))};
        // fireInOut lets a sink change the argument in place, which is why the list is a named
        // variable that is read again afterwards.
        owner_->events().fireInOut(event::OnKeyPress, args);
        // The key as the sinks left it (the form has no control to pass it on to).
        setProperty("Key", QVariant::fromValue(short(args.value(0).toInt() & 0xFF)));
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The background is filled before OnPaint is raised, so the fill cannot cover what a sink
        // draws in response.
        p.fillRect(rect(), palette().window());
        if (owner_)
            owner_->fireEvent(event::OnPaint);
    }
    void changeEvent(QEvent* e) override
    {
        // ActivationChange is sent for gaining and for losing activation alike; isActiveWindow()
        // tells which of the two events to raise.
        if (owner_ && e->type() == QEvent::ActivationChange)
            owner_->fireEvent(isActiveWindow() ? event::OnActivate : event::OnDeactivate);
        QWidget::changeEvent(e);
    }

private:
    Dunmere* owner_;
};

// Packs red into the low byte and blue into the third. Pure red becomes 255 and pure blue
// 16711680, the reverse of Qt's own RGB order.
int toOleColor(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }
// Undoes toOleColor. Bits above the lowest 24 are masked away and do not affect the colour.
QColor fromOleColor(int v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }

// Maps the host's negative cursor codes to Qt shapes. A code not listed, including 0, shows the
// arrow rather than failing.
Qt::CursorShape cursorShape(short v)
{
    switch (v) {
    case -3: return Qt::CrossCursor;
    case -4: return Qt::IBeamCursor;
    case -11: return Qt::WaitCursor;
    case -21: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
    }
}
}  // namespace

// Strips both ends of characters with codes up to 32, so tabs and line breaks go as well as
// blanks, while wider Unicode spaces stay. A text made only of such characters comes back empty,
// which is how the checks below detect a blank argument.
QString trim32(const QString& text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b].unicode() <= 32)
        ++b;
    while (e > b && text[e - 1].unicode() <= 32)
        --e;
    return text.mid(b, e - b);
}

// Rounds by formatting to two decimals and reading the text back, so amounts follow the rounding
// of the runtime's Format.
double round2(double value) { return platform::runtime::Format(value, QStringLiteral("0.00")).toDouble(); }

// Splits the line total zje into four shares and zeroes them first, so a repeated check leaves
// nothing from the previous run. At most one of the whole-amount shares qetc and qezf ends up
// filled, and then bftc and bfzf stay 0.
void insuranceSplit(FeeVoucherLine& l, double cap, int ratio)
{
    const double p = l.dj, n = l.sl, t = l.zje, c = cap, r = ratio;
    l.qetc = l.qezf = l.bftc = l.bfzf = 0;
    // A cap of 0 means there is none. Above the cap the excess goes to bfzf in full, plus the
    // ratio's part of the cap: price 120, cap 100, ratio 10 and quantity 2 give (20 + 10) * 2 = 60
    // in bfzf and 240 - 60 = 180 in bftc. This test comes first, so it applies even when the ratio
    // is 0 or 100.
    if (p > c && c != 0) {
        l.bfzf = round2((p - c + c * r / 100) * n);
        // Taken as the remainder rather than computed from the ratio, so that the two shares add
        // up to the total again after rounding.
        l.bftc = round2(t - l.bfzf);
    } else if (ratio == 0) {
        l.qetc = t;
    } else if (ratio == 100) {
        l.qezf = t;
    } else {
        // A total of 200 with ratio 15 gives 30 in bfzf and 170 in bftc.
        l.bfzf = round2(t * r / 100);
        l.bftc = round2(t - l.bfzf);
    }
}

const ClassInfo& Dunmere::info()
{
    using D = Dunmere;
    // Built once, on first use, and shared by all instances. Hosts may bind by number, so an
    // existing dispId must keep its member, and a new one needs a number not yet taken; 39 is
    // already in use between 29 and 30. The name lists follow the parameter order of the methods.
    static const ClassInfo ci =
        ClassBuilder<D>(QStringLiteral("DunmereProj.Dunmere"), kClsid, kIid)
            .interfaceName(QStringLiteral("IDunmere"))
            .dispId(1).getter("Visible", &D::VisibleGet).setter("Visible", &D::VisiblePut, {"value"})
            .dispId(2).property("AutoScroll", &D::AutoScroll)
            .dispId(3).property("AutoSize", &D::AutoSize)
            .dispId(4).property("AxBorderStyle", &D::AxBorderStyle)
            .dispId(-518).getter("Caption", &D::CaptionGet).setter("Caption", &D::CaptionPut, {"value"})
            .dispId(-501).getter("Color", &D::ColorGet).setter("Color", &D::ColorPut, {"value"})
            .dispId(-512).getter("Font", &D::FontGet).setter("Font", &D::FontPut, {"value"})
            .dispId(5).getter("KeyPreview", &D::KeyPreviewGet).setter("KeyPreview", &D::KeyPreviewPut, {"value"})
            .dispId(6).property("PixelsPerInch", &D::PixelsPerInch)
            .dispId(7).property("PrintScale", &D::PrintScale)
            .dispId(8).property("Scaled", &D::Scaled)
            .dispId(9).getter("Active", &D::ActiveGet)
            .dispId(10).property("DropTarget", &D::DropTarget)
            .dispId(11).property("HelpFile", &D::HelpFile)
            .dispId(12).property("DoubleBuffered", &D::DoubleBuffered)
            .dispId(13).getter("VisibleDockClientCount", &D::VisibleDockClientCountGet)
            .dispId(-514).getter("Enabled", &D::EnabledGet).setter("Enabled", &D::EnabledPut, {"value"})
            .dispId(14).getter("Cursor", &D::CursorGet).setter("Cursor", &D::CursorPut, {"value"})
            .dispId(15).method("Connect_DB", &D::Connect_DB, {"p_dbms", "p_server", "p_userid", "p_passwd"})
            .dispId(16).method("Disconnect_DB", &D::Disconnect_DB)
            .dispId(17).method("Create_Bill", &D::Create_Bill, {"p_pdh", "p_zyh", "p_rq"})
            .dispId(18).method("Add_Item", &D::Add_Item, {"p_yyxmbm", "p_ksbm", "p_dj", "p_sl"})
            .dispId(19).method("Cancel_Bill", &D::Cancel_Bill)
            .dispId(20).method("Chk_Data", &D::Chk_Data)
            .dispId(21).method("Save_Bill", &D::Save_Bill)
            .dispId(22).method("Single_Bill", &D::Single_Bill,
                               {"p_pdh", "p_zyh", "p_rq", "p_yyxmbm", "p_ksbm", "p_dj", "p_sl"})
            .dispId(23).method("Delete_Bill", &D::Delete_Bill, {"p_pdh"})
            .dispId(24).method("Delete_One", &D::Delete_One, {"p_pdh", "p_zylsh"})
            .dispId(25).method("Prepare_Chk_Bill", &D::Prepare_Chk_Bill, {"p_zyh"})
            .dispId(26).method("Delete_Bill_by_Zyh", &D::Delete_Bill_by_Zyh, {"p_zyh", "p_qssj", "p_zzsj"})
            .dispId(27).method("Chk_Zyh", &D::Chk_Zyh, {"p_zyh"})
            .dispId(28).method("Pass_Entry", &D::Pass_Entry, {"p_original"})
            .dispId(29).method("Trans", &D::Trans, {"p_original", "p_constant1", "p_constant2"})
            .dispId(39).method("Get_Bill_Info", &D::Get_Bill_Info,
                               {"p_zyh", "p_pdh", "p_xmbm", "p_xmmc", "p_dj", "p_sl", "p_zje", "p_fyfssj"})
            .dispId(30).method("GetPatientInfo", &D::GetPatientInfo, {"p_qssj", "p_zzsj", "p_bz", "p_zyh", "p_xm", "p_zyrq"})
            .dispId(31).method("GetItemInfo", &D::GetItemInfo, {"p_pdh", "p_xmbm", "p_xmmc", "p_dj", "p_sl", "p_zje"})
            .eventInterface(QStringLiteral("IDunmereEvents"), kEventsIid)
            .event("OnActivate", event::OnActivate)
            .event("OnClick", event::OnClick)
            .event("OnCreate", event::OnCreate)
            .event("OnDblClick", event::OnDblClick)
            .event("OnDestroy", event::OnDestroy)
            .event("OnDeactivate", event::OnDeactivate)
            .event("OnKeyPress", event::OnKeyPress, {Param{QStringLiteral("Key"), Type::Int16, false, true, {}}})
            .event("OnPaint", event::OnPaint)
            .build();
    return ci;
}

Dunmere::Dunmere() = default;

Dunmere::~Dunmere()
{
    // OnDestroy is raised while this object can still serve its sinks. release() then cuts the
    // back pointer, because the widget may be destroyed later and must not call an owner that is
    // gone.
    if (auto* w = static_cast<TDunmere*>(existingWidget())) {
        fireEvent(event::OnDestroy);
        w->release();
    }
}

QWidget* Dunmere::createWidget()
{
    auto* w = new TDunmere(this);
    w->setWindowTitle(QStringLiteral("Dunmere"));
    // Raised when the form is built and titled but not yet returned, so it comes before any event
    // the user can cause.
    fireEvent(event::OnCreate);
    return w;
}

void Dunmere::fireEvent(int dispId, QVariantList args) { events().fire(dispId, std::move(args)); }

// ---- properties ------------------------------------------------------------------------------

bool Dunmere::VisibleGet() { return !widget() || !widget()->isHidden(); }
void Dunmere::VisiblePut(bool value)
{
    if (QWidget* w = widget())
        w->setVisible(value);
}
// The property getters and setters tolerate a missing widget: this one answers with an empty text,
// Visible and Enabled read as true, and the setters then skip the widget.
QString Dunmere::CaptionGet() { return widget() ? widget()->windowTitle() : QString(); }
void Dunmere::CaptionPut(const QString& value)
{
    if (QWidget* w = widget())
        w->setWindowTitle(value);
}
int Dunmere::ColorGet() { return widget() ? toOleColor(widget()->palette().color(QPalette::Window)) : 0; }
void Dunmere::ColorPut(int value)
{
    if (QWidget* w = widget()) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, fromOleColor(value));
        w->setPalette(p);
        // Without this Qt may leave the parent's background showing instead of painting the new
        // palette colour.
        w->setAutoFillBackground(true);
    }
}
QString Dunmere::FontGet() { return widget() ? widget()->font().toString() : QString(); }
void Dunmere::FontPut(const QString& value)
{
    QFont f;
    // A description that QFont cannot parse is ignored and the widget keeps its present font.
    if (QWidget* w = widget(); w && f.fromString(value))
        w->setFont(f);
}
void Dunmere::KeyPreviewPut(bool value)
{
    // The flag is kept even if there is no widget to apply it to.
    keyPreview_ = value;
    // StrongFocus lets the form take the keyboard by Tab as well as by click, and without focus
    // keyPressEvent is not reached; ClickFocus leaves just the click.
    if (QWidget* w = widget())
        w->setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus);
}
bool Dunmere::ActiveGet() { return widget() && widget()->isActiveWindow(); }
bool Dunmere::EnabledGet() { return !widget() || widget()->isEnabled(); }
void Dunmere::EnabledPut(bool value)
{
    if (QWidget* w = widget())
        w->setEnabled(value);
}
void Dunmere::CursorPut(short value)
{
    // The raw code is stored, not the shape, so a code that falls back to the arrow is still
    // remembered as it was given.
    cursor_ = value;
    if (QWidget* w = widget())
        w->setCursor(cursorShape(value));
}

// ---- connection ------------------------------------------------------------------------------

QString Dunmere::Connect_DB(const QString&, const QString& p_server, const QString& p_userid,
                            const QString& p_passwd)
{
    if (connected_) {
        // Another operator or server would post as the one connected: refused, kept.
        if (p_userid != operatorId_ || p_server != server_)
            return QStringLiteral("已与数据库建立连接(操作员%1),请先断开连接.").arg(operatorId_);
        // Connecting again as the same operator to the same server is a success that leaves the
        // open session as it is.
        return {};
    }
    // The login is not the operator's number as given: the settings supply a prefix for the name,
    // and the entry derives the database password from the operator and the typed password.
    const OperatorEntry entry = OperatorEntry::fromSettings();
    try {
        hosp_.open(p_server, entry.prefix + p_userid, entry.password(p_userid, p_passwd));
    } catch (const Error&) {
        // Closing here makes isOpen() false, so a thrown error and an open that quietly failed
        // both end in the one message below.
        hosp_.close();
    }
    if (!hosp_.isOpen()) {
        connected_ = false;
        return QStringLiteral("连接数据库失败,请检查连接参数或医保数据库状态");
    }
    connected_ = true;
    operatorId_ = p_userid;
    server_ = p_server;
    return {};
}

QString Dunmere::Disconnect_DB()
{
    // connected_ is cleared only after close() succeeds; if it throws, the control still counts as
    // connected. The voucher in memory is not touched.
    try {
        hosp_.close();
    } catch (const Error&) {
        return QStringLiteral("断开医保数据库失败.");
    }
    connected_ = false;
    return {};
}

RecordsetPtr Dunmere::free(const QStringList& lines, const NamedValues& values)
{
    // The old result is let go before the new statement runs, and if that statement throws, the
    // member stays null. As the next call replaces queryFree_, a list that must outlive other
    // statements needs a member of its own, as queryBill_ and the paging cursors have.
    queryFree_.reset();
    queryFree_ = hosp_.run(lines, values);
    return queryFree_;
}

// ---- the voucher -----------------------------------------------------------------------------

QString Dunmere::Create_Bill(const QString& p_pdh, const QString& p_zyh, const QDateTime& p_rq)
{
    // One voucher at a time: a second is refused until Save_Bill succeeds or Cancel_Bill is
    // called, so lines of two vouchers cannot mix.
    if (voucher_.open())
        return QStringLiteral("已存在未提交或未撤消的凭单.操作失败.");
    if (trim32(p_pdh).isEmpty())
        return QStringLiteral("凭单号为空.操作失败.");
    // Counts whole characters, since toUcs4 joins surrogate pairs. Chk_Data measures bytes later
    // and is stricter for Chinese text.
    if (p_pdh.toUcs4().size() > 30)
        return QStringLiteral("凭单号大于30位请修改凭单号长度.操作失败.");
    if (trim32(p_zyh).isEmpty())
        return QStringLiteral("住院号为空.操作失败.");
    // The numbers are kept as passed in; trimming serves only the blank tests above.
    voucher_.pdh = p_pdh;
    voucher_.zyh = p_zyh;
    voucher_.rq = p_rq;
    return {};
}

QString Dunmere::Add_Item(const QString& p_yyxmbm, const QString& p_ksbm, float p_dj, float p_sl)
{
    if (!voucher_.open())
        return QStringLiteral("尚未生成费用凭单");
    if (voucher_.count >= FeeVoucher::MaxLines)
        return QStringLiteral("费用凭单最多%1个项目,不能再加入.").arg(FeeVoucher::MaxLines);
    // The slot may hold derived values of an earlier voucher, as Cancel_Bill resets just the
    // count. Chk_Data overwrites them before anything is written.
    FeeVoucherLine& l = voucher_.lines[std::size_t(voucher_.count++)];
    l.yyxmbm = trim32(p_yyxmbm);
    l.ksbm = trim32(p_ksbm);
    // Widening keeps the float's error, so 0.1 becomes about 0.1000000015; rounding the total to
    // two decimals absorbs it. Price and quantity are not judged until Chk_Data.
    l.dj = double(p_dj);
    l.sl = double(p_sl);
    return {};
}

QString Dunmere::Cancel_Bill()
{
    // Returns the voucher to its empty state without touching the database. Save_Bill calls it
    // after success and Single_Bill before starting.
    voucher_.pdh.clear();
    voucher_.zyh.clear();
    voucher_.rq = platform::runtime::zeroDate();
    voucher_.count = 0;
    return {};
}

// Accepts either of a patient's two numbers and considers only rows without a cyrq. zylsh is tried
// first, so a number that matches one patient's zylsh and another's zyh finds the former. Returns
// null when neither matches.
RecordsetPtr Dunmere::inpatientLookup(const QString& number)
{
    RecordsetPtr rs = free({QStringLiteral("select zylsh,zyrq from hosp.patient_info where zylsh=:zylsh and cyrq is null")},
                           {{QStringLiteral("zylsh"), number}});
    if (found(rs))
        return rs;
    rs = free({QStringLiteral("select zylsh,zyrq from hosp.patient_info where zyh=:zyh and cyrq is null")},
              {{QStringLiteral("zyh"), number}});
    return found(rs) ? rs : nullptr;
}

QString Dunmere::Chk_Data()
{
    // Validates the voucher and completes it in one pass. The tests run in a fixed order and the
    // first failure is the answer. A failure part-way leaves earlier lines filled in, which is
    // harmless because the next run computes them again.
    FeeVoucher& v = voucher_;
    const QString& N = v.pdh;
    if (!connected_)
        return kNotConnected;
    if (trim32(N).isEmpty())
        return QStringLiteral("费用凭单号为空.");
    if (v.count == 0)
        return QStringLiteral("费用中没有要提交的项目.");
    // Looks in the table that receives the header row in writeVoucher, so a voucher already saved
    // is caught before a second insert.
    if (found(free({QStringLiteral("select fypdh from hosp.patient_fee_script_genl_t where fypdh=:fypdh")},
                   {{QStringLiteral("fypdh"), N}})))
        return QStringLiteral("费用凭单:") + N + QStringLiteral("已经存在,请先执行删除函数.");
    // The limit here is in GBK bytes: 16 Chinese characters pass Create_Bill as 16 but are refused
    // here as 32.
    if (platform::text::gbkByteLength(N) > 30)
        return QStringLiteral("凭单号过长，请选用长度小于30位的凭单号.");
    if (trim32(v.zyh).isEmpty())
        return QStringLiteral("住院号为空.");
    const RecordsetPtr patient = inpatientLookup(v.zyh);
    if (!patient)
        return QStringLiteral("住院号") + v.zyh + QStringLiteral("没有对应的正在住院的病人.");
    // Whichever number the host gave, the voucher now carries zylsh, the key the inserts use.
    // Running the check again still works, because inpatientLookup tries zylsh first.
    v.zyh = patient->value(u"zylsh").toString();
    const QDateTime zyrq = patient->value(u"zyrq").toDateTime();
    if (isZeroDate(v.rq))
        return QStringLiteral("费用凭单") + N + QStringLiteral("的发生时间为空.");
    // A patient row without a valid zyrq skips this comparison instead of failing it.
    if (zyrq.isValid() && v.rq < zyrq)
        return QStringLiteral("费用凭单") + N + QStringLiteral("发生在病人住院之前");
    // Lines repeat their items and departments: each look-up runs once per check, in the
    // order the lines first need it.
    struct Item {
        bool found = false;
        QVariant yyjsxmbh, ylxmbm;
        bool composite = false;
    };
    QHash<QString, Item> items;
    // Misses are cached too, as false here and as found = false above, though the first miss ends
    // the check anyway.
    QHash<QString, bool> depts;
    QHash<QString, double> caps;
    QHash<QString, int> ratios;
    for (int i = 0; i < v.count; ++i) {
        FeeVoucherLine& l = v.lines[std::size_t(i)];
        const QString& C = l.yyxmbm;
        const QString& D = l.ksbm;
        if (trim32(C).isEmpty())
            return QStringLiteral("费用凭单") + N + QStringLiteral("的医疗项目编码为空.");
        auto item = items.constFind(C);
        if (item == items.cend()) {
            const RecordsetPtr rs =
                free({QStringLiteral("select zyjsxmbh,ylxmbm,hcbz from hosp.hospital_medi_item where yyxmbm=:yyxmbm")},
                     {{QStringLiteral("yyxmbm"), C}});
            Item it;
            if (found(rs)) {
                it.found = true;
                it.yyjsxmbh = rs->value(u"zyjsxmbh");
                it.ylxmbm = rs->value(u"ylxmbm");
                it.composite = rs->value(u"hcbz").toString() == u"1";
            }
            item = items.insert(C, it);
        }
        if (!item->found)
            return QStringLiteral("费用凭单") + N + QStringLiteral("医疗项目编码") + C + QStringLiteral("不存在.");
        l.yyjsxmbh = item->yyjsxmbh;
        l.ylxmbm = item->ylxmbm;
        // Items flagged with hcbz "1" cannot be posted; the message asks the host to enter
        // uncombined items instead.
        if (item->composite)
            return QStringLiteral("费用凭单") + N + QStringLiteral("的医疗项目") + C +
                   QStringLiteral("为合成项目,请选择未合成项目加入凭单中.");
        if (trim32(D).isEmpty())
            return QStringLiteral("医疗项目") + C + QStringLiteral("的科室编码为空");
        auto dept = depts.constFind(D);
        if (dept == depts.cend())
            dept = depts.insert(D, found(free({QStringLiteral("select ksbm from hosp.hospital_dept where ksbm=:ksbm")},
                                              {{QStringLiteral("ksbm"), D}})));
        if (!*dept)
            return QStringLiteral("医疗项目") + C + QStringLiteral("的科室编码") + D + QStringLiteral("不存在.");
        // The cap and the ratio belong to ylxmbm, not to the hospital's own item code, so two
        // items sharing a ylxmbm share one look-up of each.
        const QString insured = boundKey(l.ylxmbm);
        auto cap = caps.constFind(insured);
        if (cap == caps.cend()) {
            const RecordsetPtr rs = free({QStringLiteral("select nvl(zgj,0) as zgj from hosp.medi_item where ylxmbm=:ylxmbm")},
                                         {{QStringLiteral("ylxmbm"), l.ylxmbm}});
            // No row gives 0, the same value nvl gives for an empty zgj, and insuranceSplit reads
            // 0 as no cap.
            cap = caps.insert(insured, found(rs) ? rs->value(0).toDouble() : 0.0);
        }
        // Written as a negation so that a NaN price is refused too, which a plain dj <= 0 test
        // would let through.
        if (!(l.dj > 0))
            return QStringLiteral("医疗项目") + C + QStringLiteral("的单价不大于零.");
        // Only zero is refused. A negative quantity passes and produces a negative total and
        // shares.
        if (l.sl == 0)
            return QStringLiteral("医疗项目") + C + QStringLiteral("的数量等于零.");
        auto ratio = ratios.constFind(insured);
        if (ratio == ratios.cend()) {
            int r = 0;
            // This look-up alone is allowed to fail: an error, like a missing row, counts as ratio
            // 0, and that 0 is cached for the remaining lines of this check.
            try {
                const RecordsetPtr rs =
                    free({QStringLiteral("select nvl(sxzfbl,0) from hosp.medi_item_first_pay_today where ylxmbm=:ylxmbm")},
                         {{QStringLiteral("ylxmbm"), l.ylxmbm}});
                if (found(rs))
                    r = int(std::lround(rs->value(0).toDouble()));
            } catch (const Error&) {
                r = 0;
            }
            ratio = ratios.insert(insured, r);
        }
        // Must come before the split, which divides this total. Price 12.5 and quantity 3 give
        // 37.5.
        l.zje = round2(l.sl * l.dj);
        insuranceSplit(l, *cap, *ratio);
    }
    return {};
}

QString Dunmere::Chk_Zyh(const QString& p_zyh)
{
    if (!connected_)
        return QStringLiteral("尚未与数据库建立连接");
    // Either of the patient's numbers is accepted here as well, and nothing in the voucher
    // changes.
    if (!inpatientLookup(p_zyh))
        return QStringLiteral("在翊岚医院系统中：住院号") + p_zyh + QStringLiteral("没有对应的正在住院的病人");
    return {};
}

// ---- saving and deleting ---------------------------------------------------------------------

void Dunmere::writeVoucher(const QString& ksbm)
{
    // Writes a checked voucher in a fixed order: header, lines, two summaries, then the header
    // total. It opens no transaction and lets errors through, so Save_Bill has to provide the
    // rollback. ksbm is the patient's department and goes to the header; the lines carry their
    // own.
    const FeeVoucher& v = voucher_;
    const QString& pdh = v.pdh;
    free({QStringLiteral(" insert into hosp.patient_fee_script_genl_t(fypdh,zylsh,pdfssj,fyfssj,ksbm,czybh)"),
          QStringLiteral(" values(:pdh,:zyh,:rq1,:rq2,:ksbm,:czybh)")},
         {{QStringLiteral("pdh"), pdh}, {QStringLiteral("zyh"), v.zyh}, {QStringLiteral("rq1"), v.rq},
          {QStringLiteral("rq2"), v.rq}, {QStringLiteral("ksbm"), ksbm}, {QStringLiteral("czybh"), operatorId_}});
    // Each line goes into two tables under the same sxh, counted from 1, which is also the order
    // in which the paging queries return the lines.
    for (int i = 0; i < v.count; ++i) {
        const FeeVoucherLine& l = v.lines[std::size_t(i)];
        // This table has a single column for the patient's share, so the sum of bfzf and qezf goes
        // in; insuranceSplit leaves at least one of the two at 0.
        free({QStringLiteral(" insert into hosp.patient_script_init_item"),
              QStringLiteral(" (fypdh,sxh,yyxmbm,yyjsxmbh,dj,sl,zje,sxzfje,ksbm)"),
              QStringLiteral("  values(:pdh,:row,:yyxmbm,:jsxmbh,:dj,:sl,:zje,:bfzf,:ksbm)")},
             {{QStringLiteral("pdh"), pdh}, {QStringLiteral("row"), i + 1}, {QStringLiteral("yyxmbm"), l.yyxmbm},
              {QStringLiteral("jsxmbh"), l.yyjsxmbh}, {QStringLiteral("dj"), l.dj}, {QStringLiteral("sl"), l.sl},
              {QStringLiteral("zje"), l.zje}, {QStringLiteral("bfzf"), l.bfzf + l.qezf}, {QStringLiteral("ksbm"), l.ksbm}});
        free({QStringLiteral(" insert into hosp.patient_script_item"),
              QStringLiteral(" (fypdh,sxh,yyxmbm,ylxmbm,yyjsxmbh,dj,sl,zje,qetc,qezf,bftc,bfzf,ksbm)"),
              QStringLiteral(" values(:pdh,:row,:yyxmbm,:ylxmbm,:jsxmbh,:dj,:sl, :zje,:qetc,:qezf,:bftc,:bfzf,:ksbm)")},
             {{QStringLiteral("pdh"), pdh}, {QStringLiteral("row"), i + 1}, {QStringLiteral("yyxmbm"), l.yyxmbm},
              {QStringLiteral("ylxmbm"), l.ylxmbm}, {QStringLiteral("jsxmbh"), l.yyjsxmbh}, {QStringLiteral("dj"), l.dj},
              {QStringLiteral("sl"), l.sl}, {QStringLiteral("zje"), l.zje}, {QStringLiteral("qetc"), l.qetc},
              {QStringLiteral("qezf"), l.qezf}, {QStringLiteral("bftc"), l.bftc}, {QStringLiteral("bfzf"), l.bfzf},
              {QStringLiteral("ksbm"), l.ksbm}});
    }
    // The statements below mention the voucher number twice under two names, so the same value is
    // bound to both.
    const NamedValues both{{QStringLiteral("pdh1"), pdh}, {QStringLiteral("pdh2"), pdh}};
    // Sums the rows just inserted, by yyjsxmbh and department, so it has to follow the loop.
    free({QStringLiteral(" insert into hosp.patient_fee_script_detl(fypdh,yyjsxmbh,ksbm,qetc,qezf,bftc,bfzf,zje)"),
          QStringLiteral(" (select :pdh1,yyjsxmbh,ksbm,sum(qetc),sum(qezf),sum(bftc),sum(bfzf),sum(zje)"),
          QStringLiteral(" from hosp.patient_script_item"), QStringLiteral(" where fypdh=:pdh2"),
          QStringLiteral(" group by yyjsxmbh,ksbm)")},
         both);
    // The inner join means that a line whose ylxmbm has no row in medi_item is counted in the
    // summary above but not in this one.
    free({QStringLiteral(" insert into hosp.patient_fee_script_detl_mi(fypdh,jsxmbh,qetc,qezf,bftc,bfzf,zje)"),
          QStringLiteral(" (select :pdh1,jsxmbh,sum(qetc),sum(qezf),sum(bftc),sum(bfzf),sum(zje)"),
          QStringLiteral(" from hosp.patient_script_item a,hosp.medi_item b"),
          QStringLiteral(" where a.ylxmbm=b.ylxmbm and fypdh=:pdh2"), QStringLiteral(" group by jsxmbh)")},
         both);
    // Needs the first summary, whose zje it adds up. The header is inserted without a total and
    // gets it here, together with fs=1.
    free({QStringLiteral(" update hosp.patient_fee_script_genl_t"),
          QStringLiteral(" set zje=(select sum(zje) from hosp.patient_fee_script_detl where fypdh=:pdh1),fs=1"),
          QStringLiteral(" where fypdh=:pdh2")},
         both);
}

QString Dunmere::Save_Bill()
{
    // The check is not optional: it also supplies zylsh, the item keys, the totals and the shares
    // that writeVoucher inserts.
    if (QString m = Chk_Data(); !m.isEmpty())
        return m;
    // If a transaction is already open, the save joins it and neither commits nor rolls back.
    // After a failure whoever opened it must undo the rows written so far.
    const bool own = !hosp_.inTransaction();
    auto rollback = [&] {
        try {
            if (own && hosp_.inTransaction())
                hosp_.rollbackTransaction();
        } catch (const Error&) {
            // the save has failed already and says so; a failed rollback adds nothing
        }
    };
    try {
        if (own)
            hosp_.beginTransaction();
        // Searching by zylsh alone is enough, since Chk_Data has just put that number into
        // voucher_.zyh.
        const RecordsetPtr dept = free({QStringLiteral("select ksbm from hosp.patient_info where zylsh=:zylsh")},
                                       {{QStringLiteral("zylsh"), voucher_.zyh}});
        if (!found(dept)) {
            rollback();
            return QStringLiteral("取病人科室编码出错.");
        }
        writeVoucher(dept->value(0).toString());
        if (own)
            hosp_.commitTransaction();
    } catch (const Error&) {
        rollback();
        return QStringLiteral("保存凭单出错.");
    }
    // Reached only after success. A failed save keeps the voucher, so the host can try again or
    // cancel it.
    Cancel_Bill();
    return {};
}

QString Dunmere::Single_Bill(const QString& p_pdh, const QString& p_zyh, const QDateTime& p_rq,
                             const QString& p_yyxmbm, const QString& p_ksbm, float p_dj, float p_sl)
{
    // Tested before Cancel_Bill, so a call without a connection does not discard a voucher being
    // built.
    if (!connected_)
        return QStringLiteral("数据库还未连接，请先连接医保数据库");
    // Drops any open voucher, which Create_Bill would otherwise refuse. If a later step fails, the
    // one-line voucher stays open until it is cancelled or this method runs again.
    Cancel_Bill();
    if (QString m = Create_Bill(p_pdh, p_zyh, p_rq); !m.isEmpty())
        return m;
    if (QString m = Add_Item(p_yyxmbm, p_ksbm, p_dj, p_sl); !m.isEmpty())
        return m;
    return Save_Bill();
}

QString Dunmere::deleteOne(const QString& pdh, const QString& zylsh)
{
    // Shared by the three delete methods. It opens no transaction and turns a database error into
    // a text, so the caller must roll back when the answer is not empty. Deleting a number that
    // has no rows is not an error.
    const NamedValues byNumber{{QStringLiteral("fypdh"), pdh}};
    const NamedValues both{{QStringLiteral("zylsh"), zylsh}, {QStringLiteral("fypdh"), pdh}};
    try {
        free({QStringLiteral("delete from hosp.patient_script_item  where fypdh=:fypdh")}, byNumber);
        free({QStringLiteral("delete from hosp.patient_script_init_item where fypdh=:fypdh")}, byNumber);
        free({QStringLiteral("delete from hosp.patient_fee_script_detl where fypdh=:fypdh")}, byNumber);
        free({QStringLiteral("delete from hosp.patient_fee_script_detl_mi where fypdh=:fypdh")}, byNumber);
        free({QStringLiteral("delete from hosp.patient_fee_script_genl where fypdh=:fypdh")}, byNumber);
        // Removing the pair before inserting it keeps a single row per patient and voucher, even
        // if the same voucher is deleted repeatedly.
        free({QStringLiteral("delete from hosp.patient_fee_script_del_info where zylsh=:zylsh and fypdh=:fypdh")}, both);
        free({QStringLiteral("insert into hosp.patient_fee_script_del_info(zylsh,fypdh) values(:zylsh,:fypdh)")}, both);
    } catch (const Error&) {
        return QStringLiteral("删除凭单过程出错");
    }
    return {};
}

QString Dunmere::Delete_One(const QString& p_pdh, const QString& p_zylsh)
{
    // Called by a host: connected, the voucher not settled, all seven statements or none.
    if (!connected_)
        return QStringLiteral("数据库尚未连接,请先连接数据库");
    const RecordsetPtr rs = free({QStringLiteral("select brjsh from hosp.patient_fee_script_genl where fypdh=:fypdh")},
                                 {{QStringLiteral("fypdh"), p_pdh}});
    // A filled brjsh marks a settled voucher. A number that is not found passes this test and goes
    // on to the deletes, unlike in Delete_Bill.
    if (found(rs) && !rs->value(0).toString().isEmpty())
        return QStringLiteral("费用凭单") + p_pdh + QStringLiteral("已结算,不能删除!");
    // As in Save_Bill, a transaction opened elsewhere is left for its owner to finish, so after an
    // error text that owner has to roll back.
    const bool own = !hosp_.inTransaction();
    try {
        if (own)
            hosp_.beginTransaction();
        const QString m = deleteOne(p_pdh, p_zylsh);
        if (own) {
            if (m.isEmpty())
                hosp_.commitTransaction();
            else
                hosp_.rollbackTransaction();
        }
        return m;
    } catch (const Error&) {
        if (own && hosp_.inTransaction())
            hosp_.rollbackTransaction();
        return QStringLiteral("删除凭单过程出错");
    }
}

QString Dunmere::Delete_Bill(const QString& p_pdh)
{
    if (!connected_)
        return QStringLiteral("数据库尚未连接,请先连接数据库");
    // This variant needs just the voucher number, as it reads the patient from the header row.
    // That is why a number without a row is refused here.
    if (trim32(p_pdh).isEmpty())
        return QStringLiteral("费用凭单号为空");
    const RecordsetPtr rs =
        free({QStringLiteral("select brjsh,zylsh,czybh from hosp.patient_fee_script_genl where fypdh=:fypdh")},
             {{QStringLiteral("fypdh"), p_pdh}});
    if (!found(rs))
        return QStringLiteral("此凭单号") + p_pdh + QStringLiteral("不存在");
    if (!rs->value(u"brjsh").toString().isEmpty())
        return QStringLiteral("费用凭单") + p_pdh + QStringLiteral("已结算,不能删除!");
    const QString zylsh = rs->value(u"zylsh").toString();
    try {
        hosp_.beginTransaction();
        // The text from deleteOne is replaced by the commit message, so the host sees the same
        // answer wherever the transaction failed.
        if (!deleteOne(p_pdh, zylsh).isEmpty()) {
            hosp_.rollbackTransaction();
            return QStringLiteral("数据库提交失败");
        }
        hosp_.commitTransaction();
    } catch (const Error&) {
        if (hosp_.inTransaction())
            hosp_.rollbackTransaction();
        return QStringLiteral("数据库提交失败");
    }
    return {};
}

QString Dunmere::Delete_Bill_by_Zyh(const QString& p_zyh, const QDateTime& p_qssj, const QDateTime& p_zzsj)
{
    if (!connected_)
        return QStringLiteral("数据库尚未连接,请先连接数据库");
    if (trim32(p_zyh).isEmpty())
        return QStringLiteral("住院号为空.");
    const RecordsetPtr patient = inpatientLookup(p_zyh);
    if (!patient)
        return QStringLiteral("住院号") + p_zyh + QStringLiteral("没有对应的正在住院的病人.");
    const QString zylsh = patient->value(u"zylsh").toString();
    // The time of day is dropped from both ends, so 14:30 on a day becomes 00:00 of that day. The
    // settled test and the list below use the same two bounds.
    const QDateTime d1(p_qssj.date(), QTime(0, 0));
    const QDateTime d2(p_zzsj.date(), QTime(0, 0));
    // One settled voucher of this operator in the range refuses the whole request before anything
    // is deleted.
    if (found(free({QStringLiteral(" select * from hosp.patient_fee_script_genl where zylsh=:zylsh"),
                    QStringLiteral(" and czybh=:czybh and pdfssj between :rq1 and :rq2 and brjsh is not null")},
                   {{QStringLiteral("zylsh"), zylsh}, {QStringLiteral("czybh"), operatorId_},
                    {QStringLiteral("rq1"), d1}, {QStringLiteral("rq2"), d2}})))
        return QStringLiteral("此病人住院号（") + p_zyh + QStringLiteral("）的自动转入费用信息部分已经结算，不能删除");
    // Held in its own member because deleteOne runs its statements through free(), which replaces
    // queryFree_ each time while this list is still being walked.
    queryBill_ = hosp_.run({QStringLiteral(" select fypdh from hosp.patient_fee_script_genl"),
                              QStringLiteral(" where czybh=:i_czybh and zylsh=:zylsh and pdfssj between :startdate and :endDate"),
                              QStringLiteral(" order by fypdh")},
                             {{QStringLiteral("i_czybh"), operatorId_}, {QStringLiteral("zylsh"), zylsh},
                              {QStringLiteral("startdate"), d1}, {QStringLiteral("enddate"), d2}});
    try {
        hosp_.beginTransaction();
        // One transaction spans the loop: if the third of five vouchers fails, the first two are
        // restored as well. An empty list commits nothing and counts as success.
        for (; queryBill_->isOpen() && !queryBill_->eof(); queryBill_->moveNext()) {
            if (QString m = deleteOne(queryBill_->value(0).toString(), zylsh); !m.isEmpty()) {
                hosp_.rollbackTransaction();
                return m;
            }
        }
        hosp_.commitTransaction();
    } catch (const Error&) {
        if (hosp_.inTransaction())
            hosp_.rollbackTransaction();
        return QStringLiteral("数据库提交失败");
    }
    return {};
}

// ---- queries ---------------------------------------------------------------------------------

QString Dunmere::GetPatientInfo(const QDateTime& p_qssj, const QDateTime& p_zzsj, const QString& p_bz,
                                QString& p_zyh, QString& p_xm, QDateTime& p_zyrq)
{
    // Hands out one patient per call. With two rows, calls one and two return them, call three
    // reports the end and closes the list, and call four queries again. On an error text the names
    // are empty while p_zyrq keeps what the caller passed.
    p_zyh.clear();
    p_xm.clear();
    if (!connected_)
        return QStringLiteral("尚未与数据库建立连接");
    // The position in this table is also the index into queryPatient_, so a new entry needs a
    // larger array and a higher loop limit.
    static const struct {
        const char* bz;
        const char* condition;
        const char* empty;
    } lists[] = {{"1", " WHERE ZYRQ BETWEEN :qssj and :zzsj and cyrq is null", "在翊岚医院系统中：在此时间段没有正在住院的病人"},
                 {"2", " WHERE ZYRQ BETWEEN :qssj and :zzsj and cyrq is not null", "在翊岚医院系统中：在此时间段没有已出院的病人"},
                 {"3", " WHERE ZYRQ BETWEEN :qssj and :zzsj", "在翊岚医院系统中：在此时间段没有病人"}};
    int k = -1;
    for (int i = 0; i < 3; ++i)
        if (p_bz == QLatin1String(lists[i].bz))
            k = i;
    // An empty answer would read as a row handed out.
    if (k < 0)
        return QStringLiteral("病人类别") + p_bz + QStringLiteral("无效,应为1(在院)、2(出院)或3(全部).");
    // Each category has its own cursor, so a host can page through two of them in turn without
    // losing its place in either.
    RecordsetPtr& rs = queryPatient_[std::size_t(k)];
    if (!started(rs)) {
        // The dates are used only when a list is opened. Other dates passed while it is being
        // paged have no effect until it ends.
        rs = hosp_.run({QStringLiteral(" select zyh,xm,zyrq"), QStringLiteral(" FROM HOSP.PATIENT_INFO"),
                         QString::fromUtf8(lists[k].condition), QStringLiteral(" ORDER BY zyrq,zylsh")},
                        {{QStringLiteral("qssj"), p_qssj}, {QStringLiteral("zzsj"), p_zzsj}});
        if (!started(rs)) {
            finish(rs);
            return QString::fromUtf8(lists[k].empty);
        }
        rs->moveFirst();
    } else if (atLast(rs)) {
        finish(rs);
        return QStringLiteral("已到上次查询的最后一条记录，正在清除上次数据");
    } else {
        rs->moveNext();
    }
    p_zyh = rs->text(u"zyh");
    p_xm = rs->text(u"xm");
    p_zyrq = rs->value(u"zyrq").toDateTime();
    return {};
}

QString Dunmere::GetItemInfo(const QString& p_pdh, QString& p_xmbm, QString& p_xmmc, float& p_dj, float& p_sl,
                             float& p_zje)
{
    // Pages through the lines of one voucher in the manner of GetPatientInfo. The texts are
    // cleared at once, but the three numbers keep the caller's values when an error text is
    // returned.
    p_xmbm.clear();
    p_xmmc.clear();
    if (!connected_)
        return QStringLiteral("尚未与数据库建立连接");
    if (trim32(p_pdh).isEmpty())
        return QStringLiteral("凭单号为空");
    RecordsetPtr& rs = queryItem_;
    // The query returns the voucher number as pdh, so the open list itself tells whose it is.
    // Asking for another voucher drops it, and coming back later starts at the first line again.
    if (!started(rs) || rs->text(u"pdh") != p_pdh) {
        finish(rs);
        // The join takes the item's name from the alias row with sxh '0'; a line whose item has no
        // such row does not appear.
        rs = hosp_.run({QStringLiteral(" select b.fypdh pdh,b.YYXMBM xmbm,a.YYXMMC xmmc,b.DJ dj,b.SL sl,b.ZJE zje,b.sxh"),
                         QStringLiteral(" FROM HOSP.HOSP_MEDI_ITEM_ALIAS a,"), QStringLiteral(" HOSP.PATIENT_SCRIPT_INIT_ITEM  b"),
                         QStringLiteral(" WHERE a.YYXMBM = b.YYXMBM and b.FYPDH =:FYPDH and"), QStringLiteral(" a.sxh='0' "),
                         QStringLiteral(" ORDER BY b.SXH")},
                        {{QStringLiteral("FYPDH"), p_pdh}});
        if (!started(rs)) {
            finish(rs);
            return QStringLiteral("在翊岚医院系统中：凭单号") + p_pdh + QStringLiteral("不存在");
        }
        rs->moveFirst();
    } else if (atLast(rs)) {
        finish(rs);
        return QStringLiteral("在翊岚医院系统中：凭单号") + p_pdh + QStringLiteral("已取完了所有的医疗项目");
    } else {
        rs->moveNext();
    }
    p_xmbm = rs->text(u"xmbm");
    p_xmmc = rs->text(u"xmmc");
    p_dj = single(rs, u"dj");
    p_sl = single(rs, u"sl");
    p_zje = single(rs, u"zje");
    return {};
}

QString Dunmere::Get_Bill_Info(const QString& p_zyh, QString& p_pdh, QString& p_xmbm, QString& p_xmmc, float& p_dj,
                               float& p_sl, float& p_zje, QDateTime& p_fyfssj)
{
    p_pdh.clear();
    p_xmbm.clear();
    p_xmmc.clear();
    if (!connected_)
        return QStringLiteral("尚未与数据库建立连接");
    // The patient is looked up on every call, not just the first, so a list stops with this error
    // once the patient has a cyrq.
    RecordsetPtr patient = free({QStringLiteral("select zyh,zylsh,zyrq from hosp.patient_info where zylsh=:zylsh and cyrq is null")},
                                {{QStringLiteral("zylsh"), p_zyh}});
    if (!found(patient))
        patient = free({QStringLiteral("select zyh,zylsh,zyrq from hosp.patient_info where zyh=:zyh and cyrq is null")},
                       {{QStringLiteral("zyh"), p_zyh}});
    if (!found(patient))
        return QStringLiteral("在翊岚医院系统中：住院号") + p_zyh + QStringLiteral("没有对应的正在住院的病人");
    const QString zylsh = patient->text(u"zylsh");
    // The open list goes on for the patient it belongs to, by either number; another restarts.
    RecordsetPtr& rs = queryHosp_;
    // Comparing zylsh rather than the number passed in lets a host switch between a patient's two
    // numbers without restarting the list.
    if (!started(rs) || hospZylsh_ != zylsh) {
        finish(rs);
        rs = hosp_.run({QStringLiteral(" select b.FYPDH pdh,b.YYXMBM xmbm,a.YYXMMC xmmc,b.DJ dj,b.SL sl,b.ZJE zje,b.SXH,c.fyfssj sj"),
                         QStringLiteral(" FROM HOSP.HOSP_MEDI_ITEM_ALIAS a,"), QStringLiteral(" HOSP.PATIENT_SCRIPT_INIT_ITEM  b,"),
                         QStringLiteral(" HOSP.PATIENT_FEE_SCRIPT_GENL_T c"),
                         QStringLiteral(" WHERE a.YYXMBM = b.YYXMBM and b.FYPDH = c.FYPDH and"),
                         QStringLiteral(" a.sxh='0' and c.zylsh=:zylsh"), QStringLiteral(" ORDER BY b.FYPDH,b.SXH")},
                        {{QStringLiteral("zylsh"), zylsh}});
        // Remembered even when the list turns out empty; that does no harm, since finish() makes
        // the next call query again anyway.
        hospZylsh_ = zylsh;
        if (!started(rs)) {
            finish(rs);
            return QStringLiteral("在翊岚医院系统中：住院号") + p_zyh + QStringLiteral("还未发生费用");
        }
        rs->moveFirst();
    } else if (atLast(rs)) {
        finish(rs);
        return QStringLiteral("在翊岚医院系统中：住院号") + p_zyh + QStringLiteral("已取完了所有的费用");
    } else {
        rs->moveNext();
    }
    p_pdh = rs->text(u"pdh");
    p_xmbm = rs->text(u"xmbm");
    p_xmmc = rs->text(u"xmmc");
    p_dj = single(rs, u"dj");
    p_sl = single(rs, u"sl");
    p_zje = single(rs, u"zje");
    p_fyfssj = rs->value(u"sj").toDateTime();
    return {};
}

QString Dunmere::Prepare_Chk_Bill(const QString& p_zyh)
{
    if (!connected_)
        return QStringLiteral("尚未与数据库建立连接");
    const RecordsetPtr patient = inpatientLookup(p_zyh);
    if (!patient)
        return QStringLiteral("在翊岚医院系统中：住院号") + p_zyh + QStringLiteral("没有对应的正在住院的病人");
    // Unlike the paging methods this hands out no row: it runs the query on each call and leaves
    // the result open in queryCheck_, positioned as the query returned it.
    queryCheck_ = hosp_.run({QStringLiteral(" select b.FYPDH,b.YYXMBM,a.YYXMMC,b.DJ,b.SL,b.ZJE,c.fyfssj"),
                               QStringLiteral(" FROM HOSP.HOSP_MEDI_ITEM_ALIAS a,"), QStringLiteral(" HOSP.PATIENT_SCRIPT_INIT_ITEM  b,"),
                               QStringLiteral(" HOSP.PATIENT_FEE_SCRIPT_GENL_T c"),
                               QStringLiteral(" WHERE a.YYXMBM = b.YYXMBM and b.FYPDH = c.FYPDH and"),
                               QStringLiteral(" a.sxh='0' and c.zylsh=:zylsh"), QStringLiteral(" ORDER BY b.FYPDH,b.SXH")},
                              {{QStringLiteral("zylsh"), patient->text(u"zylsh")}});
    // The empty answer means there are rows waiting in queryCheck_; an empty result is reported
    // but stays in the member until the next call.
    if (!started(queryCheck_))
        return QStringLiteral(" 在翊岚医院系统中：住院号") + p_zyh + QStringLiteral("还没有发生费用");
    return {};
}

// ---- operator entry --------------------------------------------------------------------------

QString Dunmere::Pass_Entry(const QString& p_original) { return OperatorEntry::fromSettings().passEntry(p_original); }

QString Dunmere::Trans(const QString& p_original, const QString& p_constant1, const QString& p_constant2)
{
    // The lower-case name is a different function, not this method, so the call does not recurse.
    // No connection is needed here or in Pass_Entry.
    return trans(p_original, p_constant1, p_constant2);
}

}  // namespace feepost

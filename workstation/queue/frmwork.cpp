/*
 * Shows the waiting visits as a tree and routes clicks on its entries to the shared consultation
 * screen or the history window. LoadWaitingTree makes one top entry per registration number with
 * three children; the four keys are the same number behind different letters, and tags hold either
 * a kind of entry or the patient id. tvTreeList_NodeClick chooses the action from tag and text and
 * takes the number from the key. Earlier visits are added below the history child when it is first
 * clicked, and a reload drops them with the rest of the tree. The small dialog at the top supplies
 * the number that LocateVisit searches for.
 */
#include "workstation/queue/frmwork.h"

#include "platform/desktop/actionbar.h"
#include "platform/desktop/twips.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"
#include "workstation/consultation/ports/screen.h"
#include "workstation/shell/forms.h"
#include "workstation/shell/frmmain.h"
#include "workstation/core/gateway.h"
#include "platform/data/connection.h"
#include "platform/desktop/tabstrip.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"
#include "workstation/core/helpers.h"
#include "workstation/data/visitstate.h"
#include "workstation/queue/frmhistory.h"
#include "workstation/queue/queuecommon.h"
#include "workstation/queue/queuesql.h"

#include <QComboBox>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace desk = platform::desktop;
namespace rt = platform::runtime;
namespace seams = platform::seams;
using glbPublic::EscapeQuotes;
using platform::data::RecordsetPtr;

namespace {

const QString kSource = Queue::ErrorSource(QStringLiteral("frmWork"));
constexpr int kDesignWidth = 3200;  // twips

// Paints a 16 by 16 badge, a rounded coloured square with one white character. A name that is not
// in the table gives a null icon.
QIcon drawPicture(const QString& name)
{
    static const struct {
        const char* name;
        QColor colour;
        const char* glyph;
    } looks[] = {{"MAN", QColor(40, 90, 200), "男"},   {"WOMAN", QColor(210, 60, 120), "女"},
                 {"BL", QColor(30, 140, 80), "病"},    {"CF", QColor(200, 120, 20), "处"},
                 {"LS", QColor(110, 80, 160), "历"},   {"LSMX", QColor(120, 120, 120), "诊"}};
    for (const auto& l : looks)
        if (name == QLatin1String(l.name)) {
            QPixmap pm(16, 16);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(l.colour);
            p.setPen(Qt::NoPen);
            p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
            p.setPen(Qt::white);
            QFont f = p.font();
            f.setPixelSize(11);
            p.setFont(f);
            p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::fromUtf8(l.glyph));
            return QIcon(pm);
        }
    return {};
}

// The six pictures, drawn once.
const QIcon& picture(const QString& name)
{
    // Filled on the first call rather than at program start, because a QPixmap needs the running
    // GUI application.
    static const QHash<QString, QIcon> icons = [] {
        QHash<QString, QIcon> h;
        for (const QString& n : frmWork::ImageNames())
            h.insert(n, drawPicture(n));
        return h;
    }();
    // The table and this empty icon both live as long as the program and are not changed after
    // filling, so a returned reference stays valid and Node can keep its address.
    static const QIcon none;
    const auto it = icons.constFind(name);
    return it == icons.constEnd() ? none : *it;
}

// An entry of the tree. Its key, tag and picture are members that data() answers, so that a
// load stores one text per entry and an entry's four parts share the visit's strings; a role
// set through setData afterwards is stored as on any entry and answered from there.
class Node final : public QTreeWidgetItem {
public:
    // Just the caption goes into the base item's storage; the other parts stay in members, and
    // QString's implicit sharing lets the entries of a visit use the same number text.
    Node(QChar prefix, const QString& number, const QString& text, const QString& image, const QString& tag)
        : number_(number), tag_(tag), image_(image), icon_(&picture(image)), prefix_(prefix)
    {
        setText(0, text);
    }

    QVariant data(int column, int role) const override
    {
        if (column == 0) {
            switch (role) {
            case frmWork::KeyRole:
                // The key is put together on each read: prefix B and number 1001 answer B1001.
                // Once the bit is cleared the base item answers instead.
                if (own_ & KeyOwn)
                    return prefix_ + number_;
                break;
            case frmWork::TagRole:
                if (own_ & TagOwn)
                    return tag_;
                break;
            case frmWork::ImageRole:
                if (own_ & ImageOwn)
                    return image_;
                break;
            case Qt::DecorationRole:
                if (own_ & IconOwn)
                    return *icon_;
                break;
            default: break;
            }
        }
        return QTreeWidgetItem::data(column, role);
    }

    void setData(int column, int role, const QVariant& value) override
    {
        // The bit is cleared before the base call, because the base item notifies the tree from
        // inside setData and a listener reading the role then must already get the new value.
        if (column == 0) {
            switch (role) {
            case frmWork::KeyRole: own_ &= ~KeyOwn; break;
            case frmWork::TagRole: own_ &= ~TagOwn; break;
            case frmWork::ImageRole: own_ &= ~ImageOwn; break;
            case Qt::DecorationRole: own_ &= ~IconOwn; break;
            default: break;
            }
        }
        QTreeWidgetItem::setData(column, role, value);
    }

private:
    // One bit per role still answered from a member. All four start set, which is 15; a tag stored
    // through setData leaves 13, and the other three roles are unaffected.
    enum : quint8 { KeyOwn = 1, TagOwn = 2, ImageOwn = 4, IconOwn = 8 };
    QString number_;
    QString tag_;
    QString image_;
    // Points into the static pictures and is not owned.
    const QIcon* icon_;
    QChar prefix_;
    quint8 own_ = KeyOwn | TagOwn | ImageOwn | IconOwn;
};

// The position of a field of the visit rows.
int fieldOf(const platform::data::Recordset& rs, const QString& field)
{
    // Looked up once per load, so the row loop reads by position instead of searching the name for
    // each row.
    const int i = rs.fieldIndex(field);
    if (i < 0)
        (void)rs.text(field);  // raises the missing-field error
    return i;
}

// A visit field that must have a value (only an empty text can be a Null).
QString required(const platform::data::Recordset& rs, int field)
{
    QString text = rs.text(field);
    // An empty text that is not Null passes and is returned as it is. Testing the text first
    // spares the second read of the field for ordinary values.
    if (text.isEmpty() && rs.value(field).isNull())
        throw platform::automation::Error(94, QStringLiteral("无效使用 Null"), kSource);
    return text;
}

}  // namespace

// ---- frmLocateVisit ----

frmLocateVisit::frmLocateVisit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLocateVisit"));
    setWindowTitle(QStringLiteral("定位"));
    txtRegist = new QLineEdit(this);
    txtRegist->setObjectName(QStringLiteral("txtRegist"));
    cmdOK = new QPushButton(QStringLiteral("确认"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    CmdCancel = new QPushButton(QStringLiteral("取消"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("就诊号:"), this));
    row->addWidget(txtRegist);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(CmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &frmLocateVisit::cmdOK_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &frmLocateVisit::CmdCancel_Click);
}

void frmLocateVisit::cmdOK_Click()
{
    // The result is stored before the dialog ends, since LocateVisit reads it once the modal call
    // returns. An empty entry is accepted here and ends the search there.
    RegistNo = rt::Trim(txtRegist->text());
    OK = true;
    hide();
    done(QDialog::Accepted);
}

void frmLocateVisit::CmdCancel_Click()
{
    // Leaves OK and RegistNo untouched, so the caller does not take over a number.
    hide();
    done(QDialog::Rejected);
}

// ---- frmWork ----

frmWork::frmWork(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmWork"));
    setWindowTitle(QStringLiteral("日常业务"));
    Queue::SetTag(this, QStringLiteral("日常业务"));
    cboClass = new QComboBox(this);
    cboClass->setObjectName(QStringLiteral("cboClass"));
    tvTreeList = new QTreeWidget(this);
    tvTreeList->setObjectName(QStringLiteral("tvTreeList"));
    tvTreeList->setHeaderHidden(true);
    // The tree's own context menu handling is switched off because eventFilter opens the popup on
    // the right press.
    tvTreeList->setContextMenuPolicy(Qt::NoContextMenu);
    // An item view receives its mouse events on the viewport, so a filter on the tree itself would
    // miss them.
    tvTreeList->viewport()->installEventFilter(this);
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    cmdRef = new QPushButton(QStringLiteral("刷新"), this);
    cmdRef->setObjectName(QStringLiteral("cmdRef"));
    cmdClose = new QPushButton(QStringLiteral("退出"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    actbar = new desk::ActionBar(this);
    actbar->hide();
    actbar->addTool(QStringLiteral("tbRefresh"), QStringLiteral("刷新"));
    actbar->addTool(QStringLiteral("tbLocate"), QStringLiteral("定位"));
    actbar->addBand(QStringLiteral("tbWork"), QStringLiteral("弹出菜单"), desk::ActionBar::BandKind::Popup);
    actbar->addToBand(QStringLiteral("tbWork"), QStringLiteral("tbRefresh"));
    actbar->addToBand(QStringLiteral("tbWork"), QStringLiteral("tbLocate"));

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(cmdRef);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(cboClass);
    layout->addLayout(buttons);
    layout->addWidget(tvTreeList, 1);
    layout->addSpacing(-2);  // lblTotal right under the tree
    layout->addWidget(lblTotal);
    resize(desk::twipsToPixelsX(kDesignWidth, this), desk::twipsToPixelsY(8000, this));

    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // preselecting the scope in Form_Load does not cause a second load.
    connect(cboClass, &QComboBox::activated, this, &frmWork::cboClass_Click);
    connect(cmdRef, &QPushButton::clicked, this, &frmWork::cmdRef_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmWork::cmdClose_Click);
    connect(actbar, &desk::ActionBar::toolClick, this, &frmWork::actbar_ToolClick);
    connect(tvTreeList, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { tvTreeList_NodeClick(item); });
}

// These names must agree with the table in drawPicture: a name added just here gets a null icon,
// and one added just there is never drawn.
QStringList frmWork::ImageNames()
{
    return {QStringLiteral("MAN"), QStringLiteral("WOMAN"), QStringLiteral("BL"),
            QStringLiteral("CF"),  QStringLiteral("LS"),    QStringLiteral("LSMX")};
}

void frmWork::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events come each time the window reappears; the flag limits the loading to the first.
    if (!loaded_)
        Form_Load();
}

void frmWork::Form_Load()
{
    // Set before anything else so that a show event arriving during the load does not start it
    // again.
    loaded_ = true;
    (qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : static_cast<QWidget*>(this))->move(0, 0);
    ContralSize(float(Queue::WorkAreaHeight()));
    cboClass->clear();
    // The position in this list is passed on as the scope number of the query, 0 for the doctor, 1
    // for the department and 2 for the whole hospital, so the order must not change.
    cboClass->addItems({QStringLiteral("本医生待诊病人"), QStringLiteral("本科室待诊病人"), QStringLiteral("全院待诊病人")});
    cboClass->setCurrentIndex(1);
    LoadWaitingTree();
}

// Takes a height in twips, 1440 to the inch: 12000 twips are 800 pixels at 96 dpi. The width is
// kept.
void frmWork::ContralSize(float xy)
{
    // The layout keeps the tree between the scope row and lblTotal, which sits right under it.
    const int height = desk::twipsToPixelsY(int(std::lround(xy)), this);
    // A work area without height leaves the window at its present size.
    if (height <= 0)
        return;
    // In an MDI area the subwindow has to be resized, as the widget inside follows its frame.
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    frame->resize(frame->width(), height);
}

QString frmWork::WaitingTreeQuery(int scope, const QDate& startDate)
{
    // Gives the statement text without running it; LoadWaitingTree hands the same kind of values
    // to waitingPatients.
    return QueueSql::waitingPatientsText(scope, startDate, glbPublic::gUserName, glbPublic::gUserDeptCode);
}

// With a parent the entry belongs to that parent. Without one it belongs to the caller until it is
// added to the tree, which is how LoadWaitingTree collects its visits.
QTreeWidgetItem* frmWork::AddNode(QTreeWidgetItem* parent, QChar keyPrefix, const QString& number,
                                  const QString& text, const QString& image, const QString& tag)
{
    auto* node = new Node(keyPrefix, number, text, image, tag);
    if (parent)
        parent->addChild(node);
    return node;
}

// A null entry gives an empty text in all three. They read through data(), so both the members of
// Node and roles stored later are seen.
QString frmWork::KeyOf(const QTreeWidgetItem* node) { return node ? node->data(0, KeyRole).toString() : QString(); }
QString frmWork::TagOf(const QTreeWidgetItem* node) { return node ? node->data(0, TagRole).toString() : QString(); }
QString frmWork::ImageOf(const QTreeWidgetItem* node) { return node ? node->data(0, ImageRole).toString() : QString(); }

// Walks the whole tree, each parent before its children, and returns the first match. The prefix
// letter keeps a visit apart from its own children, but an M key can occur twice when one patient
// has two waiting visits.
QTreeWidgetItem* frmWork::FindNode(const QString& key) const
{
    for (QTreeWidgetItemIterator it(tvTreeList); *it; ++it)
        if (KeyOf(*it) == key)
            return *it;
    return nullptr;
}

void frmWork::LoadWaitingTree()
{
    seams::OverrideCursor hourglass;
    lblTotal->clear();
    // Deletes every entry, loaded histories included, so no entry pointer may be kept across a
    // reload.
    tvTreeList->clear();
    const int scope = cboClass->currentIndex();
    // The index is -1 when nothing is chosen; the tree and the total then stay empty.
    if (scope < 0)
        return;
    int count = 0;
    // Visits are built apart and added at once; those built before an error are added too.
    QList<QTreeWidgetItem*> visits;
    const auto addVisits = [&] {
        // The tree takes ownership here, and emptying the list keeps a later call from adding the
        // same entries again.
        tvTreeList->addTopLevelItems(visits);
        visits.clear();
    };
    try {
        auto conn = fennrow_core::RequireConnection();
        const QDate start = Common::GetVisitListStartDate().date();
        const RecordsetPtr rs =
            QueueSql::waitingPatients(*conn, scope, start, glbPublic::gUserName, glbPublic::gUserDeptCode);
        QSet<QString> keys;
        // Without rows the field positions are not looked up, so an empty or closed result gives
        // an empty tree instead of a missing-field error.
        const bool rows = rs->isOpen() && !rs->eof();
        const int fNo = rows ? fieldOf(*rs, QStringLiteral("Regist_NO")) : -1;
        const int fName = rows ? fieldOf(*rs, QStringLiteral("Name")) : -1;
        const int fSex = rows ? fieldOf(*rs, QStringLiteral("Sex")) : -1;
        const int fPatient = rows ? fieldOf(*rs, QStringLiteral("patient_id")) : -1;
        for (; rows && !rs->eof(); rs->moveNext()) {
            // All four fields are checked before the duplicate test, so a Null in a repeated row
            // also stops the load.
            const QString no = required(*rs, fNo);
            const QString name = required(*rs, fName);
            const QString sex = required(*rs, fSex);
            const QString patientId = required(*rs, fPatient);
            // Rows 101, 101 and 102 give two entries and a total of 2.
            if (keys.contains(no))
                continue;  // one entry per visit
            keys.insert(no);
            // Any sex other than 女 gets the MAN picture. The tag marks the entry as a patient,
            // since its caption varies with the name.
            QTreeWidgetItem* visit = AddNode(nullptr, u'A', no, name + u'(' + no + u')',
                                             sex == u"女" ? QStringLiteral("WOMAN") : QStringLiteral("MAN"),
                                             QStringLiteral("病人"));
            visits << visit;
            // The children carry the patient id as their tag; the history entry passes it on to
            // LoadVisitHistory. Their fixed captions are what a click is recognised by.
            AddNode(visit, u'B', no, QStringLiteral("病历"), QStringLiteral("BL"), patientId);
            AddNode(visit, u'C', no, QStringLiteral("处方"), QStringLiteral("CF"), patientId);
            AddNode(visit, u'L', no, QStringLiteral("历史"), QStringLiteral("LS"), patientId);
            ++count;
        }
        addVisits();
    } catch (...) {
        // the window's own box (critical, the program's title), unlogged: kept, not ReportError's
        addVisits();
        // The pointer is restored before the box opens.
        hourglass.restore();
        const glbPublic::ErrorRecord err = glbPublic::CaughtError();
        seams::messageBox(this, seams::Icon::Critical, {}, glbPublic::ShownDescription(err.Description));
        // Leaves the total blank, although the visits read before the error are in the tree.
        return;
    }
    if (count > 0)
        lblTotal->setText(QStringLiteral("共") + QString::number(count) + QStringLiteral("人"));
}

void frmWork::cboClass_Click() { LoadWaitingTree(); }
void frmWork::cmdRef_Click() { LoadWaitingTree(); }

void frmWork::cmdClose_Click()
{
    Queue::CloseWindow(QStringLiteral("门诊处方"));
    Queue::CloseWindow(QStringLiteral("门诊病历"));
    Queue::CloseWindow(QStringLiteral("历史"));
    // Must precede close() to take effect. Qt deletes the window later, from the event loop, so
    // the parent can still be closed and the list shown below.
    setAttribute(Qt::WA_DeleteOnClose);
    close();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    Queue::ShowList();
}

void frmWork::actbar_ToolClick(const QString& name)
{
    // Tool names are compared without regard to case, and an unknown name does nothing.
    if (name.compare(u"tbRefresh", Qt::CaseInsensitive) == 0)
        LoadWaitingTree();
    else if (name.compare(u"tbLocate", Qt::CaseInsensitive) == 0)
        LocateVisit();
}

bool frmWork::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tvTreeList->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::RightButton) {
            actbar->popupBand(QStringLiteral("tbWork"), me->globalPosition().toPoint());
            // Consuming the press keeps the tree from selecting the entry under the pointer; other
            // buttons go through as usual.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmWork::OpenVisit(const QString& registNo, bool recordTab)
{
    Consultation::Screen* cf = Queue::SharedConsultation();
    if (cf) {
        // The visit is loaded before the record tab is brought forward. Without a shared screen
        // neither happens, but the two windows below are closed all the same.
        cf->GetVisitPatient(registNo, false);
        if (recordTab)
            cf->ShowTab(Consultation::Screen::TabRecord);
    }
    Queue::CloseWindow(QStringLiteral("门诊病历"));
    Queue::CloseWindow(QStringLiteral("历史"));
}

void frmWork::tvTreeList_NodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    try {
        // Key, tag and caption are copied first, so the steps that follow no longer depend on the
        // entry.
        const QString key = KeyOf(node);
        // Drops the prefix letter: C1001 becomes 1001.
        const QString registNo = key.mid(1);
        const QString tag = TagOf(node);
        const QString text = node->text(0);
        // Patient and earlier-visit entries are told by tag because their captions hold names or
        // dates; the three fixed children are told by caption because their tag is the patient id.
        if (tag == u"病人") {
            OpenVisit(registNo, false);
        } else if (text == u"病历") {
            OpenVisit(registNo, true);
        } else if (text == u"处方") {
            OpenVisit(registNo, false);
        } else if (text == u"历史") {
            Queue::CloseWindow(QStringLiteral("门诊病历"));
            Queue::CloseWindow(QStringLiteral("门诊处方"));
            Queue::CloseWindow(QStringLiteral("历史"));
            LoadVisitHistory(tag, key);
        } else if (tag == u"历史明细") {
            Queue::CloseWindow(QStringLiteral("门诊病历"));
            Queue::CloseWindow(QStringLiteral("门诊处方"));
            QMdiArea* area = frmMain::instance() ? frmMain::instance()->mdiArea : nullptr;
            // A window of another type, or none, fails the cast and nothing is loaded.
            if (auto* history = qobject_cast<frmHistory*>(Forms::open(QStringLiteral("frmHistory"), {}, area))) {
                QString no = registNo;
                history->GetPatHistory(no);
            }
        }
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void frmWork::LoadVisitHistory(const QString& patientId, const QString& historyKey)
{
    try {
        QTreeWidgetItem* history = FindNode(historyKey);
        if (!history)
            return;
        // Earlier visits are read once and later clicks just expand the entry. A patient without
        // any has no children, so each click queries again.
        if (history->childCount() > 0) {
            history->setExpanded(true);
            return;
        }
        // The condition relies on the statement naming its table a. The id is trimmed and then
        // escaped for the quoted literal.
        const RecordsetPtr rs =
            glbPublic::SelectClinicMasters(QStringLiteral(" a.patient_id='") + EscapeQuotes(rt::Trim(patientId)) + u'\'');
        QSet<QString> keys;
        for (; rs && rs->isOpen() && !rs->eof(); rs->moveNext()) {
            const QString no = rs->text(QStringLiteral("Regist_NO"));
            const QString key = QStringLiteral("M") + no;
            if (keys.contains(key))
                continue;
            keys.insert(key);
            // The caption is the visit date with the last four characters of the number, so
            // 10010042 shows as 0042 in the brackets; a shorter number is shown whole. The full
            // number stays in the key for the history window.
            AddNode(history, u'M', no,
                    Queue::DateText(rs->text(QStringLiteral("visit_date")), QStringLiteral("yyyy-MM-dd")) + u'(' +
                        no.right(4) + u')',
                    QStringLiteral("LSMX"), QStringLiteral("历史明细"));
        }
        history->setExpanded(true);
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void frmWork::LocateVisit()
{
    QString number;
    try {
        {
            // The inner block destroys the dialog before the search; after a cancel the number
            // stays empty and the search is skipped.
            frmLocateVisit dialog(this);
            seams::showModal(&dialog);
            if (dialog.OK)
                number = dialog.RegistNo;
        }
        if (number.isEmpty())
            return;
        // The user types just the part that follows today's date: for 0042 the key sought is A,
        // the eight digits of today, then 0042. Leading zeros count, since the whole key must
        // match.
        const QString sought = QStringLiteral("A") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + number;
        for (QTreeWidgetItemIterator it(tvTreeList); *it; ++it)
            if (KeyOf(*it) == sought) {
                // Selecting from code raises no itemClicked, so the visit is marked and unfolded
                // but not opened. Without a match the selection stays as it was.
                tvTreeList->setCurrentItem(*it);
                (*it)->setSelected(true);
                (*it)->setExpanded(true);
            }
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

/*
 * Searches for patients already seen in a range of days and offers their records, a printed
 * register and a spreadsheet export. The user's query level decides both whether the doctor box
 * can be changed and which filters go into the call. A result row is filled in two steps, first
 * from the query and then by a separate patient lookup. After that the grid is the common store:
 * the popup tools, the register and the export work from it, and the tools rely on hidden cells,
 * so column numbers must stay in step across all of them.
 */
#include "workstation/queue/frmvisited.h"

#include "platform/automation/classstore.h"
#include "platform/automation/object.h"
#include "platform/data/literals.h"
#include "platform/desktop/actionbar.h"
#include "platform/desktop/datepicker.h"
#include "platform/desktop/focus.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/twips.h"
#include "platform/printing/document.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"
#include "platform/seams/seams.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "workstation/shell/frmcode.h"
#include "workstation/shell/frmprintpre.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"
#include "workstation/core/helpers.h"
#include "workstation/queue/frmcfshow.h"
#include "workstation/queue/frmhisclinic.h"
#include "workstation/queue/queuecommon.h"
#include "workstation/queue/queuesql.h"
#include "workstation/queue/queueprocedures.h"

#include <QCheckBox>
#include <QScopeGuard>
#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace desk = platform::desktop;
namespace rt = platform::runtime;
namespace seams = platform::seams;
using platform::data::textLiteral;
using platform::data::RecordsetPtr;

namespace {
// Names this form as the source in the errors it creates itself.
const QString kSource = Queue::ErrorSource(QStringLiteral("frmVisited"));


// A value that is not a recordset becomes a closed one, so the result is not null and callers need
// only test isOpen().
platform::data::RecordsetPtr recordsetOf(const QVariant& value)
{
    auto rs = std::dynamic_pointer_cast<platform::data::Recordset>(platform::automation::toObject(value));
    return rs ? rs : platform::data::Recordset::closed();
}

// The personno of a one-card patient: the id as a number in plain decimal text, "0" when it
// is not one.
QString personNo(const QString& patientId)
{
    const QString t = rt::Trim(patientId);
    if (!rt::IsNumeric(t))
        return QStringLiteral("0");
    // Going through a number drops leading zeros: "00123" becomes "123".
    return rt::CStr(rt::CDbl(t));
}
}  // namespace

frmVisited::frmVisited(QWidget* parent) : QWidget(parent)
{
    Queue::RegisterQueueProcedures();
    setObjectName(QStringLiteral("frmVisited"));
    setWindowTitle(QStringLiteral("已诊病人"));
    picBtn = new QWidget(this);
    picBtn->setObjectName(QStringLiteral("picBtn"));
    dtStart = new desk::DatePicker(picBtn);
    dtEnd = new desk::DatePicker(picBtn);
    txtName = new QLineEdit(picBtn);
    txtName->setObjectName(QStringLiteral("txtName"));
    TxtDoctor = new QLineEdit(picBtn);
    TxtDoctor->setObjectName(QStringLiteral("TxtDoctor"));
    auto* leave = new desk::ValidateOnLeave(TxtDoctor);
    // TxtDoctor_Validate answers true when the box may be left, while cancel means the opposite,
    // hence the negation.
    connect(leave, &desk::ValidateOnLeave::validate, this, [this](bool& cancel) { cancel = !TxtDoctor_Validate(); });
    ChkZybz = new QCheckBox(QStringLiteral("门诊入院"), picBtn);
    CmdQuery = new QPushButton(QStringLiteral("检索(&Q)"), picBtn);
    CmdPrint = new QPushButton(QStringLiteral("打印(&P)"), picBtn);
    CmdExport = new QPushButton(QStringLiteral("导出(&E)"), picBtn);
    cmdClose = new QPushButton(QStringLiteral("关闭(&X)"), picBtn);
    // The query on the first line, the commands on the second: one line would not fit a
    // 1024-pixel screen at our font.
    auto* lines = new QVBoxLayout(picBtn);
    auto* row = new QHBoxLayout;
    auto* commands = new QHBoxLayout;
    lines->addLayout(row);
    lines->addLayout(commands);
    row->addWidget(new QLabel(QStringLiteral("就诊日期:"), picBtn));
    row->addWidget(dtStart);
    row->addWidget(new QLabel(QStringLiteral("至"), picBtn));
    row->addWidget(dtEnd);
    row->addWidget(new QLabel(QStringLiteral("病人姓名"), picBtn));
    row->addWidget(txtName);
    row->addWidget(new QLabel(QStringLiteral("医生姓名"), picBtn));
    row->addWidget(TxtDoctor);
    row->addWidget(ChkZybz);
    commands->addStretch();
    const std::pair<QPushButton*, const char*> named[] = {
        {CmdQuery, "CmdQuery"}, {CmdPrint, "CmdPrint"}, {CmdExport, "CmdExport"}, {cmdClose, "cmdClose"}};
    for (const auto& [b, name] : named) {
        b->setObjectName(QString::fromLatin1(name));
        commands->addWidget(b);
    }
    ChkZybz->setObjectName(QStringLiteral("ChkZybz"));
    // Gives picBtn its size now, because resize() below and later resizeEvent read its width and
    // height.
    picBtn->adjustSize();
    vsFa = new desk::Grid(this);
    vsFa->setObjectName(QStringLiteral("vsFa"));
    actbar = new desk::ActionBar(this);
    // The bar itself stays hidden; its tools are reached through the tbPopMenu popup that
    // vsFa_MouseDown opens.
    actbar->hide();
    actbar->addTool(QStringLiteral("tbMedRec"), QStringLiteral("病历"));
    actbar->addTool(QStringLiteral("tbPresc"), QStringLiteral("处方"));
    actbar->addTool(QStringLiteral("tbClinic"), QStringLiteral("处置"));
    actbar->addBand(QStringLiteral("tbPopMenu"), QStringLiteral("菜单"), desk::ActionBar::BandKind::Popup);
    for (const char* t : {"tbMedRec", "tbPresc", "tbClinic"})
        actbar->addToBand(QStringLiteral("tbPopMenu"), QLatin1String(t));
    resize(std::max(picBtn->width(), desk::twipsToPixelsX(15000, this)), desk::twipsToPixelsY(7000, this));

    connect(CmdQuery, &QPushButton::clicked, this, &frmVisited::CmdQuery_Click);
    connect(CmdPrint, &QPushButton::clicked, this, &frmVisited::CmdPrint_Click);
    connect(CmdExport, &QPushButton::clicked, this, &frmVisited::CmdExport_Click);
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        // The deletion this asks for is deferred to the event loop, so parentWidget() can still be
        // called after close().
        setAttribute(Qt::WA_DeleteOnClose);
        close();
        // In an MDI area the surrounding sub-window is closed as well, so that no empty frame
        // stays behind.
        if (parentWidget() && parentWidget()->inherits("QMdiSubWindow"))
            parentWidget()->close();
    });
    connect(actbar, &desk::ActionBar::toolClick, this, &frmVisited::actbar_ToolClick);
    connect(vsFa, &desk::Grid::mouseDown, this, &frmVisited::vsFa_MouseDown);
    // Comes last because it fills the boxes and the grid created above, and so runs at
    // construction, not at the first show.
    Form_Load();
}

// "0" limits the search to the user's own patients, "1" to the user's department, and "2" adds no
// limit of its own. Any other setting, a blank included, counts as "0", the narrowest.
QString frmVisited::Scope() const
{
    const QString s = glbPublic::gQueryLevel;
    return s == u"1" || s == u"2" ? s : QStringLiteral("0");
}

void frmVisited::Form_Load()
{
    const QDate today = QDate::currentDate();
    // The range starts as the current month up to today: on the 18th it runs from the 1st to the
    // 18th.
    dtStart->setValue(QDate(today.year(), today.month(), 1));
    dtEnd->setValue(today);
    if (Scope() == u"0") {
        // At level "0" the disabled box only displays the name; QueryCall takes gUserName directly
        // and does not read the box.
        TxtDoctor->setText(glbPublic::gUserName);
        TxtDoctor->setEnabled(false);
    } else {
        TxtDoctor->clear();
        TxtDoctor->setEnabled(true);
    }
    SetupVisitedGrid();
}

void frmVisited::SetupVisitedGrid()
{
    auto& g = *vsFa;
    g.setRows(1);
    g.setCols(22);
    g.setFixedRows(1);
    g.setFixedCols(0);
    g.setEditable(false);
    const char* headers[] = {"序号", "就诊日期", "姓名",     "性别",       "年龄", "职业", "地址", "电话",
                             "手机", "发病日期", "初步诊断", "治疗与处理", "初",   "复",   "传",   "就诊号",
                             "处方数", "门诊号", "mrID",     "医生",       "入院", "血压"};
    for (int c = 0; c < 22; ++c)
        g.setTextMatrix(0, c, QString::fromUtf8(headers[c]));
    g.setCellAlignment(0, 0, 0, 16, Qt::AlignCenter);
    // -1 marks a column whose width is not set: the loop below applies positive widths only, and
    // the others keep the grid's default.
    const int widths[] = {600, 1300, 1200, 600, 600, 1200, 1800, 1000, 1000, 1300, -1,
                          1500, 500, 500, 500, -1, -1, 1000, -1, 1200, 600, 800};
    for (int c = 0; c < 22; ++c)
        if (widths[c] > 0)
            g.setColWidth(c, widths[c]);
    g.setColFormat(1, QStringLiteral("YYYY-MM-DD"));
    g.setColFormat(9, QStringLiteral("YYYY-MM-DD"));
    // Hidden but not idle: actbar_ToolClick reads the registration number from column 15 and the
    // mr_id from column 18.
    for (int c : {15, 16, 18})
        g.setColHidden(c, true);
    // CmdQuery_Click fills 血压 only in general practice mode, so the column is shown only then.
    g.setColHidden(21, !glbPublic::gGeneralPracticeMode);
}

void frmVisited::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The query line as wide as it would be, in a narrower window as narrow as its boxes let it.
    const int lineWidth = std::max(std::min(picBtn->sizeHint().width(), width()), picBtn->minimumSizeHint().width());
    // With a preferred width of 900 and a minimum of 700, a window of 1000 gives a line of 900
    // placed at 50, a window of 800 gives 800 at 0, and a window of 600 gives 700 at 0, cut off on
    // the right.
    picBtn->resize(lineWidth, picBtn->height());
    picBtn->move(std::max(0, (width() - picBtn->width()) / 2), 0);
    // The grid gets the height left under the query lines, less 20 twips; when nothing is left it
    // keeps its earlier geometry.
    const int h = height() - picBtn->height() - desk::twipsToPixelsY(20, this);
    if (h > 0)
        vsFa->setGeometry(0, picBtn->height(), width(), h);
}

// The department is filled only at level "1". The doctor is the user at level "0" and otherwise
// whatever the box holds, where a blank passes an empty name.
QString frmVisited::QueryCall() const
{
    const QString scope = Scope();
    // Both end days count in full, from midnight of the first to the last millisecond of the
    // second.
    const QString start = dtStart->value().date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00.000");
    const QString end = dtEnd->value().date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59.999");
    const QString dept = scope == u"1" ? glbPublic::gUserDeptCode : QString();
    const QString doctor = scope == u"0" ? glbPublic::gUserName : rt::Trim(TxtDoctor->text());
    return QueueSql::visitedPatientsCall(start, end, dept, doctor, ChkZybz->isChecked(), rt::Trim(txtName->text()));
}

void frmVisited::CmdQuery_Click()
{
    seams::OverrideCursor hourglass;
    auto& g = *vsFa;
    // The old rows go before the query runs, so a failed search does not leave earlier results on
    // screen.
    g.setRows(1);
    // Number of the last row that holds its visit data; the row cut after a failure and the
    // current row at the end both depend on it.
    int filled = 0;
    try {
        auto gateway = platform::automation::createObject(u"Quillet.SQLExcute");
        const RecordsetPtr rs = recordsetOf(gateway->call(u"ExecuteProcedure", QueryCall()));
        const bool gp = glbPublic::gGeneralPracticeMode;
        const qint64 count = rs->isOpen() ? rs->recordCount() : 0;
        g.setRows(int(count) + 1);  // cut back to the lines filled when a line fails
        // Runs while an exception leaves the try block, so the grid is already cut when the catch
        // reports the error. If 50 rows were expected and the 21st record fails, filled is 20 and
        // 21 rows remain, the header included.
        auto fail = qScopeGuard([&] { g.setRows(filled + 1); });
        const bool rows = count > 0;
        // Positions are looked up once, before the loop, and records are then read by index. A
        // missing field therefore stops the search before a row is filled.
        const auto field = [&](const char* name) {
            const QString n = QString::fromLatin1(name);
            const int i = rs->fieldIndex(n);
            if (i < 0)
                (void)rs->text(n);  // raises the missing-field error
            return i;
        };
        // -1 here means not looked up: an empty result needs no fields, and fzbz and xy are
        // required only in general practice mode.
        const int fDiag = rows ? field("Diagnosis") : -1, fDispose = rows ? field("Dispose") : -1,
                  fPatient = rows ? field("patient_id") : -1, fName = rows ? field("patient_name") : -1,
                  fOnset = rows ? field("visit_date") : -1, fVisited = rows ? field("visited_Date") : -1,
                  fRegist = rows ? field("Regist_NO") : -1, fMr = rows ? field("mr_id") : -1,
                  fDoctor = rows ? field("Doctor") : -1, fAdmitted = rows ? field("zyflag") : -1,
                  fFz = rows && gp ? field("fzbz") : -1, fXy = rows && gp ? field("xy") : -1;
        for (; rows && !rs->eof(); rs->moveNext()) {
            const int r = filled + 1;
            g.setTextMatrix(r, 0, QString::number(r));
            g.setTextMatrix(r, 10, rs->text(fDiag));
            g.setTextMatrix(r, 11, rs->text(fDispose));
            const QString patientId = rs->text(fPatient);
            g.setTextMatrix(r, 17, patientId);
            g.setTextMatrix(r, 2, rs->text(fName));
            g.setTextMatrix(r, 9, rs->text(fOnset));
            g.setTextMatrix(r, 1, rs->text(fVisited));
            g.setTextMatrix(r, 15, rs->text(fRegist));
            g.setTextMatrix(r, 18, rs->text(fMr));
            g.setTextMatrix(r, 19, rs->text(fDoctor));
            g.setTextMatrix(r, 20, rt::Trim(rs->text(fAdmitted)) == u"1" ? QStringLiteral("√") : QString());
            if (gp) {
                // An fzbz of 0 ticks 初 and any other number ticks 复, so a row carries exactly one
                // of the two marks.
                const bool first = rt::Val(rs->text(fFz)) == 0;
                g.setTextMatrix(r, 12, first ? QStringLiteral("√") : QString());
                g.setTextMatrix(r, 13, first ? QString() : QStringLiteral("√"));
                g.setTextMatrix(r, 21, rt::Trim(rs->text(fXy)));
            }
            // Counted before the patient lookup, so if that lookup fails the row stays with its
            // visit data.
            filled = r;
            FillPatientDetails(patientId, r);
        }
        fail.dismiss();
        if (filled > 0)
            g.setRow(filled);  // the last line is the current one, as after filling line by line
        if (count == 0)  // the pointer comes back after the box
            seams::messageBox(this, seams::Icon::Information, QStringLiteral("提示"), QStringLiteral("没有已诊病人数据！"));
    } catch (...) {
        // Restored before the report, which would otherwise run under the hourglass.
        hourglass.restore();
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// Fills columns 3 to 8 of a row that must already exist. When no patient is found the cells stay
// as they are. A null recordset is treated as a failure and thrown, which ends the filling in
// CmdQuery_Click, where it is reported.
void frmVisited::FillPatientDetails(const QString& patientId, int row)
{
    auto& g = *vsFa;
    const bool oneCard = glbPublic::gOneCardMode != 0;
    RecordsetPtr rs;
    if (oneCard) {
        // A patient id that is not a number has no one-card patient.
        if (!rt::IsNumeric(rt::Trim(patientId)))
            return;
        // The id is compared in its plain number form, so "00123" and "123" find the same patient.
        rs = Common::SelectOutpPatients(QStringLiteral("personno=") + textLiteral(personNo(patientId)));
    } else {
        rs = glbPublic::SelectPatientMasters(QStringLiteral("patient_id=") + textLiteral(patientId));
    }
    if (!rs)
        throw platform::automation::Error(0, kSource, QStringLiteral("病人资料读取失败"));
    if (!rs->isOpen() || rs->eof())
        return;
    const auto text = [&](QStringView f) { return rt::Trim(rs->text(f)); };
    g.setTextMatrix(row, 3, text(u"Sex"));
    // One-card records give a birthday from which the age is worked out; the other patient records
    // store the age itself. The address and phone fields also have different names in the two
    // sources, but land in the same columns.
    if (oneCard) {
        const QDateTime birth = rt::fromSqlText(rt::Trim(rs->text(u"BirthDay")));
        g.setTextMatrix(row, 4, Common::GetAgeYears(birth));  // an unusable birthday: "0", reported
        g.setTextMatrix(row, 5, text(u"Occupation"));
        g.setTextMatrix(row, 6, text(u"Address"));
        g.setTextMatrix(row, 7, text(u"Phone"));
        g.setTextMatrix(row, 8, text(u"Telephone"));
    } else {
        g.setTextMatrix(row, 4, text(u"Age"));
        g.setTextMatrix(row, 5, text(u"Occupation"));
        g.setTextMatrix(row, 6, text(u"home_address"));
        g.setTextMatrix(row, 7, text(u"home_phone"));
        g.setTextMatrix(row, 8, text(u"unit_phone"));
    }
}

// Turns the typed input code into a doctor's name: one match is taken, several open a list, and
// none empties the box. True lets the user leave the box. mDoctorName holds the last accepted
// name, so an unchanged box is not looked up again.
bool frmVisited::TxtDoctor_Validate()
{
    if (TxtDoctor->text() == mDoctorName)
        return true;
    RecordsetPtr rs;
    // A lookup that throws leaves this true, so the error is reported and the user is not held in
    // the box.
    bool keep = true;
    try {
        auto staffs = platform::automation::createObject(u"Quillet.Staffs");
        rs = recordsetOf(staffs->call(u"FindOutpDoctorByInputcode", rt::Trim(TxtDoctor->text())));
        const qint64 n = rs->isOpen() ? rs->recordCount() : 0;
        if (n == 0) {
            TxtDoctor->clear();
            keep = false;
        } else if (n == 1) {
            mDoctorName = rs->text(QStringLiteral("Name"));
            TxtDoctor->setText(mDoctorName);
        } else {
            frmSelDoctor pick(this);
            pick.AddItems(*rs);
            const QPoint origin = mapToGlobal(QPoint(0, 0));
            const QPoint box = TxtDoctor->mapTo(this, QPoint(0, 0));
            // The list opens 1000 twips to the left of the box, but not left of screen position 0,
            // and two box heights below its top: 48 pixels for a box 24 high.
            const int left = std::max(0, origin.x() + box.x() - desk::twipsToPixelsX(1000, this));
            pick.move(left, origin.y() + box.y() + 2 * TxtDoctor->height());
            seams::showModal(&pick);
            if (pick.OK) {
                mDoctorName = pick.staffName;
                TxtDoctor->setText(mDoctorName);
            } else {
                // Forgetting the accepted name makes sure that text still in the box is looked up
                // again at the next attempt to leave.
                mDoctorName.clear();
                keep = false;
            }
        }
        if (rs->isOpen())
            rs->close();
    } catch (...) {
        if (rs && rs->isOpen())
            rs->close();
        glbPublic::ReportError(glbPublic::CaughtError());
    }
    return keep;
}

void frmVisited::vsFa_MouseDown(int button, int, int x, int y)
{
    // Other buttons do nothing here. The tool chosen in the menu later acts on the grid's current
    // row, not on the mouse position.
    if (button == 2)
        Queue::PopupOnLine(*vsFa, *actbar, QStringLiteral("tbPopMenu"), x, y);
}

void frmVisited::actbar_ToolClick(const QString& name)
{
    const int r = vsFa->row();
    // Row 0 is the header and no record, so a tool chosen there does nothing.
    if (r < 1 || r >= vsFa->rows())
        return;
    // Non-const copies, because GetVisitPatient takes QString references; whatever it writes to
    // them does not reach the grid.
    QString registNo = vsFa->textMatrix(r, 15);
    QString patientId = vsFa->textMatrix(r, 17);
    QString mrId = vsFa->textMatrix(r, 18);
    if (name.compare(u"tbMedRec", Qt::CaseInsensitive) == 0) {
        if (registNo.isEmpty())
            return;
        Queue::OpenModal(QStringLiteral("frmMRShow"), [&](QWidget* w) {
            QMetaObject::invokeMethod(w, "GetVisitPatient", Q_ARG(QString&, patientId), Q_ARG(QString&, registNo),
                                      Q_ARG(QString&, mrId));
        });
    } else if (name.compare(u"tbPresc", Qt::CaseInsensitive) == 0) {
        // A row without a registration number has no prescriptions to look up, so the window is
        // not opened.
        if (rt::Trim(registNo).isEmpty())
            return;
        frmCFShow show(this);
        show.ShowMulitPresc(registNo);
        seams::showModal(&show);
    } else if (name.compare(u"tbClinic", Qt::CaseInsensitive) == 0) {
        frmHisClinic clinic(this);
        // Has to be set before showModal, which returns only after the window has closed.
        clinic.PatID = patientId;
        seams::showModal(&clinic);
    }
}

// ---- register and export ----

QString frmVisited::RegisterPageHead() const
{
    // The range and the doctor are taken from the query boxes as they stand when the register is
    // printed.
    QString head = QStringLiteral("日期:") + dtStart->value().date().toString(QStringLiteral("yyyy年MM月dd日")) +
                   QStringLiteral(" 到 ") + dtEnd->value().date().toString(QStringLiteral("yyyy年MM月dd日"));
    const QString doctor = rt::Trim(TxtDoctor->text());
    // A blank doctor box leaves the whole doctor part out, caption and spacing included.
    if (!doctor.isEmpty())
        head += QString(10, u' ') + QStringLiteral("医生：") + doctor;
    return head;
}

// Gives one list of 13 cells per grid row, in the order of the 13 widths and headings in
// PrintVisitRegister. A change to one needs the same change in the other two.
std::vector<QStringList> frmVisited::RegisterBody() const
{
    const auto& g = *vsFa;
    std::vector<QStringList> body;
    for (int r = 1; r < g.rows(); ++r) {
        const auto cell = [&](int c) { return rt::Trim(g.textMatrix(r, c)); };
        const QString mobile = cell(8);
        // The name is cut to 8 characters. The contact cell takes the number in column 8 and falls
        // back to column 7 when that is blank.
        body.push_back({Queue::DateText(cell(1), QStringLiteral("yyyy-MM-dd")), cell(2).left(8), cell(3), cell(4),
                        cell(5), cell(6), mobile.isEmpty() ? cell(7) : mobile,
                        Queue::DateText(g.textMatrix(r, 9), QStringLiteral("yyyy-MM-dd")), cell(10), cell(11),
                        cell(12), cell(13), cell(14)});
    }
    return body;
}

void frmVisited::PrintVisitRegister()
{
    // Only the header is there, so there is nothing to print and no preview opens.
    if (vsFa->rows() < 2)
        return;
    seams::OverrideCursor hourglass;
    try {
        const std::vector<QStringList> body = RegisterBody();
        frmPrintPre preview(this);
        preview.PageHead = RegisterPageHead();
        preview.NoFooter = true;
        platform::printing::Document& vs = preview.vsPrint();
        vs.setPaperSize(9);
        vs.setOrientation(platform::printing::Orientation::Landscape);
        vs.setMarginLeft(1000);
        vs.setMarginTop(1200);
        vs.setMarginRight(300);
        vs.setMarginBottom(800);
        vs.setPageHeader(QStringLiteral("|") + QStringLiteral("门诊病人登记簿") + QStringLiteral("\r\n"));
        platform::printing::FontStyle headerFont;
        headerFont.name = QStringLiteral("宋体");
        headerFont.size = 14;
        headerFont.bold = true;
        // The page header and its font are set before the document starts; the font for the table
        // follows after startDoc().
        vs.setHeaderFont(headerFont);
        vs.startDoc();
        platform::printing::FontStyle bodyFont;
        bodyFont.name = QStringLiteral("宋体");
        bodyFont.size = 9;
        bodyFont.charset = 134;
        vs.setFont(bodyFont);
        vs.startTable();
        // The 13 widths add up to 10.6 inches; widening one column takes room from the others on
        // the landscape page.
        vs.addTable(QStringLiteral("0.8in|1.20in|0.4in|0.4in|0.6in|1.5in|1.0in|0.8in|1.1in|1.9in|0.30in|0.30in|0.30in"),
                    QStringLiteral("就诊日期|姓名|性别|年龄|职业|现住址及工作单位|联系方式|发病日期|初步诊断|治疗与处理|"
                                   "初诊|复诊|传染病标识"),
                    body);
        const int last = int(body.size());
        // Heights are given in twips, 1440 to the inch: 648 for the heading in row 0 and 288 for
        // the patient rows from 1 to last, across columns 0 to 12.
        vs.setTableCell(platform::printing::TableSetting::RowHeight, 0, 0, 0, 12, 0.45 * 1440);
        vs.setTableCell(platform::printing::TableSetting::RowHeight, 1, 0, last, 12, 0.20 * 1440);
        vs.endTable();
        vs.endDoc();
        seams::showModal(&preview);  // the pointer comes back when the preview closes
    } catch (...) {
        // Ends the hourglass early on failure, so it does not last until the error has been
        // reported.
        hourglass.restore();
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void frmVisited::CmdPrint_Click() { PrintVisitRegister(); }

// A failure is read from result.error and reported here, and the result is still returned so that
// a caller can look at it too.
platform::spreadsheet::ExportResult frmVisited::ExportGrid()
{
    seams::OverrideCursor hourglass;
    platform::spreadsheet::GridPlacement placement;
    placement.fitColumns = 11;  // A to K
    platform::spreadsheet::ExportResult result =
        platform::spreadsheet::exportGrid(*vsFa, QStringLiteral("已诊病人"), placement);
    // Restored by hand, because the end of the function would come only after the error report.
    hourglass.restore();
    if (!result.error.isEmpty())
        glbPublic::ReportError(glbPublic::ErrorRecord(0, kSource, result.error));
    return result;
}

void frmVisited::CmdExport_Click() { ExportGrid(); }

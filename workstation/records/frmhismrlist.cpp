/*
 * Lists the stored outpatient records of one patient in a grid, and either hands the chosen
 * record's id to a take-over handler or opens the record in a separate view. The grid rows double
 * as keys: the record id, patient id and visit number read back from a row select the record to
 * show. The view turns these three into a query condition, fills its sections from the first row
 * returned and writes the id it showed back through its argument. Errors thrown while loading are
 * caught and reported here, so callers see no exception.
 */
#include "workstation/records/frmhismrlist.h"

#include "platform/data/connection.h"
#include "platform/desktop/datepicker.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/twips.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"
#include "workstation/core/gateway.h"
#include "workstation/shell/forms.h"
#include "workstation/core/globals.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/helpers.h"
#include "workstation/records/recordfields.h"
#include "workstation/records/recordforms.h"
#include "workstation/records/recordssql.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace Records {

using platform::desktop::Grid;
using platform::runtime::Trim;

namespace {

// A stored time as its date, "YYYY-MM-DD"; other text as it stands.
QString dateText(const QString& stored)
{
    const QDateTime when = platform::runtime::fromSqlText(stored);
    return when.isValid() ? when.toString(QStringLiteral("yyyy-MM-dd")) : stored;
}

// Midnight of the current local date, so the pickers get no time of day.
QDateTime today() { return QDateTime(QDate::currentDate(), QTime(0, 0)); }

}  // namespace

// ---- the past-record list ---------------------------------------------------------------------

FrmHisMrListDialog::FrmHisMrListDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmHisMrList"));
    setWindowTitle(QStringLiteral("历史病历"));
    vsFm = new Grid(this);
    vsFm->setObjectName(QStringLiteral("vsFm"));
    placeTwips(vsFm, 60, 60, 6600, 4000);
    CmdUse = new QPushButton(QStringLiteral("复用病历"), this);
    CmdView = new QPushButton(QStringLiteral("查看病历"), this);
    cmdExit = new QPushButton(QStringLiteral("退出"), this);
    int left = 1800;
    // Each button is 1100 twips wide and the step is 1300, which leaves gaps of 200: the left
    // edges are 1800, 3100 and 4400.
    for (QPushButton* b : {CmdUse, CmdView, cmdExit}) {
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // press one of them.
        b->setAutoDefault(false);
        placeTwips(b, left, 4200, 1100, 375);
        left += 1300;
    }
    resize(platform::desktop::twipsToPixelsX(6720, this), platform::desktop::twipsToPixelsY(4700, this));
    InitRecordGrid();
    connect(CmdUse, &QPushButton::clicked, this, &FrmHisMrListDialog::CmdUse_Click);
    connect(CmdView, &QPushButton::clicked, this, &FrmHisMrListDialog::CmdView_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(vsFm, &Grid::dblClick, this, &FrmHisMrListDialog::vsFm_DblClick);
}

// Cuts the grid back to its header row, so rows() > 1 means that there is data.
void FrmHisMrListDialog::InitRecordGrid()
{
    vsFm->setFixedRows(1);
    vsFm->setFixedCols(1);
    vsFm->setEditable(Grid::Editable::None);
    // The seven captions set columns 0 to 6. The other methods address cells by these numbers, so
    // a column moved here has to move in them too.
    vsFm->setFormatString(QStringLiteral("ID|<诊断日期|<诊断|<书写医生|病人姓名|patientID|就诊号"));
    vsFm->setRows(1);
    vsFm->setColWidth(1, 1200);
    vsFm->setColWidth(2, 3000);
    vsFm->setColWidth(4, 2000);
    // Hidden from the user, but columns 5 and 6 are read back by vsFm_DblClick to find the record.
    for (int c : {4, 5, 6})
        vsFm->setColHidden(c, true);
}

// Appends below the rows already in the grid and does not clear them; before loading a second
// patient, InitRecordGrid must run.
void FrmHisMrListDialog::GetPatMrList(const QString& patientId)
{
    try {
        const auto connection = fennrow_core::RequireConnection();
        const auto rs = RecordsSql::recordsOfPatient(*connection, patientId);
        for (; rs->isOpen() && !rs->eof(); rs->moveNext()) {
            // The old row count is the index of the new row: with the header alone it is 1, so the
            // first record lands in row 1.
            const int r = vsFm->rows();
            vsFm->setRows(r + 1);
            vsFm->setTextMatrix(r, 0, fieldText(*rs, "mr_id", true));
            vsFm->setTextMatrix(r, 1, dateText(fieldText(*rs, "enter_time", true)));
            vsFm->setTextMatrix(r, 2, fieldText(*rs, "Diagnosis", true));
            vsFm->setTextMatrix(r, 3, fieldText(*rs, "Doctor", true));
            vsFm->setTextMatrix(r, 5, fieldText(*rs, "patient_id", true));
            vsFm->setTextMatrix(r, 6, fieldText(*rs, "Regist_NO", true));
        }
        rs->close();
        // Selects the first record, so the buttons have a current row without a click in the grid.
        if (vsFm->rows() > 1)
            vsFm->setRow(1);
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// Row 0 is the header and never counts as a record, even when it is the current row.
bool FrmHisMrListDialog::hasCurrentRecord() const { return vsFm->rows() > 1 && vsFm->row() >= 1; }

// The chosen record itself is copied, found by its id.
void FrmHisMrListDialog::CmdUse_Click()
{
    if (!hasCurrentRecord())
        return;
    bool ok = false;
    // Text that is not a 32-bit integer, an empty cell included, ends the click without any
    // action.
    const qint32 mrId = Trim(vsFm->textMatrix(vsFm->row(), 0)).toInt(&ok);
    if (!ok)
        return;
    // takeOverRecord() answers a callable that may be unset; calling an empty one would throw, so
    // it is tested first and the list stays open.
    if (!takeOverRecord()) {
        platform::seams::msgBox(this, Forms::notInstalledText(), platform::seams::vbExclamation);
        return;
    }
    try {
        takeOverRecord()(mrId);
    } catch (...) {
        // After a failed take-over the list stays open for another choice; accept() is reached
        // when the handler returned normally.
        glbPublic::ReportError(glbPublic::CaughtError());
        return;
    }
    accept();
}

void FrmHisMrListDialog::CmdView_Click() { vsFm_DblClick(); }

// Serves both the double click and the view button.
void FrmHisMrListDialog::vsFm_DblClick()
{
    if (!hasCurrentRecord())
        return;
    const int r = vsFm->row();
    // Local copies, because GetVisitPatient takes non-const references and overwrites the record
    // id.
    QString patientId = Trim(vsFm->textMatrix(r, 5)), registNo = Trim(vsFm->textMatrix(r, 6)),
            mrId = Trim(vsFm->textMatrix(r, 0));
    frmMRShow view(this);
    view.GetVisitPatient(patientId, registNo, mrId);
    platform::seams::showModal(&view);
    // The list closes together with the view, with the same Accepted result as after a take-over,
    // so the result code alone does not tell the two apart.
    accept();
}

// ---- the record view --------------------------------------------------------------------------

frmMRShow::frmMRShow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMRShow"));
    setWindowTitle(QStringLiteral("门诊病历"));
    auto* frame = new QGroupBox(QStringLiteral("病历内容:"), this);
    placeTwips(frame, 60, 60, 11000, 7200);
    auto label = [frame](const QString& text, int left, int top) {
        auto* l = new QLabel(text, frame);
        // The caption is 300 high and set 40 lower than its box, which centres it on a box of 375:
        // the middles are at top + 190 and about top + 187.
        placeTwips(l, left, top + 40, 1080, 300);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    };
    auto memo = [&](const char* name, const QString& caption, int left, int top, int width, int height) {
        // A caption starts 1100 left of its box and is 1080 wide. For a box at 1530 it runs from
        // 430 to 1510, which leaves a gap of 20.
        label(caption, left - 1100, top);
        auto* b = new QPlainTextEdit(frame);
        b->setObjectName(QLatin1String(name));
        b->setReadOnly(true);
        placeTwips(b, left, top, width, height);
        return b;
    };
    auto line = [&](const char* name, const QString& caption, int left, int top, int width) {
        label(caption, left - 1100, top);
        auto* b = new QLineEdit(frame);
        b->setObjectName(QLatin1String(name));
        b->setReadOnly(true);
        placeTwips(b, left, top, width, 375);
        return b;
    };
    txtPatientTalk = memo("txtPatientTalk", QStringLiteral("【病人主诉】"), 1530, 240, 6300, 800);
    label(QStringLiteral("【发病日期】"), 8000, 240);
    DtFbrq = new platform::desktop::DatePicker(frame);
    DtFbrq->setObjectName(QStringLiteral("DtFbrq"));
    placeTwips(DtFbrq, 9400, 240, 1500, 375);
    txtJws = memo("txtJws", QStringLiteral("【既往史】"), 1530, 1100, 5400, 375);
    TxtHys = memo("TxtHys", QStringLiteral("【婚育史】"), 8400, 1100, 2500, 375);
    TxtYjs = memo("TxtYjs", QStringLiteral("【月经史】"), 1530, 1540, 1900, 375);
    txtGmS = memo("txtGmS", QStringLiteral("【过敏史】"), 4900, 1540, 1700, 375);
    txtJzs = memo("txtJzs", QStringLiteral("【家族史】"), 8000, 1540, 900, 375);
    label(QStringLiteral("【婚姻】"), 8950, 1540);
    CobHy = new QComboBox(frame);
    CobHy->setObjectName(QStringLiteral("CobHy"));
    // clearSections relies on this: setEditText has no effect on a box that is not editable.
    CobHy->setEditable(true);
    CobHy->addItems(maritalStatuses());
    // Adding items to an empty combo box selects the first one; -1 leaves no status chosen.
    CobHy->setCurrentIndex(-1);
    placeTwips(CobHy, 10050, 1540, 850, 375);
    txtXbS = memo("txtXbS", QStringLiteral("【现病史】"), 1530, 1980, 3900, 870);
    txtExamSee = memo("txtExamSee", QStringLiteral("【查体】"), 6900, 1980, 4000, 870);
    txtExamResult = memo("txtExamResult", QStringLiteral("【辅助检查】"), 1530, 2920, 3900, 870);
    txtJY = memo("txtJY", QStringLiteral("【建议】"), 6900, 2920, 4000, 870);
    txtCnDiag = line("txtCnDiag", QStringLiteral("【中医诊断】"), 1530, 3860, 3000);
    txtDiagnosis = line("txtDiagnosis", QStringLiteral("【初步诊断】"), 1530, 4300, 2200);
    TxtDiag2 = line("TxtDiag2", QStringLiteral("【诊断2】"), 5100, 4300, 2200);
    txtDiag3 = line("txtDiag3", QStringLiteral("【诊断3】"), 8700, 4300, 2200);
    txtDispose = memo("txtDispose", QStringLiteral("【处理意见】"), 1530, 4740, 9370, 1300);
    txtMemo = memo("txtMemo", QStringLiteral("【备    注】"), 1530, 6100, 9370, 800);
    resize(platform::desktop::twipsToPixelsX(11200, this), platform::desktop::twipsToPixelsY(7400, this));
    DtFbrq->setValue(today());
}

// Brings the view back to its blank state, so nothing of a record shown earlier stays next to a
// failed or empty lookup.
void frmMRShow::clearSections()
{
    for (QPlainTextEdit* b : {txtPatientTalk, txtJws, TxtHys, TxtYjs, txtGmS, txtJzs, txtXbS, txtExamSee, txtExamResult,
                              txtJY, txtDispose, txtMemo})
        b->clear();
    // The same call that fills these boxes with a text and two codes, here with all three empty.
    for (QLineEdit* b : {txtCnDiag, txtDiagnosis, TxtDiag2, txtDiag3})
        setDiagnosis(b, {}, {}, {});
    CobHy->setCurrentIndex(-1);
    CobHy->setEditText(QString());
    DtFbrq->setValue(today());
}

void frmMRShow::GetVisitPatient(QString& patient_id, QString& regist_no, QString& mr_id)
{
    try {
        // The condition is SQL text: text values pass through EscapeQuotes and stand in quotes,
        // while the record id is parsed first and goes in as a plain number. Patient 12, visit 34
        // and record 7 give patient_id='12' and regist_no ='34' and mr_id=7.
        QString condition = QStringLiteral("  patient_id='") + glbPublic::EscapeQuotes(patient_id) +
                            QStringLiteral("' and regist_no ='") + glbPublic::EscapeQuotes(regist_no) + u'\'';
        if (Trim(mr_id) == u"0") {
            condition += QStringLiteral(" and doctor='") + glbPublic::EscapeQuotes(glbPublic::gUserName) + u'\'';
        } else {
            bool ok = false;
            const qint64 id = Trim(mr_id).toLongLong(&ok);
            // An empty mr_id ends here as well, since it does not parse as a number. The text is
            // kept in typed for the message because mr_id is overwritten before it is reported.
            if (!ok) {
                const QString typed = Trim(mr_id);
                mr_id = QStringLiteral("0");
                clearSections();
                glbPublic::ReportError(
                    glbPublic::ErrorRecord(13, Fennrow::programTitle(), QStringLiteral("病历号不是数字: ") + typed));
                return;
            }
            condition += QStringLiteral(" and mr_id=") + QString::number(id);
        }
        const auto rs = glbPublic::SelectOutpMedRecs(condition);
        // Set to "0" as soon as the query is back and to the real id after the sections are
        // filled, so an error in between still answers "0".
        mr_id = QStringLiteral("0");
        // Finding no record is not an error: the view goes blank without a message.
        if (!rs || !rs->isOpen() || rs->eof()) {
            clearSections();
            return;
        }
        auto s = [&](const char* name) { return fieldText(*rs, QLatin1String(name)); };
        auto t = [&](const char* name) { return fieldText(*rs, QLatin1String(name), true); };
        txtPatientTalk->setPlainText(s("patient_talk"));
        txtExamSee->setPlainText(s("Exam_See"));
        txtExamResult->setPlainText(s("Exam_Result"));
        setDiagnosis(txtDiagnosis, s("Diagnosis"), s("diagnosis_code"), s("Diagnosis_code2"));
        setDiagnosis(TxtDiag2, t("diagnos1"), t("Diag_Code1"), t("Diag_code2"));
        setDiagnosis(txtDiag3, t("Diagnos2"), t("Diag_codet1"), t("Diag_codeT2"));
        txtDispose->setPlainText(t("Dispose"));
        const QString onset = t("fbrq");
        // A record without an onset date shows today's date, so the picker alone does not prove
        // that a date was stored.
        DtFbrq->setValue(onset.isEmpty() ? today() : platform::runtime::CDate(onset));
        txtJws->setPlainText(s("Jws"));
        TxtHys->setPlainText(s("Hys"));
        TxtYjs->setPlainText(s("Yjs"));
        txtGmS->setPlainText(s("Gms"));
        txtJzs->setPlainText(s("Jzs"));
        setComboText(CobHy, s("Hunys"));
        txtXbS->setPlainText(s("Xbs"));
        txtJY->setPlainText(s("Jiany"));
        txtMemo->setPlainText(s("Memo"));
        setDiagnosis(txtCnDiag, s("cn_diag"), s("cn_diagcode"), {});
        mr_id = QString::number(rs->value(u"mr_id").toLongLong());
        rs->close();
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

}  // namespace Records

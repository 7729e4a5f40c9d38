/*
 * Moves a visit's medical record between the database and the consultation form, and keeps the
 * diagnosis grid, boxes and pick lists in step. Loading fills the form and sets the record id in
 * the shared state; saving checks the form, then adds a record when that id is below 1 or updates
 * the one it names. The copy methods fill the same boxes from an earlier record or a template but
 * leave the id alone. Diagnoses are checked through pickers as a box or grid cell is left, with
 * the codes kept in each box's tag and tooltip.
 */
#include "workstation/consultation/visit/recordtab.h"

#include "platform/automation/classstore.h"
#include "platform/automation/object.h"
#include "platform/desktop/datepicker.h"
#include "platform/desktop/focus.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/mygroupbox.h"
#include "platform/desktop/twips.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"
#include "workstation/core/rows.h"
#include "workstation/shell/forms.h"
#include "workstation/core/globals.h"
#include "workstation/core/helpers.h"
#include "workstation/shell/lookups.h"
#include "workstation/data/clsmedrec.h"
#include "workstation/shell/fillers.h"

#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QPushButton>

namespace seams = platform::seams;
namespace rt = platform::runtime;
using platform::data::Recordset;
using platform::data::RecordsetPtr;
using platform::desktop::ValidateOnLeave;

namespace Consultation {

namespace {

// Used for each text value joined into a where clause below; numeric ids are joined in without it.
QString esc(const QString& text) { return glbPublic::EscapeQuotes(text); }

// The name and code columns of the ten diagnosis slots.
struct SlotColumns {
    QString name, code;
};
// Slots 1 to 3 have irregular column names, the later ones follow a pattern: slot 4 gives diagnos3
// and diag_code3, slot 10 gives diagnos9 and diag_code9. Slot 3 must not use diag_code2, because
// that column holds the second code of slot 2. Loading depends on this mapping when it fills the
// grid.
SlotColumns slotColumns(int slot)
{
    switch (slot) {
    case 1: return {QStringLiteral("diagnosis"), QStringLiteral("diagnosis_code")};
    case 2: return {QStringLiteral("diagnos1"), QStringLiteral("diag_code1")};
    case 3: return {QStringLiteral("diagnos2"), QStringLiteral("diag_codet1")};
    default: return {QStringLiteral("diagnos%1").arg(slot - 1), QStringLiteral("diag_code%1").arg(slot - 1)};
    }
}

// The text of a combo box: the edit text, or the list item equal to it (added when the list
// lacks it, so that a stored value is shown and saved back as it was).
void setComboText(QComboBox* combo, const QString& text)
{
    if (combo->isEditable()) {
        combo->setEditText(text);
        return;
    }
    // An empty text that is not in the list leaves index at -1, which deselects the combo box
    // instead of adding a blank item.
    int index = combo->findText(text, Qt::MatchExactly);
    if (index < 0 && !text.isEmpty()) {
        combo->addItem(text);
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
}

// A box carries its first code in the tag and its second in the tooltip, and saving reads both
// back from there. Whoever changes a diagnosis text must therefore set the codes with it, or the
// old codes are saved beside the new name.
void setCodes(QWidget* box, const QString& tag, const QString& toolTip)
{
    setTag(box, tag);
    box->setToolTip(toolTip);
}

// Midnight of the current day, the onset date used when a record has none or the picker's value is
// invalid.
QDateTime today() { return QDateTime(QDate::currentDate(), QTime(0, 0)); }

}  // namespace

// Wires the form's own widgets to this class; the widgets stay members of the form, and this
// object holds references to it and its state. Both must therefore outlive the tab.
MedicalRecordTab::MedicalRecordTab(frmCF& cf) : cf_(cf), s_(cf.state())
{
    cmdAddMR_ = cf_.cmdAddMR;
    connect(cmdAddMR_, &QPushButton::clicked, this, &MedicalRecordTab::cmdAddMR_Click);
    connect(cf_.CmdXYZDAdd, &QPushButton::clicked, this, &MedicalRecordTab::CmdXYZDAdd_Click);
    connect(cf_.CmdXYZDDel, &QPushButton::clicked, this, &MedicalRecordTab::CmdXYZDDel_Click);
    cf_.vsXYZD->setEditable(true);
    connect(cf_.vsXYZD, &platform::desktop::Grid::beforeEdit, this, &MedicalRecordTab::vsXYZD_BeforeEdit);
    connect(cf_.vsXYZD, &platform::desktop::Grid::validateEdit, this, &MedicalRecordTab::vsXYZD_ValidateEdit);

    // The three western boxes share one pair of handlers. Each lambda captures its box by value,
    // since the loop variable is gone by the time the signal arrives.
    for (QLineEdit* box : {cf_.txtDiagnosis, cf_.TxtDiag2, cf_.txtDiag3}) {
        auto* leave = new ValidateOnLeave(box);
        connect(leave, &ValidateOnLeave::gotFocus, this, [this, box] { WesternDiagnosis_GotFocus(box); });
        connect(leave, &ValidateOnLeave::validate, this,
                [this, box](bool& cancel) { WesternDiagnosis_Validate(box, cancel); });
    }
    auto* cn = new ValidateOnLeave(cf_.txtCnDiag);
    connect(cn, &ValidateOnLeave::gotFocus, this, &MedicalRecordTab::txtCnDiag_GotFocus);
    connect(cn, &ValidateOnLeave::validate, this, &MedicalRecordTab::txtCnDiag_Validate);
    connect(cn, &ValidateOnLeave::lostFocus, this, &MedicalRecordTab::txtCnDiag_LostFocus);

    // The blood-pressure boxes take what the screen's numeric filter lets through.
    cf_.TxtGxy->installEventFilter(this);
    cf_.TxtDxy->installEventFilter(this);
}

// Returning true swallows the key, which happens when the form's KeyPress answers 0. Other events
// and other widgets pass through untouched.
bool MedicalRecordTab::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == cf_.TxtGxy || watched == cf_.TxtDxy)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Backspace is mapped to 8 by its key, whatever text the event carries, and a single
        // character gives its code, so "7" becomes 55. Keys with no text or several characters
        // give 0. Tab (9) and Enter (13) fail the next test and reach the box as usual, so moving
        // between fields still works.
        int ascii = key->key() == Qt::Key_Backspace ? 8 : (text.size() == 1 ? text.at(0).unicode() : 0);
        if (ascii == 8 || ascii >= 32)
            return cf_.KeyPress(ascii, static_cast<QLineEdit*>(watched)) == 0;
    }
    return false;
}

// ---- loading ------------------------------------------------------------------------------

void MedicalRecordTab::emptyRecord()
{
    // Shows the form as it is for a visit without a record. The grid is not touched here:
    // LoadMedicalRecord has already cut it to its header row, and the diagnosis lists built at the
    // end come out empty because of that.
    for (QLabel* l : {cf_.lblDiagnosis, cf_.lblMrNo})
        l->clear();
    setCodes(cf_.lblDiagnosis, {}, {});
    for (QLineEdit* e : {cf_.txtPatientTalk, cf_.txtExamSee, cf_.txtExamResult, cf_.txtDispose, cf_.txtJws, cf_.TxtHys,
                         cf_.TxtYjs, cf_.txtGmS, cf_.txtJzs, cf_.txtXbS, cf_.txtJY, cf_.txtMemo})
        e->clear();
    setComboText(cf_.CobHy, QString());
    for (QLineEdit* e : {cf_.txtDiagnosis, cf_.TxtDiag2, cf_.txtDiag3}) {
        setCodes(e, {}, {});
        e->clear();
    }
    cf_.txtCnDiag->clear();
    setTag(cf_.txtCnDiag, QString());
    cf_.CobDiagZL->setText(QString());
    cf_.CobDiagCF->setText(QString());
    cf_.DtFbrq->setValue(today());
    // No record: no blood pressure, a return visit.
    cf_.TxtGxy->clear();
    cf_.TxtDxy->clear();
    cf_.OptFz->setValue(true);
    BuildDiagnosisList();
    FillDiagnosisLists();
}

void MedicalRecordTab::LoadMedicalRecord()
{
    using rt::Trim;
    // No record id survives a failed load: a save then adds rather than rewriting the record
    // of the visit before.
    s_.mMrId = 0;
    // Remembers which registration the form's contents belong to. The save compares it with the
    // current registration before it trusts mMrId.
    recordRegistNo_ = Trim(s_.mRegistNo);
    // Without a registration number the query would find every record stored without one.
    RecordsetPtr rs;
    if (!Trim(s_.mRegistNo).isEmpty())
        rs = glbPublic::SelectOutpMedRecs(QStringLiteral("regist_no='") + esc(s_.mRegistNo) +
                                          QStringLiteral("' and Doctor='") + esc(Trim(glbPublic::gUserName)) +
                                          QStringLiteral("' order by visit_id desc"));
    // Row 0 is the header, so one row means no diagnoses. This comes before the empty check so
    // that the grid of the visit before is cleared on either path.
    cf_.vsXYZD->setRows(1);
    if (!rs || !rs->isOpen() || rs->eof()) {
        if (rs)
            rs->close();
        emptyRecord();
        return;
    }
    // The query sorts by visit_id downwards and the cursor is not moved, so these helpers read the
    // latest record this doctor wrote for the registration. The t helper trims, s keeps the stored
    // text as it is.
    auto stored = [&](const QString& field) { return rs->text(field); };
    auto s = [&](const char* field) { return stored(QString::fromLatin1(field)); };
    auto t = [&](const char* field) { return Trim(s(field)); };

    cf_.lblDiagnosis->setText(s("diagnosis"));
    setCodes(cf_.lblDiagnosis, s("diagnosis_code"), s("diagnosis_code2"));
    cf_.lblMrNo->setText(s("mr_id"));
    cf_.txtPatientTalk->setText(s("patient_talk"));
    cf_.txtExamSee->setText(s("exam_see"));
    cf_.txtExamResult->setText(s("exam_result"));
    setCodes(cf_.txtDiagnosis, t("diagnosis_code"), t("diagnosis_code2"));
    cf_.txtDiagnosis->setText(t("diagnosis"));
    setCodes(cf_.TxtDiag2, t("diag_code1"), t("diag_code2"));
    cf_.TxtDiag2->setText(t("diagnos1"));
    setCodes(cf_.txtDiag3, t("diag_codet1"), t("diag_codet2"));
    cf_.txtDiag3->setText(t("diagnos2"));
    cf_.txtDispose->setText(t("dispose"));

    // The column may arrive as a date or as text: a date is taken directly, text goes through
    // CDate. A blank or invalid value shows today.
    const QVariant onset = rs->value(u"fbrq");
    QDateTime onsetDate;
    if (!Trim(rs->text(u"fbrq")).isEmpty())
        onsetDate = onset.typeId() == QMetaType::QDateTime ? onset.toDateTime() : rt::CDate(Trim(onset.toString()));
    cf_.DtFbrq->setValue(onsetDate.isValid() ? onsetDate : today());

    // Slot 1 is always row 1; the filled later slots follow without gaps.
    auto* g = cf_.vsXYZD;
    // The header and row 1 exist even when the first diagnosis is blank, so the user has a row to
    // type in.
    g->setRows(2);
    g->setTextMatrix(1, 0, QStringLiteral("1"));
    g->setTextMatrix(1, 1, stored(slotColumns(1).name));
    g->setTextMatrix(1, 2, stored(slotColumns(1).code));
    // Rows are numbered by position, not by slot. With only slots 1 and 4 filled, slot 4 is shown
    // in row 2, and the next save writes it to slot 2. A slot with a code but no name is skipped.
    for (int slot = 2; slot <= 10; ++slot) {
        const SlotColumns c = slotColumns(slot);
        const QString name = Trim(stored(c.name));
        if (name.isEmpty())
            continue;
        const int row = g->rows();
        g->setRows(row + 1);
        g->setTextMatrix(row, 0, QString::number(row));
        g->setTextMatrix(row, 1, name);
        g->setTextMatrix(row, 2, Trim(stored(c.code)));
    }
    // Must follow the grid loop, as the list is read from the grid's rows.
    BuildDiagnosisList();
    FillDiagnosisLists();

    cf_.txtJws->setText(s("jws"));
    cf_.TxtHys->setText(s("hys"));
    cf_.TxtYjs->setText(s("yjs"));
    cf_.txtGmS->setText(s("gms"));
    cf_.txtJzs->setText(s("jzs"));
    setComboText(cf_.CobHy, s("hunys"));
    cf_.txtXbS->setText(s("xbs"));
    cf_.txtJY->setText(s("jiany"));
    cf_.txtMemo->setText(s("memo"));
    cf_.txtCnDiag->setText(s("cn_diag"));
    setTag(cf_.txtCnDiag, s("cn_diagcode"));

    // The blood pressure and the first or return visit of the record, not of the visit before.
    const QString xy = s("xy");
    // "120/80" has its slash at 3, so the boxes get "120" and "80". A value without a slash goes
    // whole into the first box and leaves the second empty.
    const qsizetype slash = xy.indexOf(u'/');
    cf_.TxtGxy->setText(slash < 0 ? xy : xy.left(slash));
    cf_.TxtDxy->setText(slash < 0 ? QString() : xy.mid(slash + 1));
    if (t("fzbz") == u"0")
        cf_.OptCz->setValue(true);
    else
        cf_.OptFz->setValue(true);

    // Set last, so an exception while the fields are read leaves the id at 0.
    s_.mMrId = rt::CLng(rs->value(u"mr_id"));
    rs->close();
}

// ---- diagnosis lists ------------------------------------------------------------------------

void MedicalRecordTab::BuildDiagnosisList()
{
    // Entry r - 1 mirrors grid row r, blanks included, so positions match the grid. With just the
    // header row the list still holds one empty entry, which FillDiagnosisLists skips.
    QStringList list{QString()};
    for (int r = 1; r < cf_.vsXYZD->rows(); ++r) {
        if (list.size() < r)
            list.append(QString());
        list[r - 1] = cf_.vsXYZD->cols() > 1 ? cf_.vsXYZD->textMatrix(r, 1) : QString();
    }
    s_.mDiagnosisList = list;
}

// Offers the non-blank diagnoses of mDiagnosisList in all three pick lists. It reads the shared
// list and not the grid, so BuildDiagnosisList has to run first after a grid change.
void MedicalRecordTab::FillDiagnosisLists()
{
    cf_.CobDiag1->clear();
    cf_.CobDiagZL->Clear();
    cf_.CobDiagCF->Clear();
    for (const QString& entry : s_.mDiagnosisList) {
        if (rt::Trim(entry).isEmpty())
            continue;
        cf_.CobDiagCF->AddList(entry);
        cf_.CobDiag1->addItem(entry);
        cf_.CobDiagZL->AddList(entry);
    }
}

// ---- saving ---------------------------------------------------------------------------------

void MedicalRecordTab::cmdAddMR_Click()
{
    using rt::Trim;
    if (saving_)
        return;
    // A click that arrives while a save is under way, for instance from a message box it shows, is
    // ignored. The guard resets the flag on each way out, early returns and exceptions included;
    // otherwise one refused save would block all later ones.
    saving_ = true;
    const auto done = qScopeGuard([this] { saving_ = false; });
    // Shows the reason and, if given a widget, puts the focus on it. It returns nothing, which
    // lets each check below refuse and leave in one statement.
    auto refuse = [this](const char* text, QWidget* focus = nullptr) {
        seams::msgBox(&cf_, QString::fromUtf8(text), seams::vbOKOnly);
        if (focus)
            focus->setFocus();
    };
    try {
        auto* g = cf_.vsXYZD;
        // Blood pressure is optional but goes in as a pair: both boxes blank is accepted, one
        // alone is refused with the focus on the missing one.
        const bool systolic = !Trim(cf_.TxtGxy->text()).isEmpty(), diastolic = !Trim(cf_.TxtDxy->text()).isEmpty();
        if (cf_.lblPatientId->text().isEmpty() || !cf_.VisitOpen())
            return refuse("请选择病人，或者刷卡！");
        if ((systolic || diastolic) && !systolic)
            return refuse("请填写收缩压值！", cf_.TxtGxy);
        if ((systolic || diastolic) && !diastolic)
            return refuse("请填写舒张压值！", cf_.TxtDxy);
        if (g->rows() <= 1)
            return refuse("请至少填写一个西医诊断！");
        if (Trim(g->textMatrix(1, 1)).isEmpty())
            return refuse("请填写初步诊断！");

        // Runs from the bottom because removing a row moves the later ones up. With "A", "", "B"
        // in rows 1 to 3, row 3 is kept, row 2 goes and "B" becomes row 2; an upward count would
        // step over the row that moved. Row 1 has already been checked.
        for (int r = g->rows() - 1; r >= 2; --r)
            if (Trim(g->textMatrix(r, 1)).isEmpty())
                g->removeItem(r);

        // Both values are present or both absent by now, so this gives "120/80" or an empty text,
        // the form that loading splits again.
        const QString xy = systolic || diastolic ? cf_.TxtGxy->text() + u'/' + cf_.TxtDxy->text() : QString();
        const QString fzbz = cf_.OptFz->value() ? QStringLiteral("1") : QStringLiteral("0");
        const QDateTime onset = cf_.DtFbrq->value().isValid() ? cf_.DtFbrq->value() : today();
        const QString fbrq = rt::toSqlText(onset);

        // The slots follow the grid; past its last row slots 2 and 3 keep the boxes' diagnoses
        // and the later ones are emptied.
        QList<DiagnosisSlot> slotList;
        // Each entry is code first, then name, while the grid has the name in column 1 and the
        // code in column 2. One grid row gives one entry, and the two tests below then add
        // TxtDiag2 and txtDiag3. Two rows give two entries, and only txtDiag3 is added. Their
        // order matters, since an entry's position is its slot.
        for (int r = 1; r < g->rows(); ++r)
            slotList.append({Trim(g->textMatrix(r, 2)), Trim(g->textMatrix(r, 1))});
        if (slotList.size() < 2)
            slotList.append({Trim(Tag(cf_.TxtDiag2)), Trim(cf_.TxtDiag2->text())});
        if (slotList.size() < 3)
            slotList.append({Trim(Tag(cf_.txtDiag3)), Trim(cf_.txtDiag3->text())});

        const QString dept = Trim(glbPublic::gUserDeptCode), doctor = Trim(glbPublic::gUserName);
        const QString talk = Trim(cf_.txtPatientTalk->text()), see = Trim(cf_.txtExamSee->text()),
                      result = Trim(cf_.txtExamResult->text());
        // The first three diagnoses travel twice: here from the boxes with both codes, and in
        // slotList with one code, as a grid row has no column for the second.
        const QString d1Code = Trim(Tag(cf_.txtDiagnosis)), d1Code2 = Trim(cf_.txtDiagnosis->toolTip()),
                      d1 = Trim(cf_.txtDiagnosis->text());
        const QString d2Code = Trim(Tag(cf_.TxtDiag2)), d2Code2 = Trim(cf_.TxtDiag2->toolTip()),
                      d2 = Trim(cf_.TxtDiag2->text());
        const QString d3Code = Trim(Tag(cf_.txtDiag3)), d3Code2 = Trim(cf_.txtDiag3->toolTip()),
                      d3 = Trim(cf_.txtDiag3->text());
        const QString dispose = Trim(cf_.txtDispose->text());
        // A record loaded for another visit (the tab kept a copy while the card look-up
        // opened this one) is not this visit's: the save adds this visit's own.
        if (s_.mMrId >= 1 && !recordRegistNo_.isEmpty() && recordRegistNo_ != Trim(s_.mRegistNo))
            s_.mMrId = 0;
        clsMedrec writer;
        if (s_.mMrId < 1) {
            const qint32 id = writer.AddMr(
                Trim(s_.mPatientId), Trim(s_.mRegistNo), dept, doctor, talk, see, result, d1Code, d1Code2, d1, d2Code,
                d2Code2, d2, d3Code, d3Code2, d3, QString(), dispose, Trim(cf_.txtMemo->text()), fbrq, cf_.txtJws->text(),
                cf_.TxtHys->text(), cf_.TxtYjs->text(), cf_.txtGmS->text(), cf_.txtJzs->text(), cf_.CobHy->currentText(),
                cf_.txtXbS->text(), cf_.txtJY->text(), cf_.txtCnDiag->text(), Tag(cf_.txtCnDiag), xy, fzbz, slotList);
            if (id == 0)
                return;  // reported by the writer
            // Keeping the new id makes the next save of this visit an update instead of a second
            // record. The registration is noted with it so that the check above accepts the id.
            s_.mMrId = id;
            recordRegistNo_ = Trim(s_.mRegistNo);
            s_.mRecordDate = QDateTime::currentDateTime();
        } else {
            // The record is found by its id alone: unlike AddMr, this call passes no patient or
            // registration number. That is why an id left from another visit has to be dropped
            // beforehand.
            const qint32 changed = writer.UpdateMr(
                s_.mMrId, dept, doctor, talk, see, result, d1Code, d1Code2, d1, d2Code, d2Code2, d2, d3Code, d3Code2, d3,
                QString(), dispose, cf_.txtMemo->text(), fbrq, cf_.txtJws->text(), cf_.TxtHys->text(),
                cf_.TxtYjs->text(), cf_.txtGmS->text(), cf_.txtJzs->text(), cf_.CobHy->currentText(), cf_.txtXbS->text(),
                cf_.txtJY->text(), cf_.txtCnDiag->text(), Tag(cf_.txtCnDiag), xy, fzbz, slotList);
            // No changed row means nothing was stored, so the lists and the template flag stay as
            // they were and no success message appears.
            if (changed == 0)
                return refuse("病历没有保存！");
        }
        if (!Trim(g->textMatrix(1, 1)).isEmpty())
            cf_.lblDiagnosis->setText(g->textMatrix(1, 1));
        // The grid may have lost blank rows or gained edits since the last build, so the pick
        // lists are renewed from what was saved.
        BuildDiagnosisList();
        FillDiagnosisLists();
        seams::msgBox(&cf_, QStringLiteral("添加病例门诊成功！"), seams::vbOKOnly);
        s_.mFromTemplate = false;
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// ---- the diagnosis grid ---------------------------------------------------------------------

void MedicalRecordTab::CmdXYZDAdd_Click()
{
    auto* g = cf_.vsXYZD;
    // rows() counts the header, so 11 rows are ten diagnoses, one for each slot of a record. An
    // eleventh would have no column to go to.
    if (g->rows() - 1 >= 10) {
        seams::msgBox(&cf_, QStringLiteral("超过10条西医诊断限制！"), seams::vbOKOnly);
        return;
    }
    g->setRows(g->rows() + 1);
}

void MedicalRecordTab::CmdXYZDDel_Click()
{
    auto* g = cf_.vsXYZD;
    // Takes off the last row whichever one is selected, and stops at row 1 so that the initial
    // diagnosis keeps its place.
    if (g->rows() - 1 >= 2)
        g->setRows(g->rows() - 1);
}

void MedicalRecordTab::vsXYZD_BeforeEdit(int, int, bool&) {}

// Only the name column is looked up. The picker's choice replaces name and code together, so the
// two stay a pair.
void MedicalRecordTab::vsXYZD_ValidateEdit(int row, int col, bool& /*cancel*/)
{
    if (col != 1)
        return;
    try {
        auto* g = cf_.vsXYZD;
        const QString typed = g->editText();
        if (rt::Trim(typed).isEmpty())
            return;
        QVariant code1, code2, name;
        if (!glbPublic::PickDiagnosisICD10(typed, code1, code2, name))
            return;  // the typed text stays, the code as it was
        g->setTextMatrix(row, 0, QString::number(row));
        g->setTextMatrix(row, 1, name.toString());
        g->setTextMatrix(row, 2, code1.toString());
        // The editor is still open at this point, so it is given the picked name as well and does
        // not go on holding the typed text.
        g->setEditText(name.toString());
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// ---- the diagnosis boxes --------------------------------------------------------------------

void MedicalRecordTab::WesternDiagnosis_GotFocus(QLineEdit* box) { s_.mFocusText = box->text(); }

// Decides on leaving a box whether its text stands. Blank text clears the codes; a picked
// diagnosis brings its name and both codes. Without a pick, the second and third box keep the
// focus, while the first accepts free text under the code "0000".
void MedicalRecordTab::WesternDiagnosis_Validate(QLineEdit* box, bool& cancel)
{
    try {
        const QString text = rt::Trim(box->text());
        if (text.isEmpty()) {
            setCodes(box, {}, {});
            s_.mFocusText.clear();
            return;
        }
        // Both conditions must hold to skip the picker: an unchanged text that fails
        // HasNonAlphanumeric is still looked up.
        if (text == s_.mFocusText && Common::HasNonAlphanumeric(text))
            return;
        QVariant code1, code2, name;
        if (glbPublic::PickDiagnosisICD10(text, code1, code2, name)) {
            box->setText(name.toString());
            setCodes(box, code1.toString(), code2.toString());
            // The picked name becomes the new reference text, so that leaving the box again
            // compares with it and not with what was typed.
            s_.mFocusText = box->text();
            return;
        }
        s_.mFocusText.clear();
        if (box != cf_.txtDiagnosis) {
            // Cancelling keeps the user in the box with the text selected, ready to be overtyped
            // or deleted; a blank box can be left.
            cancel = true;
            box->selectAll();
            return;
        }
        // A free initial diagnosis is taken as it stands.
        cf_.lblDiagnosis->setText(text);
        setTag(cf_.lblDiagnosis, QStringLiteral("0000"));
        setCodes(box, QStringLiteral("0000"), QStringLiteral("0000"));
    } catch (...) {
        // An error lets the focus go; otherwise a failing lookup could hold the user in the box.
        cancel = false;
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void MedicalRecordTab::txtCnDiag_GotFocus() { s_.mFocusText = cf_.txtCnDiag->text(); }

// mFocusText is shared by all diagnosis boxes, so the text of this one is dropped when it loses
// the focus.
void MedicalRecordTab::txtCnDiag_LostFocus() { s_.mFocusText.clear(); }

// Never cancels, so the box can be left even when nothing was picked; its text and codes then stay
// as they are. A pick stores the code in the tag and the main code in the tooltip.
void MedicalRecordTab::txtCnDiag_Validate(bool& /*cancel*/)
{
    try {
        auto* box = cf_.txtCnDiag;
        const QString text = rt::Trim(box->text());
        if (text.isEmpty()) {
            setCodes(box, {}, {});
            s_.mFocusText.clear();
            return;
        }
        if (text == s_.mFocusText || Common::HasNonAlphanumeric(text))
            return;
        QString code, mainCode, name;
        if (Common::PickCnDiagnosis(text, code, mainCode, name)) {
            box->setText(name);
            setCodes(box, code, mainCode);
            s_.mFocusText = box->text();
        }
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// ---- copies ---------------------------------------------------------------------------------

void MedicalRecordTab::copyRecord(const Recordset& rs, const QString& complaintColumn)
{
    // Fills the boxes only. The record id, grid, blood pressure, onset date and kind of visit stay
    // those of the current visit, so a later save does not write to the record copied from.
    auto s = [&](const char* field) { return rs.text(QString::fromLatin1(field)); };
    cf_.txtPatientTalk->setText(rs.text(complaintColumn));
    cf_.txtExamSee->setText(s("exam_see"));
    cf_.txtExamResult->setText(s("exam_result"));
    setCodes(cf_.txtDiagnosis, s("diagnosis_code"), s("diagnosis_code2"));
    cf_.txtDiagnosis->setText(s("diagnosis"));
    cf_.TxtDiag2->setText(s("diagnos1"));
    setCodes(cf_.TxtDiag2, s("diag_code1"), s("diag_code2"));
    cf_.txtDiag3->setText(s("diagnos2"));
    setCodes(cf_.txtDiag3, s("diag_codet1"), s("diag_codet2"));
    cf_.txtDispose->setText(s("dispose"));
    cf_.txtJws->setText(s("jws"));
    cf_.TxtHys->setText(s("hys"));
    cf_.TxtYjs->setText(s("yjs"));
    cf_.txtGmS->setText(s("gms"));
    cf_.txtJzs->setText(s("jzs"));
    setComboText(cf_.CobHy, s("hunys"));
    cf_.txtXbS->setText(s("xbs"));
    cf_.txtJY->setText(s("jiany"));
    cf_.txtMemo->setText(s("memo"));
    cf_.txtCnDiag->setText(s("cn_diag"));
    setTag(cf_.txtCnDiag, s("cn_diagcode"));
}

// The query comes in as a function so that it runs inside the try block, where its errors are
// reported and the recordset is closed. complaintColumn is a parameter because records and
// templates name that column differently.
void MedicalRecordTab::copyFrom(const std::function<RecordsetPtr()>& select, const QString& complaintColumn,
                                bool lastRow)
{
    RecordsetPtr rs;
    try {
        rs = select();
        // The flag goes up again only after the whole copy has succeeded, so an empty result or an
        // error during copying leaves it false. If the query itself throws, the flag keeps its
        // former value.
        s_.mFromTemplate = false;
        if (rs && rs->isOpen() && !rs->eof()) {
            if (lastRow)
                rs->moveLast();
            copyRecord(*rs, complaintColumn);
            s_.mFromTemplate = true;
        }
        if (rs)
            rs->close();
    } catch (...) {
        if (rs)
            rs->close();
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// Rows are sorted by visit_id upwards and the last one is taken, which gives the patient's latest
// record, whoever wrote it.
void MedicalRecordTab::GetHisMrModel(const QString& patientId)
{
    copyFrom(
        [&] {
            return glbPublic::SelectOutpMedRecs(QStringLiteral("patient_id='") + esc(rt::Trim(patientId)) +
                                                QStringLiteral("' order by visit_id"));
        },
        QStringLiteral("patient_talk"), true);
}

// Copies the contents of the given record but does not make mrId the current one; mMrId is
// unchanged.
void MedicalRecordTab::TakeOverRecord(qint32 mrId)
{
    copyFrom([&] { return glbPublic::SelectOutpMedRecs(QStringLiteral("mr_id=") + QString::number(mrId)); },
             QStringLiteral("patient_talk"), false);
}

void MedicalRecordTab::ApplyRecordTemplate()
{
    // These start as "nothing chosen", so closing without a choice or finding no picker ends the
    // method before anything is copied.
    bool ok = false;
    qint32 id = 0;
    try {
        // The picker is a new window each time, gone when it closes; its answer is read as it closes.
        Forms::open(QStringLiteral("frmMrInput"), {Forms::Instance::New, Forms::Placement::Separate, Forms::Showing::Modal},
                    nullptr, [&](QWidget* w) {
                        auto* picker = dynamic_cast<frmMrInput*>(w);
                        if (!picker)
                            return;
                        picker->GetAllMrModel();
                        // The lambda writes to local variables by reference, so it relies on the
                        // modal open not returning before the dialog has finished. With the dialog
                        // as context, the connection ends with it.
                        if (auto* dialog = qobject_cast<QDialog*>(w))
                            connect(dialog, &QDialog::finished, dialog, [&ok, &id, picker] {
                                ok = picker->OK;
                                id = picker->MRid;
                            });
                    });
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
        return;
    }
    if (id <= 0 || !ok)
        return;
    // The template table spells its complaint column "patiend_talk"; correcting the spelling here
    // would break the lookup.
    copyFrom([&] { return glbPublic::SelectMrModels(QStringLiteral("model_id=") + QString::number(id)); },
             QStringLiteral("patiend_talk"), false);
}

// Fills the charge type box from the rows that FindAll returns. An error closes the recordset if
// there is one and is reported, so it does not reach the caller.
void MedicalRecordTab::GetAllListBox()
{
    RecordsetPtr rs;
    try {
        rs = fennrow_core::recordsetOf(platform::automation::createObject(u"Quillet.ChargeTypes")->call(u"FindAll"));
        Common::FillNameCombo(cf_.CobChargeType, *rs);
        rs->close();
    } catch (...) {
        if (rs)
            rs->close();
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

}  // namespace Consultation

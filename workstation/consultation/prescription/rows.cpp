// Row operations of the drug grid, prescription ordinals within a visit and the
// preparations button; the screen's signals of the imports and the history lists.
#include "workstation/consultation/ports/imports.h"
#include "workstation/consultation/prescription/prescriptiontab.h"

#include "platform/desktop/focus.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/mygroupbox.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"
#include "workstation/core/caches.h"
#include "workstation/shell/forms.h"
#include "workstation/core/globals.h"
#include "workstation/core/helpers.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace Consultation {

namespace rt = platform::runtime;
using platform::desktop::Grid;

namespace {

// Runs one handler of the screen; a failure ends it and is reported.
template <typename F>
void guarded(F&& f)
{
    // An exception must not travel out of a slot into Qt's event loop, so everything is caught
    // here.
    try {
        f();
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// The description of the first frequency of the cache; empty while the cache is empty.
QString firstFrequency()
{
    const auto& freq = glbPublic::gFrequencies;
    // The test for an empty cache has to come first, since at(1, 0) needs at least one record.
    return freq.isEmpty() ? QString() : freq.at(1, 0).toString();
}

}  // namespace

// Button clicks and grid signals all run through guarded, so the handlers need no catch of their
// own. The lambdas hold this object's pointer, so it must live as long as the widgets can still
// send signals.
void PrescriptionTabImpl::connectRows()
{
    frmCF& cf = cf_;
    auto on = [this](QPushButton* b, void (PrescriptionTabImpl::*handler)()) {
        QObject::connect(b, &QPushButton::clicked, b, [this, handler] { guarded([&] { (this->*handler)(); }); });
    };
    on(cf.CmdAddPreRow, &PrescriptionTabImpl::CmdAddPreRow_Click);
    on(cf.CmdChiPresc, &PrescriptionTabImpl::CmdChiPresc_Click);
    on(cf.cmdCF, &PrescriptionTabImpl::cmdCF_Click);
    on(cf.cmdCYCF, &PrescriptionTabImpl::cmdCYCF_Click);
    on(cf.CmdPrModel, &PrescriptionTabImpl::CmdPrModel_Click);
    on(cf.CmdUseHIs, &PrescriptionTabImpl::CmdUseHIs_Click);
    QObject::connect(cf.vsFgPrMaster, &Grid::dblClick, cf.vsFgPrMaster, [this] { guarded([&] { vsFgPrMaster_DblClick(); }); });
    QObject::connect(cf.vsFcPrMaster, &Grid::dblClick, cf.vsFcPrMaster, [this] { guarded([&] { vsFcPrMaster_DblClick(); }); });
    QObject::connect(cf.vsFcHisClinic, &Grid::mouseDown, cf.vsFcHisClinic, [this](int button, int shift, int x, int y) {
        guarded([&] { vsFcHisClinic_MouseDown(button, shift, x, y); });
    });
}

// ---- row operations ----

void PrescriptionTabImpl::AddDrugRow()
{
    // A prescription marked as sent takes no new rows; LoadSavedPrescription sets the mark when it
    // shows stored lines.
    if (cf_.state().mPrescSent)
        return;
    Grid& g = *cf_.vsFc;
    // Holds the row that was last before the new one. With a caption and three drugs, rows() is 4,
    // so mCurrentRow becomes 3 and the new, selected row is 4.
    cf_.state().mCurrentRow = g.rows() - 1;
    g.setRows(g.rows() + 1);
    const int r = g.rows() - 1;
    g.setRow(r);
    if (cf_.opt1->value())
        g.setTextMatrix(r, DrugCol::Category, QStringLiteral("西药"));
    else if (cf_.opt2->value())
        g.setTextMatrix(r, DrugCol::Category, QStringLiteral("中药"));
    // Runs after the row exists, so that the new row is part of the numbering.
    RenumberRows();
}

void PrescriptionTabImpl::DeleteDrugRow()
{
    if (cf_.state().mPrescSent)
        return;
    Grid& g = *cf_.vsFc;
    if (g.rows() <= 1)
        return;
    const int r = g.row();
    // The caption row is never removed; an empty first row stays for entry.
    if (r < 1 || r >= g.rows())
        return;
    // Only a first row without a drug code is kept; a first row that holds a drug can be deleted
    // like the others.
    if (r == 1 && rt::Trim(g.textMatrix(1, DrugCol::Code)).isEmpty())
        return;
    cf_.state().mCurrentRow = r;
    g.removeItem(r);
    RenumberRows();
    // The deleted row's charge must leave the total, so this has to follow the removal.
    UpdatePrescriptionTotal();
}

void PrescriptionTabImpl::InsertDrugRow()
{
    if (cf_.state().mPrescSent)
        return;
    Grid& g = *cf_.vsFc;
    const int r = g.row();
    if (r < 1 || r >= g.rows())
        return;  // nothing is inserted above the caption row
    // Follows the row that was selected, which the insertion pushes down by one. With row 2
    // selected, the new row becomes 2 and the old one is 3, the value stored here.
    cf_.state().mCurrentRow = r + 1;
    g.addItem(QStringLiteral("新行"), r);
    RenumberRows();
    // Selects the new row after the renumbering, so the cursor stands on it whatever row was
    // current before.
    g.setRow(r);
    if (cf_.opt1->value())
        g.setTextMatrix(r, DrugCol::Category, QStringLiteral("西药"));
    else if (cf_.opt2->value())
        g.setTextMatrix(r, DrugCol::Category, QStringLiteral("中药"));
}

// Starts a new group with one drug. The row's own index serves as number and group: with three
// rows in the grid the new index is 3, so No, GroupNo and GroupNo2 get "3" and both positions get
// "1". Group mode ends, because the row joins no earlier group.
void PrescriptionTabImpl::CmdAddPreRow_Click()
{
    Grid& g = *cf_.vsFc;
    cf_.state().mGroupMode = false;
    g.setRows(g.rows() + 1);
    const int last = g.rows() - 1;
    const QString n = QString::number(last);
    g.setTextMatrix(last, DrugCol::No, n);
    g.setTextMatrix(last, DrugCol::GroupNo, n);
    g.setTextMatrix(last, DrugCol::SubNo, QStringLiteral("1"));
    g.setTextMatrix(last, DrugCol::Group, QStringLiteral("●"));
    g.setTextMatrix(last, DrugCol::GroupNo2, n);
    g.setTextMatrix(last, DrugCol::GroupPos, QStringLiteral("1"));
    g.setTextMatrix(last, DrugCol::Days, QStringLiteral("1"));
    g.setTextMatrix(last, DrugCol::OwnDrug, QStringLiteral("非自备"));
    ComputeRowQuantity(last);
    // Takes the row count, not a row index; the callee subtracts one to reach the row just added.
    // It runs last because in the 中药 case it replaces the group and sub-number written above.
    FillNewRowDefaults(g.rows());
}

// Inserts a row directly below the current one and makes it the next member of that row's group.
// The state keeps the new row's index and switches group mode on, which CmdAddPreRow_Click
// switches off again.
void PrescriptionTabImpl::CmdChiPresc_Click()
{
    Grid& g = *cf_.vsFc;
    auto& st = cf_.state();
    const int r = g.row();
    const int s = r + 1;
    g.addItem(QString(), s);
    // With the caption row or no row current there is no drug above to copy from, so the inserted
    // row stays blank and only focus and group state are set.
    if (s < 2) {
        g.setFocus();
        st.mGroupStartRow = s;
        st.mGroupMode = true;
        return;
    }
    // One more than the sub-number above: "2" gives "3". An empty cell reads as 0 and gives "1".
    const QString position = rt::CStr(rt::Val(g.textMatrix(r, DrugCol::SubNo)) + 1);
    g.setTextMatrix(s, DrugCol::GroupNo, g.textMatrix(r, DrugCol::GroupNo));
    g.setTextMatrix(s, DrugCol::SubNo, position);
    g.setTextMatrix(s, DrugCol::GroupNo2, g.textMatrix(r, DrugCol::GroupNo));
    g.setTextMatrix(s, DrugCol::GroupPos, position);
    // Drugs of one group are taken together, so the new member starts with the frequency, usage
    // and days of the row above.
    for (int c : {DrugCol::Frequency, DrugCol::Usage, DrugCol::Days})
        g.setTextMatrix(s, c, g.textMatrix(r, c));
    // The category comes from the first data row, not from the option buttons, so the new row
    // agrees with what the prescription already holds.
    g.setTextMatrix(s, DrugCol::Category, g.textMatrix(1, DrugCol::Category));
    g.setTextMatrix(s, DrugCol::OwnDrug, QStringLiteral("非自备"));
    g.setFocus();
    st.mGroupStartRow = s;
    st.mGroupMode = true;
}

// Fills the last of rowCount rows, and only while it has no drug code, so that a drug already
// entered is not overwritten. A count of 1 means just the caption, and nothing is done.
void PrescriptionTabImpl::FillNewRowDefaults(int rowCount)
{
    Grid& g = *cf_.vsFc;
    const int r = rowCount - 1;
    if (rowCount == 1 || r < 1 || r >= g.rows())
        return;
    if (!rt::Trim(g.textMatrix(r, DrugCol::Code)).isEmpty())
        return;
    // Stays empty when the frequency cache has no records, and the cell is then written empty.
    const QString frequency = firstFrequency();
    if (cf_.opt1->value()) {
        g.setTextMatrix(r, DrugCol::Category, QStringLiteral("西药"));
        g.setTextMatrix(r, DrugCol::Frequency, frequency);
        g.setTextMatrix(r, DrugCol::Usage, QStringLiteral("口服"));
        g.setTextMatrix(r, DrugCol::OwnDrug, QStringLiteral("非自备"));
        // Rewrites the category in all data rows, including those with a drug, so that one
        // prescription does not mix 西药 and 中药.
        for (int i = 1; i < g.rows(); ++i)
            g.setTextMatrix(i, DrugCol::Category, QStringLiteral("西药"));
        return;
    }
    g.setTextMatrix(r, DrugCol::Category, QStringLiteral("中药"));
    // Here all drugs belong to group 1 and are told apart by sub-number, which is the last row's
    // index: four rows in the grid give "3".
    g.setTextMatrix(r, DrugCol::GroupNo, QStringLiteral("1"));
    g.setTextMatrix(r, DrugCol::SubNo, QString::number(g.rows() - 1));
    g.setTextMatrix(r, DrugCol::Days, QStringLiteral("1"));
    g.setTextMatrix(r, DrugCol::Dose, QStringLiteral("1"));
    g.setTextMatrix(r, DrugCol::Frequency, frequency);
    g.setTextMatrix(r, DrugCol::Usage, QStringLiteral("口服"));
    g.setTextMatrix(r, DrugCol::OwnDrug, QStringLiteral("非自备"));
    for (int i = 1; i < g.rows(); ++i)
        g.setTextMatrix(i, DrugCol::Category, QStringLiteral("中药"));
}

// ---- prescription ordinals ----

void PrescriptionTabImpl::LoadVisitPrescriptionList()
{
    // The list is emptied before the visit is checked, so ordinals of another patient do not stay
    // behind when there is no registration number.
    QComboBox& list = *cf_.cboCf;
    list.clear();
    const QString registNo = cf_.state().mRegistNo;
    if (registNo.isEmpty())
        return;
    // Only the user's own prescriptions of this registration are listed, without those numbered
    // '0'. Both values stand inside quoted SQL text, so their quotes must be escaped or the
    // condition would end early.
    const auto rs = glbPublic::SelectPrescMasters(QStringLiteral("  visit_no <> '0' and  Regist_no='") +
                                                  glbPublic::EscapeQuotes(registNo) + QStringLiteral("' and operator='") +
                                                  glbPublic::EscapeQuotes(glbPublic::gUserName) +
                                                  QStringLiteral("' order by visit_no"));
    if (!rs || !rs->isOpen())
        return;  // a failed read was reported by the query
    try {
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            const QString ordinal = rt::Trim(rs->text(u"Visit_no"));
            if (!ordinal.isEmpty())
                list.addItem(QStringLiteral("第") + ordinal + QStringLiteral("单"));
        }
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
    // Filling an empty QComboBox selects its first entry; this leaves the choice open until the
    // user or cmdCF_Click makes one.
    list.setCurrentIndex(-1);
    rs->close();
}

// Reloads the list and then offers the next free ordinal as the selected entry. The new entry
// exists only in the box; nothing is stored here.
void PrescriptionTabImpl::cmdCF_Click()
{
    LoadVisitPrescriptionList();
    QComboBox& list = *cf_.cboCf;
    if (list.count() > 0) {
        // The highest listed ordinal: visit_no sorts as text, so "第10单" may not be last.
        qint64 highest = 0;
        for (int i = 0; i < list.count(); ++i) {
            QString text = list.itemText(i);
            if (text.startsWith(u"第"))
                text = text.mid(1);
            if (text.endsWith(u"单"))
                text.chop(1);
            // With 第1单, 第10单 and 第2单 listed, the stripped texts give 1, 10 and 2, so highest ends
            // at 10 and 第11单 is added. A text that is no number counts as 0 and cannot raise the
            // result.
            highest = std::max(highest, qint64(rt::Int(rt::Val(text))));
        }
        list.addItem(QStringLiteral("第") + QString::number(highest + 1) + QStringLiteral("单"));
        list.setCurrentIndex(list.count() - 1);
        return;
    }
    list.addItem(QStringLiteral("第1单"));
    list.setCurrentIndex(0);
    cf_.state().mCurrentRow = 0;
}

void PrescriptionTabImpl::cboCf_Click() {}

// ---- hospital preparations ----

void PrescriptionTabImpl::cmdCYCF_Click()
{
    frmCF& cf = cf_;
    // The item list needs a visit, so without a visit number the window is not opened.
    if (cf.lblVisitNo->text().isEmpty())
        return;
    Forms::open(QStringLiteral("frmItemList"), {Forms::Instance::New, Forms::Placement::Separate, Forms::Showing::Modal},
                nullptr, [&](QWidget* w) {
                    // The callback gets a plain widget; if it is not a frmItemList, no patient
                    // data is filled in.
                    auto* list = dynamic_cast<frmItemList*>(w);
                    if (!list)
                        return;
                    // Hands the patient's data over as shown on the screen. Diagnosis and patient
                    // number are trimmed, the other texts go over unchanged.
                    list->lblName = cf.lblName->text();
                    list->lblChargeType = cf.CobChargeType->currentText();
                    list->lblDiag = rt::Trim(cf.CobDiagCF->Text());
                    list->lblPatientId = rt::Trim(cf.lblPatientId->text());
                    list->lblNation = cf.lblNation->text();
                    list->lblSex = cf.lblSex->text();
                    list->lblAge = cf.lblAge->text();
                });
}

}  // namespace Consultation

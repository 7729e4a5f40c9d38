// The drug grid's layout, the three prescription kinds with the dose-count box, and drug
// entry by input code in the name column.
#include "workstation/consultation/prescription/prescriptiontab.h"

#include "platform/desktop/focus.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/mygroupbox.h"
#include "platform/desktop/twips.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"
#include "workstation/consultation/prescription/druggrid_cells.h"
#include "workstation/core/caches.h"
#include "workstation/core/globals.h"
#include "workstation/data/druglookup.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

namespace rt = platform::runtime;
namespace seams = platform::seams;
using platform::desktop::Grid;

namespace Consultation {

using namespace druggrid;

namespace {

// The grid's format string (captions and alignments), in four fixed texts.
const QString kFormat = QStringLiteral("^№|组|子处方|<名称|<规格|>单价|>用量|<单位|<间隔") +
                        QStringLiteral("|<用法|天数|>总量|>金额|代码|批次|规格|单位|科室|剂数|单价|包装数|最小剂量|包装单位|") +
                        QStringLiteral("医生说明|1|2|3|4|5|自备药|毒麻|^类别|是否自备|执行护士|皮试标志|执行结果|药品数量|") +
                        QStringLiteral("通用名|通用名代码|生产厂家|剂型|毒理分类|处方类型|处方号|子处方号|材质分类");

// Asks a kind question: title "提示", Yes/No, error icon.
bool confirmKind(QWidget* parent, const QString& question)
{
    // Only an explicit Yes counts as consent; whatever else the box returns is taken as a refusal.
    return seams::msgBox(parent, question, seams::vbYesNo + seams::vbCritical, QStringLiteral("提示")) == seams::vbYes;
}

}  // namespace

// Sets the start state of the screen's prescription controls, then wires their events to the
// handlers below. The state comes first, so that filling the dose-count box does not yet run
// txtJS_Change. Every connection adds a fresh lambda, so a second call would run each handler
// twice per event. The lambdas hold this object by plain pointer: it must live for as long as the
// screen's controls can still raise events.
void PrescriptionTabImpl::connectDrugGrid()
{
    frmCF& cf = screen();
    Grid* g = cf.vsFc;
    g->setEditable(Grid::Editable::KeyboardMouse);
    cf.opt1->setValueQuietly(true);
    cf.txtJS->setText(QStringLiteral("1"));

    // Nothing a handler raises leaves it: it is reported and the event ends.
    auto guarded = [](auto&& f) {
        try {
            f();
        } catch (...) {
            glbPublic::ReportError(glbPublic::CaughtError());
        }
    };
    using platform::desktop::OptionButton;
    using platform::desktop::ValidateOnLeave;
    QObject::connect(cf.opt1, &OptionButton::optionClick, &cf, [=, this] { guarded([this] { opt1_Click(); }); });
    QObject::connect(cf.opt2, &OptionButton::optionClick, &cf, [=, this] { guarded([this] { opt2_Click(); }); });
    QObject::connect(cf.opt3, &OptionButton::optionClick, &cf, [=, this] { guarded([this] { opt3_Click(); }); });
    QObject::connect(cf.txtJS, &QLineEdit::textChanged, &cf,
                     [=, this] { guarded([this] { txtJS_Change(); }); });
    auto* leave = new ValidateOnLeave(cf.txtJS);
    QObject::connect(leave, &ValidateOnLeave::validate, &cf, [=, this](bool& cancel) {
        guarded([&] { txtJS_Validate(cancel); });
    });

    // The cancel and key arguments are references, so a handler's answer reaches the grid only
    // because the slot runs directly inside the signal. If a handler raises, cancel keeps the
    // value it had at that moment.
    QObject::connect(g, &Grid::beforeEdit, &cf, [=, this](int r, int c, bool& cancel) {
        guarded([&] { vsFc_BeforeEdit(r, c, cancel); });
    });
    QObject::connect(g, &Grid::validateEdit, &cf, [=, this](int r, int c, bool& cancel) {
        guarded([&] { vsFc_ValidateEdit(r, c, cancel); });
    });
    QObject::connect(g, &Grid::afterEdit, &cf,
                     [=, this](int r, int c) { guarded([&] { vsFc_AfterEdit(r, c); }); });
    QObject::connect(g, &Grid::keyDown, &cf, [=, this](int& key, int shift) {
        guarded([&] { vsFc_KeyDown(key, shift); });
    });
    QObject::connect(g, &Grid::keyDownEdit, &cf, [=, this](int r, int c, int& key, int shift) {
        guarded([&] { vsFc_KeyDownEdit(r, c, key, shift); });
    });
    QObject::connect(g, &Grid::rowColChange, &cf,
                     [=, this] { guarded([this] { vsFc_CurrentCellChanged(); }); });
    QObject::connect(g, &Grid::mouseDown, &cf, [=, this](int button, int shift, int x, int y) {
        guarded([&] { vsFc_MouseDown(button, shift, x, y); });
    });
}

// ---------------------------------------------------------------------------------
// Layout

void PrescriptionTabImpl::FormatDrugGrid()
{
    try {
        Grid* g = screen().vsFc;
        const QString frequencies = nameList(glbPublic::gFrequencies);
        const QString usages = nameList(glbPublic::gAdministrations);

        // Leaves the caption and a single data row; whatever stood in row 2 and below is dropped.
        // Callers must therefore be done with the old prescription.
        g->setRows(2);
        g->setFixedRows(1);
        g->setFixedCols(1);
        g->setFormatString(kFormat);

        // The note column gets its western width with the name column's (the caption row
        // would otherwise size it).
        const int widths[][2] = {{0, 280},  {31, 550},  {3, 3000}, {4, 1300},  {5, 1000}, {6, 700},  {8, 1300},
                                 {9, 1000}, {12, 1000}, {7, 800},  {10, 700}, {1, 280},  {2, 280}, {23, 1800}};
        // Each pair is a column index and its width. Some of these columns (1 is not among them;
        // 2, 5 and 31 are) are hidden further down and keep the width for when they are shown.
        for (const auto& w : widths)
            g->setColWidth(w[0], w[1]);

        g->setColFormat(DrugCol::Amount, QStringLiteral("#,##0.00"));
        g->setCellAlignment(0, 0, 0, DrugCol::Amount, Qt::AlignCenter);
        g->setColFormat(DrugCol::MinDose, QStringLiteral("#,##0.00"));

        g->setColComboList(DrugCol::Frequency, frequencies);
        g->setColComboList(DrugCol::Usage, usages);
        g->setColComboList(DrugCol::OwnDrug, QStringLiteral("非自备|自备药"));
        g->setColComboList(DrugCol::SkinTest, QStringLiteral("-|+"));

        // Row 1 starts as western whatever kind is selected. A caller that needs the herbal
        // category has to write it after this call.
        g->setTextMatrix(1, DrugCol::Category, western());

        // Hides only the columns no kind shows. Frequency, dose, days and skin test depend on the
        // kind and are left to ApplyKindLayout; this method never brings a hidden column back.
        for (int c : {31, 21, 5, 13, 14, 15, 16, 17, 18, 19, 20, 24, 25, 26, 27, 30, 28, 33, 35, 32, 36, 41, 38, 37, 39,
                      40, 44, 43, 42, 2, 45})
            g->setColHidden(c, true);

        // The remaining row becomes the first member of group 1: group number 1, position 1, with
        // the marker of a group's first row. GroupNo2 repeats GroupNo and GroupPos repeats SubNo,
        // so each pair has to be written together.
        g->setTextMatrix(1, DrugCol::No, QStringLiteral("1"));
        g->setTextMatrix(1, DrugCol::GroupNo, QStringLiteral("1"));
        g->setTextMatrix(1, DrugCol::SubNo, QStringLiteral("1"));
        g->setTextMatrix(1, DrugCol::Group, QStringLiteral("●"));
        g->setTextMatrix(1, DrugCol::GroupNo2, QStringLiteral("1"));
        g->setTextMatrix(1, DrugCol::GroupPos, QStringLiteral("1"));
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// Switches the columns and the current row's defaults between two layouts. Just opt2 asks for the
// herbal one; opt3 shares its drug category but uses the western columns. The row's frequency,
// administration and own-drug cells are overwritten, so the callers clear the row first.
void PrescriptionTabImpl::ApplyKindLayout(bool herbalLayout)
{
    Grid* g = screen().vsFc;
    const int r = g->row();
    // With the caption row or no row selected, the widths and the hiding still take effect and
    // only the cell defaults are skipped.
    const bool rowShown = r >= g->fixedRows() && r < g->rows();
    if (herbalLayout) {
        g->setColWidth(DrugCol::Name, 5000);
        g->setColWidth(DrugCol::DoctorNote, 2000);
        if (rowShown) {
            // Dose and days are hidden in this layout, so the doctor cannot fill them; they get a
            // fixed 1 instead.
            g->setTextMatrix(r, DrugCol::Dose, QStringLiteral("1"));
            g->setTextMatrix(r, DrugCol::Days, QStringLiteral("1"));
        }
    } else {
        g->setColWidth(DrugCol::Name, 3000);
        g->setColWidth(DrugCol::DoctorNote, 1800);
    }
    if (rowShown) {
        g->setTextMatrix(r, DrugCol::Frequency, firstName(glbPublic::gFrequencies));
        g->setTextMatrix(r, DrugCol::Usage, QStringLiteral("口服"));
        g->setTextMatrix(r, DrugCol::OwnDrug, QStringLiteral("非自备"));
    }
    // The same flag hides the four columns for herbal and shows them again for the other kinds.
    for (int c : {DrugCol::Frequency, DrugCol::Dose, DrugCol::Days, DrugCol::SkinTest})
        g->setColHidden(c, herbalLayout);
}

// ---------------------------------------------------------------------------------
// Kinds

namespace {

// The grid's selected row when it is a data row, else 0.
int currentDataRow(const Grid* g)
{
    // 0 can stand for "no data row" because row 0 is the caption.
    const int r = g->row();
    return r >= g->fixedRows() && r < g->rows() ? r : 0;
}

// The code decides, not the name: a row with a name but an empty code counts as empty. The 0 from
// currentDataRow gives false as well.
bool holdsDrug(const Grid* g, int r) { return r > 0 && !g->textMatrix(r, DrugCol::Code).isEmpty(); }

void setCurrent(Grid* g, int col, const QString& text)
{
    if (const int r = currentDataRow(g))
        g->setTextMatrix(r, col, text);
}

void addChineseDiagnosis(frmCF& cf)
{
    // Blank text is not added to the list; other text goes in as typed, with its outer spaces.
    if (!rt::Trim(cf.txtCnDiag->text()).isEmpty())
        cf.CobDiagZL->AddList(cf.txtCnDiag->text());
}

}  // namespace

// The three kind handlers share one pattern, driven by the current row alone. A drug of another
// category is cleared only after a question; a drug of the matching category is left untouched; an
// empty row is set up for the new kind. As opt2 and opt3 both stand for the herbal category,
// moving between them with a herbal drug in the row asks nothing.
void PrescriptionTabImpl::opt1_Click()
{
    frmCF& cf = screen();
    // A button that has just been switched off needs no work; the one switched on does it.
    if (!cf.opt1->value())
        return;
    Grid* g = cf.vsFc;
    const int r = currentDataRow(g);
    if (holdsDrug(g, r) && g->textMatrix(r, DrugCol::Category) != western()) {
        if (kindDeclined_)
            return;
        if (confirmKind(&cf, QStringLiteral("确认要开西药处方么，点【是】将清除当前内容！"))) {
            ClearDrugRow(1);
            ApplyKindLayout(false);
            FormatDrugGrid();
            // With the code empty the row no longer holds a drug, so another run of this handler
            // takes the empty-row path and asks nothing.
            setCurrent(g, DrugCol::Code, QString());
            setCurrent(g, DrugCol::Category, western());
            cf.opt1->setValue(true);
        } else {
            cf.opt1->setValue(false);
            // Guards the click that setValue can raise on the other button. If the row's category
            // is neither of the two known ones, that handler would also see a mismatch and put its
            // own question; the flag makes it return at once.
            kindDeclined_ = true;
            cf.opt2->setValue(true);
            kindDeclined_ = false;
        }
        return;
    }
    if (holdsDrug(g, r))
        return;
    // A western prescription has one dose, so the count is fixed at 1 and its controls are closed.
    // If the box held another number, this change also runs txtJS_Change and recalculates the
    // total.
    cf.txtJS->setText(QStringLiteral("1"));
    cf.ChkDj->setValue(0);
    for (QWidget* w : std::initializer_list<QWidget*>{cf.txtJS, cf.lblJs, cf.ChkDj})
        w->setEnabled(false);
    ClearDrugRow(1);
    // With only the caption left there is no row 1 to write to; FormatDrugGrid creates it again
    // below.
    if (g->rows() > 1)
        g->setTextMatrix(1, DrugCol::Category, western());
    // Needed besides FormatDrugGrid, which does not show the four columns again that opt2 has
    // hidden.
    ApplyKindLayout(false);
    FormatDrugGrid();
}

void PrescriptionTabImpl::opt2_Click()
{
    frmCF& cf = screen();
    if (!cf.opt2->value())
        return;
    Grid* g = cf.vsFc;
    const int r = currentDataRow(g);
    if (holdsDrug(g, r) && g->textMatrix(r, DrugCol::Category) != herbal()) {
        if (kindDeclined_)
            return;
        if (confirmKind(&cf, QStringLiteral("确认要开中药处方么，点【是】将清除当前内容！"))) {
            ClearDrugRow(1);
            // FormatDrugGrid is not called for this kind: it would set the name column back from
            // 5000 to 3000 and the category of row 1 to western.
            ApplyKindLayout(true);
            setCurrent(g, DrugCol::Code, QString());
            setCurrent(g, DrugCol::Category, herbal());
            addChineseDiagnosis(cf);
            cf.opt2->setValue(true);
        } else {
            cf.opt2->setValue(false);
            kindDeclined_ = true;
            cf.opt1->setValue(true);
            kindDeclined_ = false;
        }
        return;
    }
    if (holdsDrug(g, r))
        return;
    ClearDrugRow(1);
    setCurrent(g, DrugCol::Category, herbal());
    for (QWidget* w : std::initializer_list<QWidget*>{cf.txtJS, cf.ChkDj, cf.lblJs})
        w->setEnabled(true);
    addChineseDiagnosis(cf);
    ApplyKindLayout(true);
}

void PrescriptionTabImpl::opt3_Click()
{
    frmCF& cf = screen();
    if (!cf.opt3->value())
        return;
    Grid* g = cf.vsFc;
    const int r = currentDataRow(g);
    if (holdsDrug(g, r) && g->textMatrix(r, DrugCol::Category) != herbal()) {
        if (kindDeclined_)
            return;
        if (confirmKind(&cf, QStringLiteral("确认要开成药处方么，点【是】将清除当前内容！"))) {
            ClearDrugRow(1);
            ApplyKindLayout(false);
            FormatDrugGrid();
            addChineseDiagnosis(cf);
            setCurrent(g, DrugCol::Code, QString());
            // Has to follow FormatDrugGrid, which has just written the western category into row
            // 1.
            setCurrent(g, DrugCol::Category, herbal());
            cf.opt3->setValue(true);
        } else {
            cf.opt2->setValue(false);
            cf.opt3->setValue(false);
            kindDeclined_ = true;
            cf.opt1->setValue(true);
            kindDeclined_ = false;
        }
        return;
    }
    if (holdsDrug(g, r))
        return;
    cf.ChkDj->setValue(0);
    cf.ChkDj->setEnabled(true);
    ClearDrugRow(1);
    setCurrent(g, DrugCol::Category, herbal());
    cf.txtJS->setEnabled(true);
    cf.lblJs->setEnabled(true);
    addChineseDiagnosis(cf);
    ApplyKindLayout(false);
    FormatDrugGrid();
}

void PrescriptionTabImpl::txtJS_Change()
{
    // While the box is empty or holds no number, the last total stays.
    if (rt::IsNumeric(screen().txtJS->text()))
        UpdatePrescriptionTotal();
}

void PrescriptionTabImpl::txtJS_Validate(bool& cancel)
{
    // Checks only that the text is a number. 0 or -2 gets through here and is treated as one dose
    // when vsFc_ValidateEdit fills the row.
    if (!rt::IsNumeric(screen().txtJS->text()))
        cancel = true;
}

// ---------------------------------------------------------------------------------
// Entry by input code

void PrescriptionTabImpl::EnableRowButtons(bool enabled)
{
    frmCF& cf = screen();
    for (QPushButton* b : {cf.CmdPreDel, cf.CmdChiPresc, cf.CmdAddPreRow})
        b->setEnabled(enabled);
}

void PrescriptionTabImpl::vsFc_BeforeEdit(int row, int col, bool& cancel)
{
    try {
        // Once the prescription is sent, no cell opens for editing.
        if (screen().state().mPrescSent) {
            cancel = true;
            return;
        }
        // These cells are filled from the looked-up drug or calculated, so typing into them is
        // refused.
        switch (col) {
        case DrugCol::PackSpec:
        case DrugCol::PackPrice:
        case DrugCol::DoseUnit:
        case DrugCol::Amount:
        case DrugCol::PackUnit:
        case DrugCol::Category: cancel = true; break;
        default: break;
        }
        if (col == DrugCol::Name)
            screen().state().mLastCellText = screen().vsFc->textMatrix(row, DrugCol::Name);
    } catch (...) {
        // An error lifts any refusal made so far, and the cell opens.
        cancel = false;
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// Runs while the typed text is still in the editor and the cell holds the old one. Every column
// passes the number check; only the name column goes on to the drug look-up, which fills the whole
// row from the chosen stock line.
void PrescriptionTabImpl::vsFc_ValidateEdit(int row, int col, bool& cancel)
{
    frmCF& cf = screen();
    Grid* g = cf.vsFc;
    try {
        // Class and pharmacy of a look-up: the row's category, then the kind, decide.
        const QString westPharmacy = glbPublic::gEmergencyMode == u"1" ? glbPublic::GetDeptCode(cf.CobYJ->currentText())
                                                                     : glbPublic::gWestPharmacyCode;
        QString itemClass, pharmacy;
        const QString category = g->textMatrix(row, DrugCol::Category);
        if (category == western()) {
            itemClass = QStringLiteral("A");
            pharmacy = westPharmacy;
        }
        if (category == herbal()) {
            itemClass = QStringLiteral("B");
            pharmacy = glbPublic::gChinesePharmacyCode;
        }
        // The selected kind comes last and so overrides the category: a row marked western is
        // looked up as class B in the Chinese pharmacy while opt2 or opt3 is on.
        if (cf.opt1->value()) {
            itemClass = QStringLiteral("A");
            pharmacy = westPharmacy;
        }
        if (cf.opt2->value() || cf.opt3->value()) {
            itemClass = QStringLiteral("B");
            pharmacy = glbPublic::gChinesePharmacyCode;
        }

        if (!checkEditNumber(row, col, cancel))
            return;

        cf.state().mLastCellText = g->textMatrix(row, DrugCol::Name);
        if (col != DrugCol::Name)
            return;

        // The picker opens below the cell, in screen twips.
        QWidget* frame = qobject_cast<QMdiSubWindow*>(cf.parentWidget()) ? cf.parentWidget() : &cf;
        const QPoint gridAt = g->mapTo(&cf, QPoint(0, 0));
        // Adds up window, grid and column offsets, with pixels converted first. At 15 twips per
        // pixel, a window at 10, a grid at 20 and a column at 600 twips give 150 + 300 + 600 =
        // 1050.
        const double left = platform::desktop::pixelsToTwipsX(frame->x(), &cf) +
                            platform::desktop::pixelsToTwipsX(gridAt.x(), &cf) + g->colPos(DrugCol::Name);
        const double top = platform::desktop::pixelsToTwipsY(frame->y(), &cf) +
                           platform::desktop::pixelsToTwipsY(gridAt.y(), &cf) + g->rowPos(row) + g->rowHeight(row) +
                           1150;
        const QPoint position(rt::CLng(left), rt::CLng(top));

        const QString typed = g->editText();
        // An unchanged name starts no look-up, so passing through the cell leaves the row as it
        // is.
        if (typed == cf.state().mLastCellText)
            return;

        // Only opt2 reads the box. "7" gives 7, while an empty box, "0", "-3" or "0.4" gives 1.
        QString doses = QStringLiteral("1");
        if (cf.opt2->value()) {
            double count = 0;
            try {
                // The inner catch keeps an oversized count from reaching the outer one, which
                // would abandon the look-up.
                if (numberIn(cf.txtJS->text(), count) && rt::CLng(count) > 0)
                    doses = QString::number(rt::CLng(count));
            } catch (const rt::ConversionError&) {
                // a count beyond 32 bits counts as none
            }
        }
        // Written here because FillDrugRow does not set this column; it stays even when the
        // look-up finds nothing.
        g->setTextMatrix(row, DrugCol::DoseCount, doses);

        // The marker shows the code with its apostrophes doubled; the look-up takes it as typed.
        const QString inputCode = glbPublic::EscapeQuotes(typed);
        if (inputCode.isEmpty() || itemClass.isEmpty())
            return;

        OrderItemLine line;
        if (glbPublic::FillDrugLineByPinyin(pharmacy, itemClass, typed, position, line) != 0) {
            // Typing abc without a match leaves "abc(无库存)" in the current row, and the edit is
            // refused.
            if (const int r = g->row(); r >= g->fixedRows())
                g->setTextMatrix(r, DrugCol::Name, inputCode + QStringLiteral("(无库存)"));
            cancel = true;
            return;
        }
        FillDrugRow(itemClass, pharmacy, line);
        cancel = false;
        cf.RefreshWin();
        EnableRowButtons(true);
        // The editor's text becomes the cell's when the edit ends, so the typed code must give way
        // to the full drug name. If FillDrugRow wrote nothing, this puts the old name back.
        g->setEditText(g->textMatrix(row, DrugCol::Name));
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// Copies one stock line into the grid's current row, which the caller must have selected.
// Quantity, amount and dose count are not touched.
void PrescriptionTabImpl::FillDrugRow(const QString& itemClass, const QString&, const OrderItemLine& line)
{
    Grid* g = screen().vsFc;
    const int r = g->row();
    // A line with no usable stock writes nothing, and the caller is not told.
    if (r <= 0 || line.Usable == 0)
        return;
    auto put = [g, r](int col, const QString& text) { g->setTextMatrix(r, col, text); };
    put(DrugCol::Name, line.PhamName);
    put(DrugCol::CommonName, line.PhamName);
    put(DrugCol::CommonCode, line.PhamCode);
    put(DrugCol::PackSpec, line.PackSpec);
    put(DrugCol::PackUnit, line.PackUnit);
    // Retail is the price of the smallest unit: 24 tablets at 0.5 make a package price of 12.
    put(DrugCol::PackPrice, rt::CStr(double(line.PackAmount) * line.Retail));
    put(DrugCol::Code, line.PhamCode);
    put(DrugCol::Batch, line.BatchTime);
    put(DrugCol::DrugSpec, line.PhamSpec);
    put(DrugCol::Unit, line.PhamUnit);
    put(DrugCol::Retail, rt::CStr(line.Retail));
    put(DrugCol::PackAmount, QString::number(line.PackAmount));
    put(DrugCol::Usable, QString::number(line.Usable));
    put(DrugCol::MinDose, rt::CStr(line.DosAmount));
    put(DrugCol::DoseUnit, line.DosUnit);
    put(DrugCol::OutpClass, line.OutpClass);
    put(DrugCol::InpClass, line.InpClass);
    put(DrugCol::SubjClass, line.SubjClass);
    put(DrugCol::ReckClass, line.ReckClass);
    put(DrugCol::MrClass, line.MrClass);
    // Despite the field's name, its number goes into the column for the special-drug class code.
    put(DrugCol::ToxiCode, QString::number(line.YbFound));
    put(DrugCol::ToxiClass, line.ToxiProperty);
    put(DrugCol::Material, line.Material);
    put(DrugCol::Form, line.PhamForm);
    put(DrugCol::Factory, line.FactoryId);
    // "a" and "A" give western; any other class, even an empty one, gives herbal.
    put(DrugCol::Category, itemClass.toUpper() == u"A" ? western() : herbal());

    if (g->textMatrix(r, DrugCol::Category) == western()) {
        put(DrugCol::Pharmacy, glbPublic::gWestPharmacyCode);
        if (glbPublic::gDtJk == u"1")
            SendDrugInfoToSafetyKit(line.PhamName, line.PhamCode + line.PhamSpec);
    } else {
        put(DrugCol::Pharmacy, glbPublic::gChinesePharmacyCode);
        put(DrugCol::Dose, QStringLiteral("1"));
        put(DrugCol::Days, QStringLiteral("1"));
    }
}

}  // namespace Consultation

// The drug grid's keys and cell editing, the row renumbering, and the dose, frequency and
// quantity arithmetic that follows each edit.
#include "workstation/consultation/prescription/prescriptiontab.h"

#include "platform/desktop/actionbar.h"
#include "platform/desktop/focus.h"
#include "platform/desktop/grid.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"
#include "workstation/consultation/prescription/druggrid_cells.h"
#include "workstation/core/caches.h"
#include "workstation/core/globals.h"
#include "workstation/core/helpers.h"

#include <QLabel>
#include <QLineEdit>

namespace rt = platform::runtime;
namespace seams = platform::seams;
using platform::desktop::Grid;

namespace Consultation {

using namespace druggrid;

namespace {

// The key handlers below receive key codes as plain numbers and compare them with these.
constexpr int KeyEnter = 13;
constexpr int KeyEscape = 27;
constexpr int KeyUp = 38;
constexpr int KeyDown = 40;

// Moves to the next row's name cell; at the last row appends one first (unless `append`
// is off). Returns the row the cursor went to, 0 when it did not move.
int advanceRow(Grid* g, bool append)
{
    const int r = g->row();
    // With 5 rows the last index is 4: from row 3 the cursor moves to row 4, and from row 4
    // control goes on to the append.
    if (r + 1 <= g->rows() - 1)
        return g->select(r + 1, DrugCol::Name) ? r + 1 : 0;
    if (!append)
        return 0;
    g->setRows(g->rows() + 1);
    // The new row's index equals the old row count. A result of 0 after this point means that the
    // row was added but the cursor did not enter it, so callers must not read 0 as "nothing
    // appended".
    const int last = g->rows() - 1;
    return g->select(last, DrugCol::Name) ? last : 0;
}

QString helpText(int col)
{
    // Columns without a hint give an empty text, which leaves the help label blank.
    switch (col) {
    case DrugCol::Name: return QStringLiteral("请输入药品的拼音字头，支持模糊查询");
    case DrugCol::Days: return QStringLiteral("请输入每次使用的天数。");
    case DrugCol::MinDose: return QStringLiteral("请输入每次使用的最小剂量。");
    case DrugCol::DoctorNote: return QStringLiteral("请输入医生嘱咐等内容。");
    case DrugCol::OwnDrug: return QStringLiteral("1、自备药 2、非自备药， 提示：自备药品不收费");
    case DrugCol::SkinTest: return QStringLiteral("皮试标志 1、- 2、+ ");
    default: return {};
    }
}

// The usable stock of the row in packages; false when the package amount or the stock is
// no number or the amount is 0.
bool stockInPackages(const Grid* g, int r, double& packages)
{
    double usable = 0, pack = 0;
    // Both cells must read as numbers before the division, and a false leaves packages untouched.
    // The result is not rounded: 60 usable units in packs of 24 give 2.5 packages.
    if (!numberIn(g->textMatrix(r, DrugCol::Usable), usable) || !numberIn(g->textMatrix(r, DrugCol::PackAmount), pack) ||
        pack == 0)
        return false;
    packages = usable / pack;
    return true;
}

void showMessage(QWidget* parent, const QString& text, const QString& title = {})
{
    seams::msgBox(parent, text, seams::vbOKOnly, title);
}

}  // namespace

// ---------------------------------------------------------------------------------
// Cursor advance and renumbering

void PrescriptionTabImpl::HandleGridKey(bool drugGrid)
{
    frmCF& cf = screen();
    // One call moves both treatment grids, each from its own cursor, and then always hands the
    // focus to vsFcClinicS. The drug grid is not moved on this path, but RenumberRows still
    // numbers all three grids.
    if (!drugGrid) {
        // The stops are columns 4, 8 and 11 in the entry grid and 4 and 11 in the other, then the
        // next row. From any other column above 4 the cursor stays where it is. Column 11 is the
        // furthest target, hence the test for more than 11 columns.
        auto advance = [](Grid* g, bool entryGrid) {
            if (g->cols() <= 11 || g->row() < g->fixedRows())
                return;
            const int c = g->col();
            if (c < 4)
                g->setCol(4);
            else if (c == 4)
                g->setCol(entryGrid ? 8 : 11);
            else if (c == 8 && entryGrid)
                g->setCol(11);
            else if (c == 11) {
                // Comparing the row count before and after tells an appended row from one that
                // already existed; only an appended row gets its number cells written here.
                const int before = g->rows();
                const int r = advanceRow(g, true);
                if (r > 0 && g->rows() > before) {
                    const QString n = QString::number(r);
                    for (int col : entryGrid ? QList<int>{0, 1, 2} : QList<int>{1, 2})
                        g->setTextMatrix(r, col, n);
                }
            }
        };
        advance(cf.vsFcClinicS, true);
        advance(cf.vsFcClinic, false);
        cf.vsFcClinicS->setFocus();
        RenumberRows();
        return;
    }

    Grid* g = cf.vsFc;
    // A pending edit is committed first; a refused one keeps the cursor and the editor.
    if (g->isEditing() && !g->finishEditing())
        return;
    const int r = g->row();
    // The column constants are used as indexes from here on, so a grid that does not have all its
    // columns yet is left alone.
    if (r < g->fixedRows() || g->cols() < DrugCol::Count)
        return;
    const int c = g->col();
    const QString category = g->textMatrix(r, DrugCol::Category);
    const bool westernRow = category == western();

    // Quantity is tested before the category because both paths meet here: the doctor's note
    // follows the quantity in every row.
    if (c == DrugCol::Quantity) {
        g->setCol(DrugCol::DoctorNote);
        return;
    }
    // A western row stops at dose, frequency, usage and quantity in turn; any column left of the
    // dose leads to the dose. The dose unit is excluded and falls through to the end of the path,
    // which starts the next row.
    if (westernRow && c <= DrugCol::Usage && c != DrugCol::DoseUnit) {
        g->setCol(c < DrugCol::Dose ? DrugCol::Dose
                  : c == DrugCol::Dose ? DrugCol::Frequency
                  : c == DrugCol::Frequency ? DrugCol::Usage
                                            : DrugCol::Quantity);
        return;
    }
    // Other rows skip dose, frequency and usage and go straight to the quantity; dose and days get
    // their defaults further down.
    if (!westernRow && c < DrugCol::Dose) {
        g->setCol(DrugCol::Quantity);
        return;
    }
    // The end of the row's path: western 7, 10 and beyond 11; other 6 to 10 and beyond 11.
    {
        const CFState& st = cf.state();
        const int before = g->rows();
        // A sent prescription may still be walked through, but its last row appends nothing, so
        // advanceRow gives 0 there and the method ends.
        const int now = advanceRow(g, !st.mPrescSent);
        if (now == 0)
            return;
        // Defaults go only into an appended row. They depend on the category of the row just left
        // and on the chosen option, so westernRow still describes the old row here.
        if (g->rows() > before) {
            const QString n = QString::number(now);
            if (westernRow && cf.opt1->value()) {
                g->setTextMatrix(now, DrugCol::Category, western());
                g->setTextMatrix(now, DrugCol::No, n);
                // A new western row opens its own group: row 5 gets group number 5, sub number 1
                // and position 1, with the dot as its group mark.
                g->setTextMatrix(now, DrugCol::GroupNo, n);
                g->setTextMatrix(now, DrugCol::SubNo, QStringLiteral("1"));
                g->setTextMatrix(now, DrugCol::GroupNo2, n);
                g->setTextMatrix(now, DrugCol::GroupPos, QStringLiteral("1"));
                g->setTextMatrix(now, DrugCol::Group, QStringLiteral("●"));
            } else if (westernRow && cf.opt2->value()) {
                // The row above is western but opt2 is chosen, so the new row changes category and
                // starts with one day and a dose of 1 instead of group numbers.
                g->setTextMatrix(now, DrugCol::Category, herbal());
                g->setTextMatrix(now, DrugCol::Days, QStringLiteral("1"));
                g->setTextMatrix(now, DrugCol::Dose, QStringLiteral("1"));
            } else if (!westernRow) {
                g->setTextMatrix(now, DrugCol::Dose, QStringLiteral("1"));
                g->setTextMatrix(now, DrugCol::Days, QStringLiteral("1"));
                // With neither option on, the category cell is left unwritten.
                if (cf.opt1->value())
                    g->setTextMatrix(now, DrugCol::Category, western());
                else if (cf.opt2->value())
                    g->setTextMatrix(now, DrugCol::Category, herbal());
            }
        }
        // Herbal and patent rows take dose and days "1" where the doctor wrote none.
        if (!westernRow) {
            // This runs for a row that already existed as well as for an appended one; the test
            // for an empty cell keeps what is already entered.
            for (int col : {DrugCol::Dose, DrugCol::Days})
                if (g->textMatrix(now, col).isEmpty())
                    g->setTextMatrix(now, col, QStringLiteral("1"));
        }
        g->setFocus();
        RenumberRows();
    }
}

// Rewrites the running numbers of all three grids from the row positions, so it has to follow any
// change in the number of rows. When the drug grid has no row at mGroupStartRow yet, it returns
// before touching any grid, the treatment grids included.
void PrescriptionTabImpl::RenumberRows()
{
    frmCF& cf = screen();
    const CFState& st = cf.state();
    Grid* g = cf.vsFc;
    if (g->rows() <= st.mGroupStartRow)
        return;
    for (int i = 1; i < g->rows(); ++i)
        g->setTextMatrix(i, DrugCol::No, QString::number(i));
    // In group mode the start row takes frequency, usage and days from the row above it: with a
    // start row of 4 they come from row 3. The start row must be above 1, or the caption row would
    // be copied. Each renumbering overwrites these three cells again.
    if (st.mGroupMode && st.mGroupStartRow > 1 && g->rows() > 1) {
        for (int col : {DrugCol::Frequency, DrugCol::Usage, DrugCol::Days})
            g->setTextMatrix(st.mGroupStartRow, col, g->textMatrix(st.mGroupStartRow - 1, col));
    }
    // The column tests match what is written: this grid needs column 0, the next one columns 0 to
    // 2.
    if (cf.vsFcClinic->cols() > 0)
        for (int i = 1; i < cf.vsFcClinic->rows(); ++i)
            cf.vsFcClinic->setTextMatrix(i, 0, QString::number(i));
    if (cf.vsFcClinicS->cols() > 2)
        for (int i = 1; i < cf.vsFcClinicS->rows(); ++i)
            for (int col : {0, 1, 2})
                cf.vsFcClinicS->setTextMatrix(i, col, QString::number(i));
}

// ---------------------------------------------------------------------------------
// Keys, cell entry and the right-click menu

void PrescriptionTabImpl::vsFc_KeyDownEdit(int, int, int& keyCode, int)
{
    Grid* g = screen().vsFc;
    if (keyCode == KeyEnter)
        HandleGridKey(true);
    // Escape hands the whole row to ClearDrugRow, not just the cell being edited. A sent
    // prescription and the caption rows are kept out of its reach.
    if (keyCode == KeyEscape && !screen().state().mPrescSent && g->row() >= g->fixedRows())
        ClearDrugRow(g->row());
}

void PrescriptionTabImpl::vsFc_KeyDown(int& keyCode, int shift)
{
    // The shared Enter and Escape handling comes first and may move the cursor, so row and column
    // are read only afterwards. Enter on the dose of a western row lands on the frequency, and the
    // code below then works with that cell.
    vsFc_KeyDownEdit(0, 0, keyCode, shift);
    Grid* g = screen().vsFc;
    const int r = g->row();
    if (r < g->fixedRows() || g->cols() < DrugCol::Count)
        return;
    const int c = g->col();
    if (c != DrugCol::Usage && c != DrugCol::Frequency)
        return;
    if (keyCode == KeyUp || keyCode == KeyDown)
        g->setTextMatrix(r, c,
                         glbPublic::CycleListItem(g->colComboList(c), g->textMatrix(r, c), keyCode == KeyUp ? -1 : 1));
    // The test is on the column alone, so any key that ends on the frequency recomputes the
    // quantity, not only the arrows that changed it.
    if (c == DrugCol::Frequency)
        ComputeRowQuantity(r);
}

void PrescriptionTabImpl::vsFc_CurrentCellChanged()
{
    frmCF& cf = screen();
    CFState& st = cf.state();
    if (st.mPrescSent)
        return;
    Grid* g = cf.vsFc;
    // Each step goes on when the one before failed.
    auto step = [](auto&& f) {
        try {
            f();
        } catch (...) {
            // a step that fails stops where it failed; the next one still runs
        }
    };
    // The help follows the column, so it is refreshed before the row test below, which returns
    // when the cursor only moved within the same row.
    step([&] {
        cf.lblHelp->clear();
        cf.lblHelp->setText(helpText(g->col()));
    });
    const int r = g->row();
    // mCurrentRow holds the row last given its defaults; while the cursor stays in it, a cell that
    // has been emptied is not filled again here.
    if (r == st.mCurrentRow || r < g->fixedRows())
        return;
    // Only empty cells are filled, so entries already made survive. An empty cache yields an empty
    // text and the cell simply stays empty.
    auto fill = [g, r](int col, const QString& text) {
        if (g->textMatrix(r, col).isEmpty())
            g->setTextMatrix(r, col, text);
    };
    step([&] { fill(DrugCol::Frequency, firstName(glbPublic::gFrequencies)); });
    step([&] { fill(DrugCol::Usage, firstName(glbPublic::gAdministrations)); });
    step([&] {
        if (g->textMatrix(r, DrugCol::ToxiCode) == u"4")
            fill(DrugCol::SkinTest, QStringLiteral("-"));
    });
    step([&] { fill(DrugCol::OwnDrug, QStringLiteral("非自备")); });
    // The steps swallow their errors, so this line is reached even when a default could not be
    // written, and the row counts as done.
    st.mCurrentRow = r;
}

void PrescriptionTabImpl::vsFc_MouseDown(int button, int, int x, int y)
{
    if (button != 2)
        return;
    frmCF& cf = screen();
    // The mouse position is relative to the grid's viewport while the menu is placed in screen
    // coordinates, hence the mapping.
    cf.actbar->popupBand(QStringLiteral("tbPresc"), cf.vsFc->viewport()->mapToGlobal(QPoint(x, y)));
}

// ---------------------------------------------------------------------------------
// Arithmetic

qint32 PrescriptionTabImpl::TimesPerDay(const QString& frequency) const
{
    // Each cache entry holds the name in field 1, the count in field 2, the interval in field 3
    // and the interval's unit in field 4. The first entry with the given name decides. Once every
    // 8 hours gives 1 * (24 / 8) = 3; once every 30 minutes gives 1 * (1440 / 30) = 48.
    const auto& table = glbPublic::gFrequencies;
    for (int i = 0; i < table.columns(); ++i) {
        if (cacheText(table.at(1, i)) != frequency)
            continue;
        // A field that is no number leaves its 0: a missing count makes the result 0, and a
        // missing interval is stopped before the divisions below.
        double counter = 0, interval = 0;
        numberIn(cacheText(table.at(2, i)), counter);
        numberIn(cacheText(table.at(3, i)), interval);
        const QString unit = cacheText(table.at(4, i));
        // A weekly frequency counts as 1 whatever its count and interval, so it is tested before
        // the interval is checked for 0.
        if (unit == u"周")
            return 1;
        if (unit != u"分钟" && unit != u"小时" && unit != u"日")
            return 0;
        if (interval == 0)
            return 0;
        if (unit == u"分钟")
            return rt::CLng(counter * (1440 / interval));
        if (unit == u"小时")
            return rt::CLng(counter * (24 / interval));
        return rt::CLng(counter / interval);
    }
    // An unknown frequency gives 0, which makes ComputeRowQuantity write a quantity of 0 for a
    // western row and makes ComputeRowDays leave the days alone.
    return 0;
}

namespace {

// The herbal dose count below 1 is written back as "1".
void fixDoseCount(QLineEdit* txtJS)
{
    // Starts as true so that a failed conversion also ends in "1". A text such as 2.5 stays as
    // typed, because its integer part is 2; 0.5 is replaced.
    bool below = true;
    try {
        below = rt::Int(rt::Val(txtJS->text())) < 1;
    } catch (const rt::ConversionError&) {
        // a number beyond the range of a Double counts as none
    }
    if (below)
        txtJS->setText(QStringLiteral("1"));
}

// Smallest units in one dose: the ceiling of dose ÷ smallest dose; false when either is
// no number or the smallest dose is 0.
bool unitsPerDose(const Grid* g, int r, qint32& units)
{
    double dose = 0, smallest = 0;
    // A started unit counts as a whole one: a dose of 0.75 with a smallest dose of 0.5 gives 1.5
    // and so 2 units. The ceiling may raise Overflow, which both callers catch.
    if (!numberIn(g->textMatrix(r, DrugCol::Dose), dose) || !numberIn(g->textMatrix(r, DrugCol::MinDose), smallest) ||
        smallest == 0)
        return false;
    units = ceilingOf(dose / smallest);
    return true;
}

}  // namespace

// Works out the packages from dose, days and, for western rows, frequency. A dose of 0.5 with a
// smallest dose of 0.25 is 2 units; for 3 days that is 6, at three times a day 18, and in packs of
// 24 it rounds up to 1 package.
void PrescriptionTabImpl::ComputeRowQuantity(int row)
{
    frmCF& cf = screen();
    Grid* g = cf.vsFc;
    if (row < g->fixedRows() || row >= g->rows())
        return;
    // The dose count is put right even when the row is then left unchanged; it is not a factor in
    // the sum below.
    fixDoseCount(cf.txtJS);
    if (rt::Trim(g->textMatrix(row, DrugCol::MinDose)).isEmpty() || rt::Trim(g->textMatrix(row, DrugCol::Dose)).isEmpty())
        return;
    // Undefined quotients and figures beyond 32 bits leave the quantity as it is.
    qint32 quantity = 0;
    // Declared outside the try block because the stock comparison at the end divides by it again.
    double pack = 0;
    try {
        qint32 perDose = 0;
        double days = 0;
        if (!unitsPerDose(g, row, perDose) || !numberIn(g->textMatrix(row, DrugCol::Days), days))
            return;
        qint32 units = rt::CLng(double(perDose) * days);
        if (g->textMatrix(row, DrugCol::Category) == western())
            units = rt::CLng(double(units) * double(TimesPerDay(g->textMatrix(row, DrugCol::Frequency))));
        if (!numberIn(g->textMatrix(row, DrugCol::PackAmount), pack) || pack == 0)
            return;
        // The remainder below needs whole numbers, and a pack amount such as 0.3 becomes 0 here,
        // which would be a division by zero.
        const qint32 wholePack = rt::CLng(pack);
        if (wholePack == 0)
            return;
        const double q = units / pack;
        // 48 units in packs of 24 leave no remainder and give 2; 50 units give 2.08 and so 3
        // packages.
        quantity = units % wholePack == 0 ? rt::CLng(rt::Int(q)) : ceilingOf(q);
    } catch (const rt::ConversionError&) {
        return;
    }
    // The quantity is written before the stock is compared, so the message below only informs and
    // the figure stays in the row.
    g->setTextMatrix(row, DrugCol::Quantity, QString::number(quantity));

    double usable = 0;
    if (numberIn(g->textMatrix(row, DrugCol::Usable), usable) && usable / pack < quantity)
        showMessage(&cf, QStringLiteral("药品数量不足,实际可用库存【") + rt::CStr(usable / pack) + QStringLiteral("】"),
                    QStringLiteral("计算数量"));
}

// The reverse of ComputeRowQuantity: it finds how many days the entered packages last. With 2
// units per dose three times a day, 6 units go each day, so 2 packs of 24 last 24 / 6 * 2 = 8
// days.
void PrescriptionTabImpl::ComputeRowDays(int row)
{
    frmCF& cf = screen();
    Grid* g = cf.vsFc;
    if (row < g->fixedRows() || row >= g->rows())
        return;
    fixDoseCount(cf.txtJS);
    if (rt::Trim(g->textMatrix(row, DrugCol::MinDose)).isEmpty())
        return;
    qint32 days = 0;
    try {
        qint32 perDay = 0;
        if (!unitsPerDose(g, row, perDay))
            return;
        if (g->textMatrix(row, DrugCol::Category) == western())
            perDay = rt::CLng(double(perDay) * double(TimesPerDay(g->textMatrix(row, DrugCol::Frequency))));
        double pack = 0, quantity = 0;
        // A daily use of 0, as an unknown frequency gives, would be a divisor of 0 below, so the
        // days are left as they are.
        if (perDay == 0 || !numberIn(g->textMatrix(row, DrugCol::PackAmount), pack) ||
            !numberIn(g->textMatrix(row, DrugCol::Quantity), quantity))
            return;
        days = rt::CLng(pack / perDay * quantity);
    } catch (const rt::ConversionError&) {
        return;
    }
    // A supply that rounds to 0 days is written as 1: one pack of 1 unit against 6 units a day
    // gives 0.17.
    g->setTextMatrix(row, DrugCol::Days, days == 0 ? QStringLiteral("1") : QString::number(days));
}

// ---------------------------------------------------------------------------------
// Committing and after an edit

bool PrescriptionTabImpl::checkEditNumber(int row, int col, bool& cancel)
{
    // The result and cancel say different things. False means the text is no usable number; true
    // with cancel set means it is a number but was refused with a message. Columns outside these
    // three pass with cancel untouched.
    if (col != DrugCol::Dose && col != DrugCol::Days && col != DrugCol::Quantity)
        return true;
    frmCF& cf = screen();
    Grid* g = cf.vsFc;
    double value = 0;
    // A negative dose, count of days or quantity is refused like a text that is no number.
    if (!numberIn(g->editText(), value) || value < 0) {
        cancel = true;
        return false;
    }
    const bool fractional = value != rt::Int(value);
    if (col == DrugCol::Quantity) {
        // Both quantity tests run, so 2.5 against a stock of 2 packages shows two messages. When
        // the stock cannot be worked out, the second test is skipped and does not refuse.
        if (fractional) {
            showMessage(&cf, QStringLiteral("药品数量不能带小数！"));
            cancel = true;
        }
        double packages = 0;
        if (stockInPackages(g, row, packages) && packages < value) {
            showMessage(&cf, QStringLiteral("药品总量不足！请重新输入！实际可用库存【") + rt::CStr(packages) +
                                 QStringLiteral("】"));
            cancel = true;
        }
    } else if (col == DrugCol::Days && fractional) {
        showMessage(&cf, QStringLiteral("天数不能带小数！"));
        cancel = true;
    }
    return true;
}

void PrescriptionTabImpl::vsFc_AfterEdit(int row, int col)
{
    frmCF& cf = screen();
    Grid* g = cf.vsFc;
    if (row < g->fixedRows() || row >= g->rows() || g->cols() < DrugCol::Count)
        return;
    auto text = [g, row](int c) { return g->textMatrix(row, c); };
    double days = 0, quantity = 0, packages = 0, dose = 0, smallest = 0;

    // This total uses the cells as they stand right after the edit; when the quantity is
    // recomputed below, the total is taken a second time.
    if (col == DrugCol::Name || col == DrugCol::Days || col == DrugCol::Quantity)
        UpdatePrescriptionTotal();
    if (col == DrugCol::Days && numberIn(text(DrugCol::Days), days) && days > 3 && cf.opt1->value())
        showMessage(&cf, QStringLiteral("注意!病人服药天数大于3天"));
    // A change of dose, frequency or days recomputes the quantity, while an edited quantity
    // recomputes the days further down. The column tests keep one edit from running both
    // directions.
    if ((col == DrugCol::Dose || col == DrugCol::Frequency || col == DrugCol::Days) &&
        numberIn(text(DrugCol::Days), days) && numberIn(text(DrugCol::Dose), dose) &&
        numberIn(text(DrugCol::MinDose), smallest)) {
        ComputeRowQuantity(row);
        UpdatePrescriptionTotal();
    }
    if (col == DrugCol::Quantity) {
        if (numberIn(text(DrugCol::Quantity), quantity) && stockInPackages(g, row, packages) && quantity > packages)
            showMessage(&cf, QStringLiteral("录入数量大于库存数量！"));
        // Filled before ComputeRowDays, which may return without writing, so the days do not stay
        // blank after a quantity was entered.
        if (rt::Trim(text(DrugCol::Days)).isEmpty())
            g->setTextMatrix(row, DrugCol::Days, QStringLiteral("1"));
        const QString form = rt::Trim(text(DrugCol::Form));
        // Only with opt1 on and for tablets and capsules does the quantity determine the days; for
        // other forms the entered days stand.
        if (cf.opt1->value() && rt::IsNumeric(text(DrugCol::MinDose)) && rt::IsNumeric(text(DrugCol::Dose)) &&
            (form == u"片剂" || form == u"胶囊型" || form.contains(u"胶囊"))) {
            ComputeRowDays(row);
            // Read again because ComputeRowDays may have just rewritten the cell.
            if (numberIn(text(DrugCol::Days), days) && days > 3)
                showMessage(&cf, QStringLiteral("注意，病人服药天数大于3天"));
        }
    }
    if (col == DrugCol::OwnDrug)
        g->setTextMatrix(row, DrugCol::OwnFlag, text(DrugCol::OwnDrug) == u"自备药" ? QStringLiteral("0") : QStringLiteral("1"));
    // A drug with code 4 may not keep an empty skin test, so clearing the cell brings the "-"
    // back.
    if (col == DrugCol::SkinTest && text(DrugCol::ToxiCode) == u"4" && text(DrugCol::SkinTest).isEmpty())
        g->setTextMatrix(row, DrugCol::SkinTest, QStringLiteral("-"));
}

}  // namespace Consultation

// The treatment tab's two grids: the entry grid the doctor edits and the price grid behind
// it, their item and department look-ups, the row writers, the carrying of edits to the
// owned price rows, adding and deleting rows, and the amounts with the physiotherapy count.
#include "workstation/consultation/treatment/orderstab.h"
#include "workstation/consultation/treatment/treatmentrows.h"

#include "workstation/consultation/ports/prescriptionlines.h"

#include "platform/desktop/focus.h"
#include "platform/desktop/fittext.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/mygroupbox.h"
#include "platform/desktop/tabstrip.h"
#include "platform/desktop/twips.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/currency_ops.h"
#include "platform/runtime/format.h"
#include "workstation/core/caches.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"
#include "workstation/shell/lookups.h"
#include "workstation/data/priceitems.h"

#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <vector>

namespace Consultation {

namespace rt = platform::runtime;
using platform::desktop::Grid;
using namespace treatment;

namespace {

constexpr int KeyEnter = 13;

QString cell(const Grid* g, int row, int col) { return g->textMatrix(row, col); }
// Codes are compared in this trimmed form, so cells padded with blanks still match and a cell of
// blanks counts as empty.
QString trimmed(const Grid* g, int row, int col) { return rt::Trim(g->textMatrix(row, col)); }

// A handler's unexpected failure is reported and the event ends.
template <typename F>
void guarded(F&& f)
{
    // Qt does not support exceptions that leave a slot, so each grid and button handler runs
    // inside this wrapper. Nothing is rolled back: cells written before the failure keep their new
    // values, and a cancel flag keeps whatever the handler had set.
    try {
        f();
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// A price written as plain decimal text, without separators or trailing zeros.
QString priceText(double price) { return rt::CStr(price + 0.0); }

int appendRow(Grid* g)
{
    // Row 0 is the heading, so the index of the new row equals the old row count: a grid with 2
    // rows grows to 3 and the call returns 2.
    g->setRows(g->rows() + 1);
    return g->rows() - 1;
}

void renumber(Grid* g)
{
    // Only the visible number is rewritten. Sequence keeps its value here, unlike in
    // CmdCliDel_Click, which resets both.
    for (int i = 1; i < g->rows(); ++i)
        g->setTextMatrix(i, Col::No, QString::number(i));
}

// The price rows entry row E owns. Entry rows holding the same item (code and composite code)
// share the price rows it owns in order: of each price line (code and composite code) the n-th
// entry row owns the n-th. Rows ascending; none for a blank row.
std::vector<int> ownPriceRows(const Grid* s, const Grid* p, int E)
{
    const QString C = trimmed(s, E, Col::Code), T = trimmed(s, E, Col::Tymdm);
    std::vector<int> own;
    // Without this a blank entry row could be matched against price rows, and deleting it might
    // take some of them along.
    if (C.isEmpty() || T.isEmpty())
        return own;
    // n is the number of entry rows above E with the same code and composite code, so the first of
    // several equal rows has n = 0.
    int n = 0;
    for (int i = 1; i < E; ++i)
        if (trimmed(s, i, Col::Code) == C && trimmed(s, i, Col::Tymdm) == T)
            ++n;
    // A separate counter runs for each price line. Take two equal entry rows and price rows X, Y,
    // X, Y in rows 1 to 4. For the second entry row n is 1, the counters read 0, 0, 1, 1, and the
    // result is rows 3 and 4.
    QHash<std::pair<QString, QString>, int> seen;
    for (int r = 1; r < p->rows(); ++r) {
        const QString c = cell(p, r, Col::Code), t = cell(p, r, Col::Tymdm);
        // The owner test must stand first: a price row that fails it is not counted, so foreign
        // rows never shift the n-th match.
        if (OwnerTest(C, T, c, t) != Owner::None && seen[{rt::Trim(c), t}]++ == n)
            own.push_back(r);
    }
    return own;
}

// A point of the screen in twips.
QPoint screenTwips(const QWidget* w, const QPoint& local)
{
    // mapToGlobal gives pixels of the whole desktop; the conversion then cuts fractions of a twip.
    const QPoint p = w->mapToGlobal(local);
    return {int(platform::desktop::pixelsToTwipsX(p.x(), w)), int(platform::desktop::pixelsToTwipsY(p.y(), w))};
}

}  // namespace

// Meant to run once per form: a second call would add another label and connect each handler
// twice, so every event would be handled double. The form is the context object of the
// connections, so Qt drops them when the form is destroyed.
void OrdersTabImpl::connectTreatment()
{
    frmCF& cf = cf_;
    using platform::desktop::twipsToPixelsX;
    using platform::desktop::twipsToPixelsY;
    auto* caption = new QLabel(QStringLiteral("金额："), cf.FrmClinic);
    caption->setGeometry(twipsToPixelsX(10260), twipsToPixelsY(120), twipsToPixelsX(600), twipsToPixelsY(315));
    // Until this line has run there is no total label, which is why the two total methods test
    // lblTotals before they write to it.
    lblTotals = new QLabel(cf.FrmClinic);
    lblTotals->setObjectName(QStringLiteral("lblTotals"));
    lblTotals->setGeometry(twipsToPixelsX(10860), twipsToPixelsY(120), twipsToPixelsX(640), twipsToPixelsY(315));

    // This opens both grids to editing in general; the BeforeEdit handlers then refuse the columns
    // that must not be typed into.
    for (Grid* g : {cf.vsFcClinicS, cf.vsFcClinic})
        g->setEditable(Grid::Editable::KeyboardMouse);

    Grid* s = cf.vsFcClinicS;
    // cancel is a reference, so the handler's answer returns to the grid that raised the signal.
    // That needs a direct connection, which Qt uses within one thread. The key argument of keyDown
    // works the same way.
    QObject::connect(s, &Grid::beforeEdit, &cf, [this](int r, int c, bool& cancel) {
        guarded([&] { vsFcClinicS_BeforeEdit(r, c, cancel); });
    });
    QObject::connect(s, &Grid::validateEdit, &cf, [this](int r, int c, bool& cancel) {
        guarded([&] { vsFcClinicS_ValidateEdit(r, c, cancel); });
    });
    QObject::connect(s, &Grid::afterEdit, &cf, [this](int r, int c) {
        guarded([&] { vsFcClinicS_AfterEdit(r, c); });
    });
    QObject::connect(s, &Grid::keyDown, &cf, [this](int& key, int shift) {
        guarded([&] { vsFcClinicS_KeyDown(key, shift); });
    });
    QObject::connect(s, &Grid::rowColChange, &cf,
                     [this] { guarded([&] { vsFcClinicS_RowColChange(); }); });

    Grid* p = cf.vsFcClinic;
    QObject::connect(p, &Grid::beforeEdit, &cf, [this](int r, int c, bool& cancel) {
        guarded([&] { vsFcClinic_BeforeEdit(r, c, cancel); });
    });
    QObject::connect(p, &Grid::validateEdit, &cf, [this](int r, int c, bool& cancel) {
        guarded([&] { vsFcClinic_ValidateEdit(r, c, cancel); });
    });
    QObject::connect(p, &Grid::afterEdit, &cf, [this](int r, int c) {
        guarded([&] { vsFcClinic_AfterEdit(r, c); });
    });
    QObject::connect(p, &Grid::keyDown, &cf, [this](int& key, int shift) {
        guarded([&] { vsFcClinic_KeyDown(key, shift); });
    });
    QObject::connect(p, &Grid::rowColChange, &cf,
                     [this] { guarded([&] { vsFcClinic_RowColChange(); }); });

    QObject::connect(cf.CmdAddClinic, &QPushButton::clicked, &cf,
                     [this] { guarded([&] { CmdAddClinic_Click(); }); });
    QObject::connect(cf.CmdCliDel, &QPushButton::clicked, &cf,
                     [this] { guarded([&] { CmdCliDel_Click(); }); });
    QObject::connect(cf.CmdZsd, &QPushButton::clicked, &cf,
                     [this] { guarded([&] { CmdZsd_Click(); }); });
    QObject::connect(cf.cmdSaveCli, &QPushButton::clicked, &cf,
                     [this] { guarded([&] { cmdSaveCli_Click(); }); });
    QObject::connect(cf.ChkLLxm, &platform::desktop::CheckBox::checkClick, &cf,
                     [this](bool) { guarded([&] { ChkLLxm_Click(); }); });
    QObject::connect(cf.CobDiagZL, &platform::desktop::myGroupBox::listOpenChanged, &cf,
                     [&cf] { FitPickerList(cf.CobDiagZL); });
    QObject::connect(cf.txtLLCs, &QLineEdit::textChanged, &cf,
                     [this] { guarded([&] { txtLLCs_Change(); }); });
    auto* leave = new platform::desktop::ValidateOnLeave(cf.txtLLCs);
    QObject::connect(leave, &platform::desktop::ValidateOnLeave::validate, &cf, [this](bool& cancel) {
        guarded([&] { txtLLCs_Validate(cancel); });
    });
}

// ---- grid events ----

void OrdersTabImpl::vsFcClinicS_BeforeEdit(int, int col, bool& cancel)
{
    // The flag is set on every call, for allowed columns too. Price, unit and codes can change
    // only through a picked item or an imported sheet.
    cancel = !(col == Col::Name || col == Col::Quantity || col == Col::DeptName || col == Col::Note);
}

void OrdersTabImpl::vsFcClinic_BeforeEdit(int, int col, bool& cancel)
{
    // The department is closed here although the entry grid allows it; price rows receive theirs
    // from the entry row through SpreadTreatmentDept.
    cancel = !(col == Col::Name || col == Col::Quantity || col == Col::Note);
}

void OrdersTabImpl::vsFcClinicS_ValidateEdit(int row, int col, bool& cancel)
{
    frmCF& cf = cf_;
    // Cleared before the column is looked at, so even an edit that is refused below resets the
    // sent mark.
    cf.state().mPrescSent = false;
    Grid* g = cf.vsFcClinicS;
    if (col == Col::Quantity) {
        cancel = !rt::IsNumeric(g->editText());
        return;
    }
    if (col == Col::DeptName) {
        // A successful pick writes code and name together, and the editor text is replaced as well
        // so that the name and not the typed input code is what the edit ends with. Without a pick
        // the typed text stands.
        if (Common::PickDeptByInputCode(g->editText())) {
            g->setTextMatrix(row, Col::DeptCode, Common::gPickedDeptCode);
            g->setTextMatrix(row, Col::DeptName, Common::gPickedDeptName);
            g->setEditText(Common::gPickedDeptName);
        }
        return;
    }
    if (col != Col::Name)
        return;

    // An unchanged name ends here, so merely opening and leaving the cell does not start a search
    // or reset the quantity to 1.
    const QString typed = g->editText();
    if (typed == cell(g, row, Col::Name))
        return;
    const QString code = trimmed(g, row, Col::Code);
    // A row that came from a sheet cannot be renamed into another item, because its price rows
    // belong to the sheet. A blank row passes, since there is nothing to protect yet.
    if (!code.isEmpty() && (IsSplitSheetItem(code, cell(g, row, Col::Tymdm)) || IsSheetCode(cell(g, row, Col::Tymdm)))) {
        cancel = true;
        return;
    }
    // Below the name cell of the row, as the screen places the picker.
    using platform::desktop::pixelsToTwipsX;
    using platform::desktop::pixelsToTwipsY;
    const QPoint position(
        int(g->colPos(Col::Name) + pixelsToTwipsX(cf.x(), &cf) + pixelsToTwipsX(g->x(), g)),
        int(g->rowPos(row) + pixelsToTwipsY(cf.y(), &cf) + pixelsToTwipsY(g->y(), g) + g->rowHeight(row) + 1350));
    const QString escaped = glbPublic::EscapeQuotes(typed);
    // An emptied name is accepted without a search, and the row's other cells stay as they are.
    if (escaped.isEmpty())
        return;
    OrderItemLine item;
    // Any result other than 0 means no item was chosen: the marker text goes into the cell and the
    // edit is refused.
    if (glbPublic::SearchPriceItems(QString(), QString(), escaped, position, item) != 0) {
        g->setTextMatrix(row, Col::Name, typed + QStringLiteral("(没有此项目)"));
        cancel = true;
        return;
    }
    // The writer takes its target from the entry grid's current row and not from the row argument,
    // so the edited row has to be the current one.
    PutPickedTreatmentItem(QString(), QString(), item);
    cf.RefreshWin();
    g->update();
    RepaintAfterTreatmentPick();
    cf.CmdCliDel->setEnabled(true);
    cf.CmdAddClinic->setEnabled(true);
    // The editor still holds the typed search text; it is replaced so that the picked name stays
    // in the cell when the edit ends.
    g->setEditText(cell(g, row, Col::Name));
}

void OrdersTabImpl::vsFcClinic_ValidateEdit(int row, int col, bool& cancel)
{
    frmCF& cf = cf_;
    cf.state().mPrescSent = false;
    Grid* g = cf.vsFcClinic;
    if (col == Col::Quantity) {
        cancel = !rt::IsNumeric(g->editText());
        return;
    }
    if (col != Col::Name)
        return;
    const QString typed = g->editText();
    if (typed == cell(g, row, Col::Name))
        return;
    // The picker opens at the lower left corner of the name cell, taken from the cell's rectangle
    // and mapped to the screen.
    const QRect caret = g->cellRect(row, Col::Name);
    const QPoint position = screenTwips(g, caret.bottomLeft());
    const QString escaped = glbPublic::EscapeQuotes(typed);
    if (escaped.isEmpty())
        return;
    OrderItemLine item;
    if (glbPublic::SearchPriceItems(QString(), QString(), escaped, position, item) != 0) {
        g->setTextMatrix(row, Col::Name, typed + QStringLiteral("(没有此项目)"));
        cancel = true;
        return;
    }
    PutPickedTreatmentItem(QString(), QString(), item);
    g->setEditText(cell(g, row, Col::Name));
}

void OrdersTabImpl::vsFcClinicS_KeyDown(int& keyCode, int)
{
    // Enter is handed to the prescription tab's key handling. If linesOf finds no such interface,
    // nothing happens.
    if (keyCode == KeyEnter)
        if (PrescriptionLines* presc = linesOf(cf_.prescriptionTab()))
            presc->HandleGridKey(false);
}

void OrdersTabImpl::vsFcClinic_KeyDown(int& keyCode, int shift) { vsFcClinicS_KeyDown(keyCode, shift); }

void OrdersTabImpl::vsFcClinicS_AfterEdit(int row, int col)
{
    Grid* g = cf_.vsFcClinicS;
    if (row < 1 || row >= g->rows())
        return;
    const QString value = cell(g, row, col);
    const QString T = trimmed(g, row, Col::Tymdm), C = trimmed(g, row, Col::Code),
                  sequence = trimmed(g, row, Col::Sequence);
    // A row without a composite code has no price rows to update, so its department and note edits
    // stay in the entry grid; a quantity edit still refreshes the total.
    const bool owned = !cell(g, row, Col::Tymdm).isEmpty();
    if (col == Col::DeptName && owned)
        SpreadTreatmentDept(value, T, sequence, C);
    else if (col == Col::Note && owned)
        SpreadTreatmentNote(value, T, sequence, C);
    else if (col == Col::Quantity && rt::IsNumeric(value)) {
        // The order decides what the label shows. SpreadTreatmentQuantity ends by writing the
        // price grid's total, and the entry grid's total then replaces it.
        if (owned)
            SpreadTreatmentQuantity(value, T, sequence, C);
        ShowTreatmentEntryTotal();
    }
}

void OrdersTabImpl::vsFcClinicS_RowColChange()
{
    Grid* g = cf_.vsFcClinicS;
    const int r = g->row();
    // Only a move onto a quantity cell matters; the row check also covers a grid with nothing but
    // its heading.
    if (g->col() != Col::Quantity || r < 1 || r >= g->rows())
        return;
    const QString quantity = cell(g, r, Col::Quantity);
    if (!rt::IsNumeric(quantity))
        return;
    // Here the entry total comes first, so for a row with a composite code the label ends on the
    // price grid's total, the reverse of vsFcClinicS_AfterEdit.
    ShowTreatmentEntryTotal();
    // The entry row's quantity reaches the price rows it owns.
    if (!cell(g, r, Col::Tymdm).isEmpty())
        SpreadTreatmentQuantity(quantity, trimmed(g, r, Col::Tymdm), trimmed(g, r, Col::Sequence),
                                trimmed(g, r, Col::Code));
}

void OrdersTabImpl::vsFcClinic_AfterEdit(int row, int col)
{
    Grid* g = cf_.vsFcClinic;
    // A quantity typed in the price grid changes only this grid's amounts and the label; nothing
    // is carried back to the entry row.
    if (col == Col::Quantity && row >= 1 && row < g->rows() && rt::IsNumeric(cell(g, row, col)))
        ShowTreatmentTotal();
}

void OrdersTabImpl::vsFcClinic_RowColChange()
{
    Grid* g = cf_.vsFcClinic;
    const int r = g->row();
    if (g->col() == Col::Quantity && r >= 1 && r < g->rows() && rt::IsNumeric(cell(g, r, Col::Quantity)))
        ShowTreatmentTotal();
}

// ---- row writers ----

void OrdersTabImpl::PutPickedTreatmentItem(const QString&, const QString&, const OrderItemLine& item)
{
    frmCF& cf = cf_;
    Grid* s = cf.vsFcClinicS;
    Grid* p = cf.vsFcClinic;
    const int E = s->row();
    if (E < 1 || E >= s->rows())
        return;
    // A single item picked anew: the price rows of the item it replaces go with it, never
    // those of another entry row holding the same item.
    if (E != 1 && !trimmed(s, E, Col::Code).isEmpty() && !trimmed(s, E, Col::Tymdm).isEmpty())
        DeleteTreatmentPriceRows(E);

    const QString price = priceText(item.Retail);
    const QString deptName = glbPublic::GetDeptName(item.PerformedBy);
    const QString number = QString::number(E);
    // One writer fills both grids, so the shared columns cannot drift apart. A single item is
    // entered as its own composite: name, code and price also go into the composite columns, which
    // gives ownPriceRows the codes it needs.
    auto write = [&](Grid* g, int r) {
        g->setTextMatrix(r, Col::Name, item.PhamName);
        g->setTextMatrix(r, Col::Code, item.PhamCode);
        g->setTextMatrix(r, Col::ItemSpec, item.PhamSpec);
        g->setTextMatrix(r, Col::Unit, item.PhamUnit);
        g->setTextMatrix(r, Col::Price, price);
        g->setTextMatrix(r, Col::ItemClass, item.ItemClass);
        g->setTextMatrix(r, Col::Quantity, QStringLiteral("1"));
        g->setTextMatrix(r, Col::DeptCode, item.PerformedBy);
        g->setTextMatrix(r, Col::DeptName, deptName);
        g->setTextMatrix(r, Col::OutpClass, item.OutpClass);
        g->setTextMatrix(r, Col::InpClass, item.InpClass);
        g->setTextMatrix(r, Col::SubjClass, item.SubjClass);
        g->setTextMatrix(r, Col::ReckClass, item.ReckClass);
        g->setTextMatrix(r, Col::MrClass, item.MrClass);
        g->setTextMatrix(r, Col::Tym, item.PhamName);
        g->setTextMatrix(r, Col::Tymdm, item.PhamCode);
        g->setTextMatrix(r, Col::CompositePrice, price);
    };
    write(s, E);
    s->setTextMatrix(E, Col::Sequence, number);
    s->setTextMatrix(E, Col::SubSequence, number);
    // The quantity has just been set to 1, so the amount equals the price.
    s->setTextMatrix(E, Col::Amount, price);
    s->update();

    // The price row is chosen in three ways: entry row 1 uses price row 1, created if only the
    // heading exists; otherwise a last row without a code is filled, such as one added by
    // CmdAddClinic_Click; otherwise a row is appended. With price rows 1 and 2 filled, entry row 3
    // gets price row 3.
    int P = 0;
    if (E == 1) {
        if (p->rows() < 2)
            p->setRows(2);
        P = 1;
    } else if (p->rows() > 1 && trimmed(p, p->rows() - 1, Col::Code).isEmpty()) {
        P = p->rows() - 1;
    } else {
        P = appendRow(p);
    }
    write(p, P);
    // The price row is numbered by its own position, which can differ from E once sheets have put
    // several price rows behind one entry row.
    p->setTextMatrix(P, Col::Sequence, QString::number(P));
    p->setTextMatrix(P, Col::SubSequence, QString::number(P));
    // With one unit per composite, multiplying by the entry quantity in SpreadTreatmentQuantity
    // gives that quantity unchanged.
    p->setTextMatrix(P, Col::PerComposite, QStringLiteral("1"));
    p->setTextMatrix(P, Col::Quantity, QStringLiteral("1"));
    p->update();
    cf.RefreshWin();
}

void OrdersTabImpl::PutSheetItemEntryRow(const QString&, const QString& deptCode, const QString& name,
                                         const QString& code, const QString& itemSpec, const QString& unit,
                                         const QString& price, const QString& itemClass, const QString&,
                                         const QString& outpClass, const QString& inpClass, const QString& subjClass,
                                         const QString& reckClass, const QString& mrClass, const QString& amount,
                                         const QString& sheetName, const QString& sheetId)
{
    Grid* g = cf_.vsFcClinicS;
    // The caller must first make the target row current. Without a valid current row the call
    // returns without writing, and Sequence and SubSequence are not set here in any case.
    const int E = g->row();
    if (E < 1 || E >= g->rows())
        return;
    // The amount parameter is a quantity: it fills Quantity and PerComposite. The Amount column
    // starts with the price of one unit, and rowAmounts later replaces it, for example price 30
    // and quantity 2 first give 30, then 60.
    const std::pair<int, QString> cells[] = {
        {Col::Name, name},           {Col::Code, code},           {Col::ItemSpec, itemSpec},
        {Col::Unit, unit},           {Col::Price, price},         {Col::ItemClass, itemClass},
        {Col::DeptName, glbPublic::GetDeptName(deptCode)},        {Col::DeptCode, deptCode},
        {Col::OutpClass, outpClass}, {Col::InpClass, inpClass},   {Col::SubjClass, subjClass},
        {Col::ReckClass, reckClass}, {Col::MrClass, mrClass},     {Col::Quantity, amount},
        {Col::No, QString::number(E)}, {Col::Tym, sheetName},     {Col::Tymdm, sheetId},
        {Col::Amount, price},        {Col::PerComposite, amount}, {Col::CompositePrice, price},
    };
    for (const auto& [col, text] : cells)
        g->setTextMatrix(E, col, text);
}

void OrdersTabImpl::PutSheetItemPriceRow(const QString&, const QString& deptCode, const QString& name,
                                         const QString& code, const QString& itemSpec, const QString& unit,
                                         const QString& price, const QString& itemClass, const QString&,
                                         const QString& outpClass, const QString& inpClass, const QString& subjClass,
                                         const QString& reckClass, const QString& mrClass, const QString& amount,
                                         const QString& sheetName, const QString& sheetId, const QString& splitFlag)
{
    Grid* g = cf_.vsFcClinic;
    // As in the entry row writer, the target is this grid's current row, which the caller must
    // have set.
    const int P = g->row();
    if (P < 1 || P >= g->rows())
        return;
    const std::pair<int, QString> cells[] = {
        {Col::Name, name},           {Col::Code, code},           {Col::ItemSpec, itemSpec},
        {Col::Unit, unit},           {Col::Price, price},         {Col::ItemClass, itemClass},
        {Col::DeptName, glbPublic::GetDeptName(deptCode)},        {Col::DeptCode, deptCode},
        {Col::OutpClass, outpClass}, {Col::InpClass, inpClass},   {Col::SubjClass, subjClass},
        {Col::ReckClass, reckClass}, {Col::MrClass, mrClass},     {Col::Quantity, amount},
        {Col::No, QString::number(P)}, {Col::PerComposite, amount},
    };
    for (const auto& [col, text] : cells)
        g->setTextMatrix(P, col, text);
    // The flag decides whom the price row belongs to. With "1" the item is its own composite, so
    // it follows its own entry row. Any other flag ties it to the sheet's id and stores the
    // sheet's price: an item of 20 in a sheet priced 70 gets 70 as its composite price.
    if (splitFlag != u"1") {
        g->setTextMatrix(P, Col::Tym, sheetName);
        g->setTextMatrix(P, Col::Tymdm, sheetId);
        g->setTextMatrix(P, Col::CompositePrice, Common::GetItemPrice(sheetId, QStringLiteral("0"), QString()));
    } else {
        g->setTextMatrix(P, Col::Tym, name);
        g->setTextMatrix(P, Col::Tymdm, code);
        g->setTextMatrix(P, Col::CompositePrice, price);
    }
    // The amount is price times quantity without the physiotherapy count, which comes in when
    // rowAmounts next runs.
    g->setTextMatrix(P, Col::Amount, rt::CStr(AmountOf(rt::Val(price) * rt::Val(amount))));
}

void OrdersTabImpl::RepaintAfterTreatmentPick()
{
    frmCF& cf = cf_;
    cf.vsFcClinicS->update();
    for (const QPointer<QWidget>& w : cf.Controls())
        if (w && w != cf.TabStrWork)
            w->update();
    if (cf.opt1->value())
        cf.ChkDj->setEnabled(false);
}

// ---- carrying edits to the owned price rows ----

void OrdersTabImpl::SpreadTreatmentQuantity(const QString& value, const QString& T, const QString&, const QString& C)
{
    Grid* g = cf_.vsFcClinic;
    const double v = rt::Val(value);
    for (int i = 1; i < g->rows(); ++i) {
        const Owner owner = OwnerTest(C, T, cell(g, i, Col::Code), cell(g, i, Col::Tymdm));
        // For this kind of owner the entry quantity counts composites: 3 of a composite that holds
        // 2 of the item give 3 × 2 = 6. The other owners take the typed text unchanged.
        if (owner == Owner::A)
            g->setTextMatrix(i, Col::Quantity, rt::CStr(v * rt::Val(cell(g, i, Col::PerComposite))));
        else if (owner != Owner::None)
            g->setTextMatrix(i, Col::Quantity, value);
    }
    // The amounts depend on the quantities just written, so the total has to come after the loop.
    ShowTreatmentTotal();
}

void OrdersTabImpl::SpreadTreatmentDept(const QString& value, const QString& T, const QString&, const QString& C)
{
    Grid* g = cf_.vsFcClinic;
    // The code is looked up once from the name, and both are written together so that a price row
    // never pairs the new name with the old code.
    const QString code = glbPublic::GetDeptCode(value);
    for (int i = 1; i < g->rows(); ++i)
        if (OwnerTest(C, T, cell(g, i, Col::Code), cell(g, i, Col::Tymdm)) != Owner::None) {
            g->setTextMatrix(i, Col::DeptName, value);
            g->setTextMatrix(i, Col::DeptCode, code);
        }
    ShowTreatmentTotal();
}

void OrdersTabImpl::SpreadTreatmentNote(const QString& value, const QString& T, const QString&, const QString& C)
{
    Grid* g = cf_.vsFcClinic;
    for (int i = 1; i < g->rows(); ++i)
        if (OwnerTest(C, T, cell(g, i, Col::Code), cell(g, i, Col::Tymdm)) != Owner::None)
            g->setTextMatrix(i, Col::Note, value);
    // A note changes no amount, but this call leaves the label on the price grid's total.
    ShowTreatmentTotal();
}

// ---- adding and deleting rows ----

void OrdersTabImpl::CmdAddClinic_Click()
{
    for (Grid* g : {cf_.vsFcClinicS, cf_.vsFcClinic}) {
        // Each grid gets one row and numbers it by its own length, so the two numbers can differ.
        // The blank price row is the one a later pick fills instead of appending.
        const int r = appendRow(g);
        g->setTextMatrix(r, Col::No, QString::number(r));
    }
}

void OrdersTabImpl::CmdCliDel_Click()
{
    Grid* g = cf_.vsFcClinicS;
    const int R = g->row();
    if (R < 1 || R >= g->rows())
        return;
    // The price rows must go first: ownership is read from entry row R and the equal rows above
    // it, and once R is removed that index means another row.
    DeleteTreatmentPriceRows(R);
    g->removeItem(R);
    for (int i = 1; i < g->rows(); ++i) {
        g->setTextMatrix(i, Col::No, QString::number(i));
        // Rows below the deleted one move up, so number and sequence are both reset to the
        // position: after row 2 is deleted, the former row 3 carries 2 in both columns.
        g->setTextMatrix(i, Col::Sequence, QString::number(i));
    }
}

void OrdersTabImpl::DeleteTreatmentPriceRows(int entryRow)
{
    Grid* g = cf_.vsFcClinic;
    // The list is complete before anything is removed, because the n-th match depends on all rows
    // still being in place.
    const std::vector<int> own = ownPriceRows(cf_.vsFcClinicS, g, entryRow);
    if (own.empty())
        return;
    // Bottom up: removing one leaves the rows above where they were.
    for (auto r = own.rbegin(); r != own.rend(); ++r)
        g->removeItem(*r);
    renumber(g);
    ShowTreatmentTotal();
}

// ---- amounts and totals ----

namespace {

// The physiotherapy count the amounts carry: the box's leading number while the switch is
// ticked, else 1.
double physioCount(const frmCF& cf) { return cf.ChkLLxm->value() == 1 ? rt::Val(cf.txtLLCs->text()) : 1.0; }

// Amounts of the rows whose price and quantity are numbers; the count applied to the
// product (price grid) or to the rounded product (entry grid).
rt::Currency rowAmounts(Grid* g, double count, bool countAfterRounding)
{
    rt::Currency total;
    for (int i = 1; i < g->rows(); ++i) {
        const QString price = cell(g, i, Col::Price), quantity = cell(g, i, Col::Quantity);
        // A row that is skipped keeps the amount it had and adds nothing to the total, so blank
        // rows do no harm.
        if (!rt::IsNumeric(price) || !rt::IsNumeric(quantity))
            continue;
        const double product = rt::Val(price) * rt::Val(quantity);
        const rt::Currency amount = countAfterRounding ? AmountOf(product) * rt::CCur(count) : AmountOf(product * count);
        g->setTextMatrix(i, Col::Amount, rt::CStr(amount));
        // The amounts as written are added up, not the raw products, so the total matches the
        // column on screen.
        total = total + amount;
    }
    return total;
}

}  // namespace

void OrdersTabImpl::ShowTreatmentTotal()
{
    // The amounts are brought up to date even when there is no label to show the total.
    const rt::Currency total = rowAmounts(cf_.vsFcClinic, physioCount(cf_), false);
    if (lblTotals) {
        // The format gives two decimals and at least one digit before the point, so 142.5 reads
        // 142.50. The label is fitted afterwards because its size depends on the new text.
        lblTotals->setText(rt::Format(total, QStringLiteral("###0.00")));
        platform::desktop::fitToText(lblTotals);
    }
}

void OrdersTabImpl::ShowTreatmentEntryTotal()
{
    // This shares its label with ShowTreatmentTotal, so whichever of the two runs last decides the
    // figure the user sees.
    const rt::Currency total = rowAmounts(cf_.vsFcClinicS, physioCount(cf_), true);
    if (lblTotals) {
        lblTotals->setText(rt::Format(total, QStringLiteral("###0.00")));
        platform::desktop::fitToText(lblTotals);
    }
}

void OrdersTabImpl::ChkLLxm_Click()
{
    frmCF& cf = cf_;
    const bool ticked = cf.ChkLLxm->value() == 1;
    cf.txtLLCs->setEnabled(ticked);
    // A diagnosis is offered in the list only on ticking, and only when it holds more than blanks.
    if (ticked && !rt::Trim(cf.txtCnDiag->text()).isEmpty())
        cf.CobDiagZL->AddList(cf.txtCnDiag->text());
    // The count applies only while the switch is ticked.
    ShowTreatmentEntryTotal();
}

void OrdersTabImpl::txtLLCs_Change()
{
    // Text that is not yet a number, such as an emptied box, leaves amounts and label as they were
    // until a valid count is typed.
    if (rt::IsNumeric(cf_.txtLLCs->text()))
        ShowTreatmentEntryTotal();
}

// While typing, invalid text is merely ignored; on leaving the box it is refused.
void OrdersTabImpl::txtLLCs_Validate(bool& cancel) { cancel = !rt::IsNumeric(cf_.txtLLCs->text()); }

}  // namespace Consultation

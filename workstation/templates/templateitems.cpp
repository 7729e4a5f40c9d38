// The right pane of the template windows: item grid set-up, the loaders, line entry and the
// header boxes.
#include "workstation/templates/templatewindow.h"

#include "platform/automation/classstore.h"
#include "platform/automation/object.h"
#include "platform/automation/variant.h"
#include "platform/data/connection.h"
#include "platform/desktop/focus.h"
#include "platform/desktop/twips.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/currency_ops.h"
#include "platform/runtime/format.h"
#include "platform/seams/seams.h"
#include "workstation/core/caches.h"
#include "workstation/shell/frmcode.h"
#include "workstation/core/gateway.h"
#include "workstation/core/globals.h"
#include "workstation/core/helpers.h"
#include "workstation/shell/lookups.h"
#include "workstation/data/druglookup.h"
#include "workstation/data/priceitems.h"
#include "workstation/templates/templatesql.h"
#include "workstation/shell/fillers.h"

#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <cmath>
#include <memory>

namespace seams = platform::seams;
namespace rt = platform::runtime;
using platform::desktop::Grid;

namespace Templates {

namespace {

// Drug grid columns.
namespace D {
// Columns 0 to 5 have the same meaning in both grids, which is why shared code uses bare numbers
// or the D names for either one. From 6 on they differ: 6 is the dose here and the amount on an
// order sheet. Moving one of the first six columns means changing both sets and the bare numbers.
constexpr int No = 0, Class = 1, Name = 2, ItemSpec = 3, Code = 4, ClassCode = 5, Dosage = 6, DosUnit = 7, Freq = 8,
              Usage = 9, Amount = 10, PackUnit = 11, PackSpec = 12;
}
// Order-sheet grid columns.
namespace S {
constexpr int No = 0, Class = 1, Name = 2, ItemSpec = 3, Code = 4, ClassCode = 5, Amount = 6, Price = 7;
}

// Builds a combo list from field 1 of each cache entry, so entries x and y give "x|y". A Null
// becomes an empty choice and keeps its place; a cache without entries gives an empty string.
QString joinedCacheField(const fennrow_core::FieldTable<QVariant, 4>& cache)
{
    QStringList parts;
    for (int i = 0; i < cache.columns(); ++i) {
        const QVariant v = cache.at(1, i);
        parts << (v.isNull() ? QString() : v.toString());
    }
    return parts.join(u'|');
}

// Gives field 1 of the first entry, used as the default frequency or usage. The callers deal with
// the error of an empty cache: CmdAdd_Click reports it, fillDefaultFreqUsage drops it.
QString firstCacheEntry(const fennrow_core::FieldTable<QVariant, 4>& cache)
{
    const QVariant v = cache.at(1, 0);  // raises error 9 when the cache holds no row
    return v.isNull() ? QString() : v.toString();
}

// Runs a step and swallows whatever it throws. Changes made before the throw remain, and a return
// inside the step leaves only the step, not the method around it.
void ignoring(const std::function<void()>& step)
{
    try {
        step();
    } catch (...) {
        // a step that fails stops where it failed; the caller goes on
    }
}

}  // namespace

// ---- set-up -------------------------------------------------------------------------------

void TemplateWindow::SetUpItemGrid()
{
    // Reads the item classes, builds Classes and the combo list in the same order, then formats
    // the grid for drugs or order sheets. It has to run before a template is loaded, because
    // SetRowClass takes the class names from Classes.
    Grid& g = *vfgLabItems;
    try {
        platform::data::RecordsetPtr rs;
        if (isDrug()) {
            rs = glbPublic::SelectBillItemClasses(QStringLiteral(" class_code in ('a','b')"));
        } else {
            auto items = platform::automation::createObject(u"Quillet.PriceItems");
            // If the call yields something other than a Recordset the cast gives null, and the
            // check below then treats it like an empty dictionary.
            rs = std::dynamic_pointer_cast<platform::data::Recordset>(
                platform::automation::toObject(items->call(u"FindAll")));
        }
        // An empty dictionary still formats the grid: the class list is then empty.
        QList<ItemClass> classes;
        QString combo;
        if (rs && rs->isOpen()) {
            for (; !rs->eof(); rs->moveNext()) {
                const ItemClass c{Sql::text(*rs, QStringLiteral("class_name")), Sql::text(*rs, QStringLiteral("Class_Code"))};
                classes << c;
                const int k = int(classes.size());
                // The number is the position in Classes counted from 1: a first class named X adds
                // "|#1;X", a tab and "1". The class rules turn it back with Classes[number - 1],
                // so both must keep the same order.
                combo += QStringLiteral("|#") + QString::number(k) + u';' + c.Name + u'\t' + QString::number(k);
            }
        }
        // The members are replaced only after the whole recordset has been read, so an error while
        // reading leaves the earlier lists in place.
        Classes = classes;
        ClassComboList = combo;
        if (isDrug()) {
            // The lists are copied from the caches now; a later change of a cache reaches the grid
            // only when this set-up runs again.
            FreqList = joinedCacheField(glbPublic::gFrequencies);
            UsageList = joinedCacheField(glbPublic::gAdministrations);
            // 13 columns match D, whose last index is 12, and the captions below follow the order
            // of D.
            g.setCols(13);
            g.setFormatString(
                QStringLiteral("<序号|<类别|<项目名称|<规格|<代码|类代码|<单次剂量|<单位|<频次|<用法|<总量|<单位|<包装规格"));
            const int widths[] = {600, 800, 3000, 1000, 1000};
            for (int c = 0; c < 5; ++c)
                g.setColWidth(c, widths[c]);
            g.setColHidden(D::Code, true);
            g.setColWidth(D::Dosage, 1000);
            g.setColWidth(D::Freq, 1000);
            g.setColComboList(D::Freq, FreqList);
            g.setColWidth(D::Usage, 1000);
            g.setColComboList(D::Usage, UsageList);
            g.setCellAlignment(0, 0, 0, 3, Qt::AlignCenter);
            g.setColComboList(D::Class, ClassComboList);
            g.setColHidden(D::ClassCode, true);
        } else {
            // Eight columns match S, whose last index is 7. Unlike in the drug grid, the code
            // column stays visible.
            g.setCols(8);
            const int widths[] = {600, 800, 4000, 1000, 1600};
            for (int c = 0; c < 5; ++c)
                g.setColWidth(c, widths[c]);
            g.setColWidth(S::Amount, 1000);
            g.setColWidth(S::Price, 1000);
            g.setCellAlignment(0, 0, 0, 3, Qt::AlignCenter);
            g.setColComboList(S::Class, ClassComboList);
            g.setColHidden(S::ClassCode, true);
        }
    } catch (...) {
        // Errors end here, so the caller goes on, possibly with a grid that is only partly
        // formatted.
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// ---- loaders ------------------------------------------------------------------------------

void TemplateWindow::LoadAny(const QString& name, const QString& tag)
{
    loadAny(name, tag, nullptr);
}

// Picks the loader by the kind of window. A null connection makes the loader obtain one itself; a
// caller that already has one can pass it in.
void TemplateWindow::loadAny(const QString& name, const QString& tag, ConnectionPtr conn)
{
    if (isDrug())
        loadTemplate(name, tag, std::move(conn));
    else
        loadSheetTemplate(name, tag, std::move(conn));
}

void TemplateWindow::LoadTemplate(const QString& name, const QString& tag)
{
    loadTemplate(name, tag, nullptr);
}

void TemplateWindow::loadTemplate(const QString& name, const QString& tag, ConnectionPtr conn)
{
    // Loads a drug template: scope options from the master row, then the header boxes and one grid
    // row per item. Both queries run before the boxes and rows change, so if the item query fails
    // the old lines are still shown, although the scope options may already be those of the new
    // template.
    Grid& g = *vfgLabItems;
    try {
        if (!conn)
            conn = fennrow_core::RequireConnection();
        // The wait cursor lasts until this object goes out of scope, also when an exception leaves
        // the block.
        seams::OverrideCursor wait;
        const TemplateTag t = SplitTemplateTag(kind_, tag);
        const QString id = Sql::idText(t.Id);
        auto master = conn->execute(QStringLiteral("select * from outpdoctor.dbo.outp_pham_master where lab_sheet_id=") + id);
        // Without a master row the scope options stay as they were, and the boxes and items are
        // still loaded.
        if (master->isOpen() && !master->eof()) {
            const QString share = rt::Trim(Sql::text(*master, QStringLiteral("IsShare")));
            if (share == u"0")
                showScope(OptPerson);
            else if (share == u"1")
                showScope(OptDept);
            else if (share == u"2")
                showScope(OptAll);
            // This comes after the share value so that a disabled template ends up on OptDisable
            // whatever its share says.
            if (rt::Trim(Sql::text(*master, QStringLiteral("IsUse"))) == u"0")
                showScope(OptDisable);
        }
        auto items = conn->execute(QStringLiteral("select * from outpdoctor.dbo.outp_pham_items where lab_sheet_id=") + id);
        txtLab[2]->setText(name);
        // The box shows the name while the tag beside it keeps the template's id.
        txtLabTag[2] = t.Id;
        txtLab[1]->setText(t.InputCode);
        txtLab[3]->setText(rt::Trim(t.Memo));
        // Cutting the grid down to its header drops the lines of the previous template, so no old
        // cell text can remain in the new rows.
        g.setRows(1);
        if (items->isOpen()) {
            // All rows are made at once: 3 records give 4 rows, and m runs from 1 to 3. The record
            // count must therefore agree with what the loop reads.
            g.setRows(int(items->recordCount()) + 1);
            // The fields are looked up once before the loop, and text() then reads from whichever
            // record is current.
            const Sql::Field cls(*items, QStringLiteral("item_class")), no(*items, QStringLiteral("lab_item_no")),
                itemName(*items, QStringLiteral("lab_item_name")), code(*items, QStringLiteral("lab_item_code")),
                itemSpec(*items, QStringLiteral("item_Spec")), dosage(*items, QStringLiteral("Dosage")),
                freq(*items, QStringLiteral("Frequency")), usage(*items, QStringLiteral("Usage")),
                dosUnit(*items, QStringLiteral("dos_units")), amount(*items, QStringLiteral("item_amount")),
                packSpec(*items, QStringLiteral("packSpec")), packUnit(*items, QStringLiteral("package_units"));
            for (int m = 1; !items->eof(); items->moveNext(), ++m) {
                // This also puts the class name into column 1. A code that is not in Classes
                // leaves that cell blank in these new rows.
                SetRowClass(cls.text(), m);
                g.setTextMatrix(m, D::No, no.text());
                g.setTextMatrix(m, D::Name, itemName.text());
                g.setTextMatrix(m, D::Code, code.text());
                g.setTextMatrix(m, D::ItemSpec, itemSpec.text());
                g.setTextMatrix(m, D::ClassCode, cls.text());
                g.setTextMatrix(m, D::Dosage, dosage.text());
                g.setTextMatrix(m, D::Freq, freq.text());
                g.setTextMatrix(m, D::Usage, usage.text());
                g.setTextMatrix(m, D::DosUnit, dosUnit.text());
                g.setTextMatrix(m, D::Amount, amount.text());
                g.setTextMatrix(m, D::PackSpec, rt::Trim(packSpec.text()));
                g.setTextMatrix(m, D::PackUnit, packUnit.text());
            }
        }
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void TemplateWindow::LoadSheetTemplate(const QString& name, const QString& tag)
{
    loadSheetTemplate(name, tag, nullptr);
}

void TemplateWindow::loadSheetTemplate(const QString& name, const QString& tag, ConnectionPtr conn)
{
    // Loads an order sheet in the same way as a drug template, but takes the prices from the
    // current price list and leaves out lines without one. The header row also sets the split
    // flag, the kind boxes and the exam class.
    Grid& g = *vfgLabItems;
    try {
        if (!conn)
            conn = fennrow_core::RequireConnection();
        seams::OverrideCursor wait;
        const TemplateTag t = SplitTemplateTag(kind_, tag);
        const QString id = Sql::idText(t.Id);
        auto master = conn->execute(QStringLiteral("select * from outpdoctor.dbo.outp_sheet_master where lab_sheet_id=") + id);
        if (master->isOpen() && !master->eof()) {
            const QString split = Sql::text(*master, QStringLiteral("splitFlag"));
            // An empty split flag counts as 0; any other text than 0 ticks the box.
            ChkCli->setValueQuietly(split.isEmpty() || split == u"0" ? 0 : 1);
            const QString kindText = rt::Trim(Sql::text(*master, QStringLiteral("sqd_type"))).toUpper();
            // A tick from here has the effect of the user's click.
            if (kindText == u"D") {
                ChkJc->setValueQuietly(1);
                ChkJc_Click();
            } else if (kindText == u"C") {
                ChkJY->setValueQuietly(1);
                ChkJY_Click();
            }
            // The click handlers above refill CobType, so the stored class must be set after them;
            // set earlier, it would be exposed to the refill.
            CobType->setCurrentText(rt::Trim(Sql::text(*master, QStringLiteral("Exam_class"))));
            const QString share = rt::Trim(Sql::text(*master, QStringLiteral("IsShare")));
            if (share == u"0")
                showScope(OptPerson);
            else if (share == u"1")
                showScope(OptDept);
            else if (share == u"2")
                showScope(OptAll);
            if (rt::Trim(Sql::text(*master, QStringLiteral("IsUse"))) == u"0")
                showScope(OptDisable);
            // The label starts with the stored total, while the rows below carry current prices.
            // UpdateTotalCost replaces it with the sum of the rows after an edit.
            LblCost->setText(rt::Trim(Sql::text(*master, QStringLiteral("costs"))));
        }
        // One row per stored line, priced from the current price row of the same code, class and
        // 规格, else from the code's first current price row; a line whose code has no
        // current price row is left out.
        auto items = conn->execute(QStringLiteral("select * from outpdoctor.dbo.outp_sheet_items where lab_sheet_id=") + id);
        // One query fetches the price rows for all codes of the template, and the lines are
        // matched against them in memory, which saves a query per line.
        auto prices = conn->execute(
            QStringLiteral("select b.item_code,b.item_class,b.item_spec,b.price from hiscomm.dbo.price_list b "
                           "where b.stop_date >getdate() and b.item_code in "
                           "(select lab_item_code from outpdoctor.dbo.outp_sheet_items where lab_sheet_id=") +
            id + u')');
        struct PriceRow {
            QString code, cls, itemSpec;
            QVariant price;
        };
        // The rows are copied out of the recordset, and the vector no longer changes once matching
        // starts, so the match pointers into it stay valid.
        std::vector<PriceRow> priceRows;
        if (prices->isOpen()) {
            const Sql::Field code(*prices, QStringLiteral("item_code")), cls(*prices, QStringLiteral("item_class")),
                itemSpec(*prices, QStringLiteral("item_spec"));
            for (; !prices->eof(); prices->moveNext())
                priceRows.push_back({code.text(), cls.text(), itemSpec.text(), prices->value(u"price")});
        }
        // Trimming and ignoring case keep padded or differently cased codes from missing their
        // price row.
        auto same = [](const QString& a, const QString& b) {
            return rt::Trim(a).compare(rt::Trim(b), Qt::CaseInsensitive) == 0;
        };
        txtLab[2]->setText(name);
        txtLabTag[2] = t.Id;
        // The box shows the department's name, looked up from the code; the code itself goes into
        // the tag.
        txtLab[0]->setText(glbPublic::GetDeptName(t.DeptCode));
        txtLabTag[0] = t.DeptCode;
        txtLab[1]->setText(t.InputCode);
        g.setRows(1);
        if (items->isOpen()) {
            const Sql::Field codeField(*items, QStringLiteral("lab_item_code")),
                classField(*items, QStringLiteral("item_class")), specField(*items, QStringLiteral("item_Spec")),
                no(*items, QStringLiteral("lab_item_no")), itemName(*items, QStringLiteral("lab_item_name")),
                amount(*items, QStringLiteral("item_amount"));
            // i counts only the lines that are kept, so the grid grows one row at a time. If the
            // second of three stored lines has no price, the grid ends with 3 rows including the
            // header, numbered 1 and 3, because the stored line numbers are shown.
            int i = 0;
            for (; !items->eof(); items->moveNext()) {
                const QString code = codeField.text();
                const QString cls = classField.text();
                const QString itemSpec = specField.text();
                const PriceRow* match = nullptr;
                // The first pass wants code, class and 规格 to agree. The first hit wins, in the
                // order the query returned the rows.
                for (const PriceRow& p : priceRows)
                    if (same(p.code, code) && same(p.cls, cls) && same(p.itemSpec, itemSpec)) {
                        match = &p;
                        break;
                    }
                // The second pass accepts the code alone, so a line whose 规格 has since changed in
                // the price list still gets a price.
                if (!match)
                    for (const PriceRow& p : priceRows)
                        if (same(p.code, code)) {
                            match = &p;
                            break;
                        }
                if (!match)
                    continue;
                ++i;
                g.setRows(i + 1);
                SetRowClass(cls, i);
                g.setTextMatrix(i, S::No, no.text());
                g.setTextMatrix(i, S::Name, itemName.text());
                g.setTextMatrix(i, S::Code, code);
                g.setTextMatrix(i, S::ItemSpec, itemSpec);
                g.setTextMatrix(i, S::ClassCode, cls);
                g.setTextMatrix(i, S::Amount, amount.text());
                // A Null price becomes an empty cell, which UpdateTotalCost skips because it is
                // not numeric.
                g.setTextMatrix(i, S::Price,
                                match->price.isNull() || !match->price.isValid() ? QString()
                                                                                  : rt::CStr(match->price.toDouble()));
            }
        }
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// ---- the class of a line ------------------------------------------------------------------

void TemplateWindow::SetRowClass(const QString& code, int row)
{
    // The D names serve both grids here, since class and class code share their columns. The code
    // is stored even when Classes does not know it; the name cell then keeps its previous text.
    vfgLabItems->setTextMatrix(row, D::ClassCode, code);
    for (const ItemClass& c : Classes)
        if (c.Code == code) {
            vfgLabItems->setTextMatrix(row, D::Class, c.Name);
            return;
        }
}

// A row outside the grid gives an empty code, which the name validations treat as having no class
// and so make no search.
QString TemplateWindow::RowClassCode(int row) const
{
    if (row < 0 || row >= vfgLabItems->rows())
        return {};
    return vfgLabItems->textMatrix(row, D::ClassCode);
}

void TemplateWindow::ClearItemIfClassChanged(int row)
{
    // A line that holds a drug loses it; a new line keeps what was put into it (the first
    // frequency and usage of "新增").
    ignoring([&] {
        // ClassBeforeEdit was noted by vfgLabItems_BeforeEdit for column 1, so the comparison
        // makes sense only during or after an edit of the class.
        if (RowClassCode(row) != ClassBeforeEdit && !rt::Trim(vfgLabItems->textMatrix(row, D::Code)).isEmpty())
            ClearRowItem(row);
    });
}

void TemplateWindow::ClearRowItem(int row)
{
    // Empties name, code and 规格 but keeps the line number and the class, so that another item of
    // the same class can be entered. The header and rows outside the grid are ignored.
    Grid& g = *vfgLabItems;
    if (row < 1 || row >= g.rows())
        return;
    g.setTextMatrix(row, 2, QString());
    g.setTextMatrix(row, 4, QString());
    g.setTextMatrix(row, 3, QString());
    // Column 6 is the dose of a drug and the amount on an order sheet; both restart at 1.
    g.setTextMatrix(row, 6, QStringLiteral("1"));
    if (isDrug()) {
        g.setTextMatrix(row, D::Freq, QString());
        g.setTextMatrix(row, D::Usage, QString());
    }
}

// The class rules of the drug grid: a whole number 1..n is the n-th class, a class name that
// class, a number above n leaves the class, anything else is the first class.
void TemplateWindow::applyClassRulesDrug(int row, const QString& text)
{
    if (Classes.isEmpty())
        return;  // no class to set: an unknown class stays unknown
    const QString t = rt::Trim(text);
    const int n = int(Classes.size());
    if (rt::IsNumeric(t)) {
        // The range is tested on the double before the cast, so the index fits Classes. With two
        // classes, "2" is the second, "3" and "2.5" change nothing, and "0" or "1.5" fall through
        // to the first.
        const double v = rt::CDbl(t);
        if (v == std::floor(v) && v >= 1 && v <= n) {
            SetRowClass(Classes[int(v) - 1].Code, row);
            return;
        }
        if (v > n)
            return;
    } else {
        // Names must match exactly, including case. Running the rules again on a name already set
        // therefore finds its class by that name.
        for (const ItemClass& c : Classes)
            if (c.Name == t) {
                SetRowClass(c.Code, row);
                return;
            }
    }
    SetRowClass(Classes.front().Code, row);
}

// ---- lines --------------------------------------------------------------------------------

void TemplateWindow::FillRowFromDrug(const QString& classCode, const QString& drugCode, const QString& name,
                                     const QString& itemSpec, const QString& dosUnit, const QString& packUnit,
                                     const QString& packSpec)
{
    Grid& g = *vfgLabItems;
    try {
        // The values go to the grid's current row, not to a row given by the caller, so the line
        // being filled has to be the current one.
        const int r = g.row();
        SetRowClass(classCode, r);
        g.setTextMatrix(r, D::Code, drugCode);
        g.setTextMatrix(r, D::Name, name);
        g.setTextMatrix(r, D::ItemSpec, itemSpec);
        g.setTextMatrix(r, D::ClassCode, classCode);
        g.setTextMatrix(r, D::DosUnit, dosUnit);
        g.setTextMatrix(r, D::PackUnit, packUnit);
        // The amount restarts at 1 for the new drug, while dose, frequency and usage are left
        // alone.
        g.setTextMatrix(r, D::Amount, QStringLiteral("1"));
        g.setTextMatrix(r, D::PackSpec, packSpec);
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void TemplateWindow::FillRowFromPriceItem(const QString& classCode, const QString& itemCode, const QString& name,
                                          const QString& itemSpec, const QString& price)
{
    // Like FillRowFromDrug this writes to the current row. It sets the price but neither the
    // amount nor the total.
    Grid& g = *vfgLabItems;
    try {
        const int r = g.row();
        SetRowClass(classCode, r);
        g.setTextMatrix(r, S::Code, itemCode);
        g.setTextMatrix(r, S::Name, name);
        g.setTextMatrix(r, S::ItemSpec, itemSpec);
        g.setTextMatrix(r, S::ClassCode, classCode);
        g.setTextMatrix(r, S::Price, price);
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// A line is valid when it has a name, a code and a class code. Without name or code the row is
// cleared silently; without a class code the user is told and the row is left to the caller, and
// both name validations then clear it. An exception also counts as invalid.
bool TemplateWindow::CheckRowItem(int row)
{
    try {
        Grid& g = *vfgLabItems;
        const QString name = rt::Trim(g.textMatrix(row, 2));
        if (name.isEmpty() || rt::Trim(g.textMatrix(row, 4)).isEmpty()) {
            ClearRowItem(row);
            return false;
        }
        if (rt::Trim(g.textMatrix(row, 5)).isEmpty()) {
            seams::msgBox(this,
                          QStringLiteral("项目<") + (isDrug() ? g.textMatrix(row, 2) : name) +
                              QStringLiteral(">的门诊分类没有设置！\r\n请与价表维护人员联系!"),
                          seams::vbInformation, QStringLiteral("门诊划价"));
            return false;
        }
        return true;
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
        return false;
    }
}

void TemplateWindow::UpdateTotalCost()
{
    if (isDrug())
        return;
    try {
        Grid& g = *vfgLabItems;
        // Lines whose amount or price is not numeric are skipped. For example 2 at 10.50, 1 at
        // 3.20 and a line without a price give 21.00 + 3.20, shown as "24.20".
        rt::Currency sum;
        for (int r = 1; r < g.rows(); ++r) {
            const QString amount = g.textMatrix(r, S::Amount);
            const QString price = g.textMatrix(r, S::Price);
            if (rt::IsNumeric(amount) && rt::IsNumeric(price))
                sum = sum + rt::CCur(amount) * rt::CCur(price);
        }
        LblCost->setText(rt::Format(sum, QStringLiteral("###0.00")));
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void TemplateWindow::mnuAddLabItem_Click()
{
    if (!editing())
        return;
    Grid& g = *vfgLabItems;
    // Row 0 is the header, so the index of the new last row is also its line number: a grid of 4
    // rows gets row 4, labelled 4. CurrentRow is set last and is what CmdAdd_Click and the Insert
    // key use to find the new line.
    ignoring([&] {
        g.setRows(g.rows() + 1);
        const int r = g.rows() - 1;
        g.setRow(r);
        g.setTextMatrix(r, 0, QString::number(r));
        CurrentRow = r;
    });
}

void TemplateWindow::CmdAdd_Click()
{
    mnuAddLabItem_Click();
    // The menu handler returns without a result when the window is not being edited, so the state
    // is tested again before CurrentRow is used.
    if (!editing())
        return;
    Grid& g = *vfgLabItems;
    g.select(CurrentRow, 1);
    if (isDrug()) {
        try {
            // An empty frequency cache raises here and is reported; the usage is then not filled
            // either, but the new line stays.
            g.setTextMatrix(CurrentRow, D::Freq, firstCacheEntry(glbPublic::gFrequencies));
            g.setTextMatrix(CurrentRow, D::Usage, firstCacheEntry(glbPublic::gAdministrations));
        } catch (...) {
            glbPublic::ReportError(glbPublic::CaughtError());
        }
    }
    g.setFocus();
}

void TemplateWindow::mnuDeleteLabItem_Click()
{
    if (!editing())
        return;
    Grid& g = *vfgLabItems;
    ignoring([&] {
        const int r = g.row();
        // The header row cannot be deleted.
        if (r < 1)
            return;
        if (seams::msgBox(this, QStringLiteral("是否要删除！"), seams::vbOKCancel, QStringLiteral("提示")) == seams::vbOK) {
            g.removeItem(r);
            // The lines below the removed one moved up, so they are numbered again to keep line
            // number and row index equal.
            for (int i = 1; i < g.rows(); ++i)
                g.setTextMatrix(i, 0, QString::number(i));
            CurrentRow = r - 1;
        }
        if (!isDrug())
            UpdateTotalCost();
    });
}

void TemplateWindow::fillDefaultFreqUsage(int row, bool onlyEmpty)
{
    Grid& g = *vfgLabItems;
    if (row < 1 || row >= g.rows())
        return;
    // Frequency and usage are separate steps, so an empty frequency cache does not keep the usage
    // from being filled. With onlyEmpty set, text already in a cell is kept.
    ignoring([&] {
        if (!onlyEmpty || g.textMatrix(row, D::Freq).isEmpty())
            g.setTextMatrix(row, D::Freq, firstCacheEntry(glbPublic::gFrequencies));
    });
    ignoring([&] {
        if (!onlyEmpty || g.textMatrix(row, D::Usage).isEmpty())
            g.setTextMatrix(row, D::Usage, firstCacheEntry(glbPublic::gAdministrations));
    });
}

void TemplateWindow::MoveToNextCell()
{
    Grid& g = *vfgLabItems;
    const int c = g.col();
    const int r = g.row();
    // From the dose (drugs) or the amount (order sheets) on, the move wraps to the next line.
    if (c >= 6) {
        // With a header and three lines, a move from row 3, column 6 adds row 4 and selects its
        // column 0; from row 2 it only goes to row 3.
        if (r < g.rows() - 1) {
            g.select(r + 1, 0);
        } else {
            g.setRows(g.rows() + 1);
            g.select(g.rows() - 1, 0);
        }
    } else if (c == 2) {
        // the name is taken over by its validation
    } else {
        g.setCol(c + 1);
    }
    // CurrentRow follows the grid here, so later steps that rely on it act on the line just
    // reached.
    CurrentRow = g.row();
}

// ---- grid events ----------------------------------------------------------------------------

void TemplateWindow::vfgLabItems_BeforeEdit(int row, int col, bool& cancel)
{
    ignoring([&] {
        // Line number, 规格, code and class code cannot be typed; they are filled by the program
        // from a lookup or from the class.
        if (col == 0 || col == 3 || col == 4 || col == 5) {
            cancel = true;
            return;
        }
        // The old values are kept for the validation: the name shows whether a new search is
        // needed, and column 5 supplies the class code, not the name, for ClearItemIfClassChanged.
        if (col == 2)
            NameBeforeEdit = vfgLabItems->textMatrix(row, 2);
        else if (col == 1)
            ClassBeforeEdit = vfgLabItems->textMatrix(row, 5);
    });
}

void TemplateWindow::vfgLabItems_ValidateEdit(int row, int col, bool& cancel)
{
    if (isDrug()) {
        try {
            if (col == D::Class) {
                // The class is read from the edit text and must be settled first, because
                // ClearItemIfClassChanged compares the new class code with the old one.
                applyClassRulesDrug(row, vfgLabItems->editText());
                ClearItemIfClassChanged(row);
            } else if (col == D::Name) {
                validateDrugName(row, cancel);
            }
        } catch (...) {
            glbPublic::ReportError(glbPublic::CaughtError());
        }
        return;
    }
    // On an order sheet, columns other than class and name only trigger a new total, which
    // vfgLabItems_AfterEdit computes once more when the edit is over.
    try {
        if (col == S::Class)
            sheetClassValidate(row, cancel);
        else if (col == S::Name)
            validateSheetName(row, cancel);
        else
            UpdateTotalCost();
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void TemplateWindow::validateDrugName(int row, bool& cancel)
{
    Grid& g = *vfgLabItems;
    QString t = g.editText();
    // The typed text goes into the cell at once because CheckRowItem below reads the cell, not the
    // editor.
    g.setTextMatrix(row, D::Name, t);
    // An unchanged name needs no search, so passing through the cell keeps the item already
    // chosen.
    if (t == NameBeforeEdit)
        return;
    const QString k = RowClassCode(row);
    if (!t.isEmpty() && !k.isEmpty()) {
        // The pick is reset first, so that a code left from an earlier search cannot be taken for
        // this one.
        PickedLine = OrderItemLine{};
        // There are three outcomes: a nonzero result clears the row and holds the user in the
        // cell, zero with a code fills the row, and zero without a code means nothing was picked.
        const bool none =
            glbPublic::FillDrugLineForTemplate(Common::GetPharmacyCode(k), k, t, QPoint(0, 0), PickedLine) != 0;
        if (none) {
            ClearRowItem(row);
            cancel = true;
        } else if (!PickedLine.PhamCode.isEmpty()) {
            FillRowFromDrug(k, PickedLine.PhamCode, PickedLine.PhamName, PickedLine.PhamSpec, PickedLine.DosUnit,
                            PickedLine.PackUnit, PickedLine.Reserved2);
            // The editor gets the picked name, so that ending the edit does not put the typed
            // search text back into the cell.
            g.setEditText(g.textMatrix(row, D::Name));
        } else {
            ClearRowItem(row);
            g.setCol(2);
            cancel = true;
            // With the old name forgotten, typing that same name again counts as a change and
            // starts a new search.
            NameBeforeEdit.clear();
            g.setEditText(g.textMatrix(row, D::Name));
        }
    }
    // This also covers the cases without a search: if the user empties the name, the code and the
    // other item cells go with it.
    if (!CheckRowItem(row))
        ClearRowItem(row);
}

void TemplateWindow::validateSheetName(int row, bool& cancel)
{
    Grid& g = *vfgLabItems;
    QString t = g.editText();
    g.setTextMatrix(row, S::Name, t);
    const QString c = RowClassCode(row);
    if (t == NameBeforeEdit)
        return;
    // Quotes are doubled for the search only, after the cell and the comparison have used the
    // plain text: O'Neil is searched as O''Neil but shown as typed.
    t = glbPublic::EscapeQuotes(t);
    if (!t.isEmpty() && !c.isEmpty()) {
        PickedLine = OrderItemLine{};
        // The result is read as in validateDrugName: nonzero clears the row, zero with a code
        // fills it, zero without a code asks again.
        const bool none = glbPublic::SearchPriceItems(QString(), c, t, QPoint(0, 0), PickedLine) != 0;
        if (none) {
            ClearRowItem(row);
            cancel = true;
        } else if (!PickedLine.PhamCode.isEmpty()) {
            // The new price changes the total, which is worked out in vfgLabItems_AfterEdit and
            // not here.
            FillRowFromPriceItem(c, PickedLine.PhamCode, PickedLine.PhamName, PickedLine.PhamSpec,
                                 rt::CStr(PickedLine.Retail));
            g.setEditText(g.textMatrix(row, S::Name));
        } else {
            ClearRowItem(row);
            g.setCol(2);
            cancel = true;
            NameBeforeEdit.clear();
            g.setEditText(g.textMatrix(row, S::Name));
        }
    }
    if (!CheckRowItem(row))
        ClearRowItem(row);
}

void TemplateWindow::sheetClassValidate(int row, bool&)
{
    Grid& g = *vfgLabItems;
    const QString t = g.editText();
    // Val reads a leading number and gives 0 for plain text, so it tells a typed position from a
    // class name.
    const double v = rt::Val(t);
    if (!t.isEmpty() && v >= 1) {
        // Positions count from 1, so "2" gives index 1, the second class. A position beyond the
        // list leaves the class as it was.
        const int k = rt::CInt(v - 1);
        if (k >= 0 && k < Classes.size())
            SetRowClass(Classes[k].Code, row);
    } else if (!t.isEmpty() && v == 0) {
        for (const ItemClass& c : Classes)
            if (c.Name == t) {
                g.setTextMatrix(row, S::Class, c.Name);
                g.setTextMatrix(row, S::ClassCode, c.Code);
                // The editor gets the class name too, so that it agrees with the cell when the
                // edit ends.
                g.setEditText(c.Name);
                break;
            }
    }
    // This must follow the class change, since it compares the row's new class code with the one
    // noted before the edit.
    ClearItemIfClassChanged(row);
    UpdateTotalCost();
}

void TemplateWindow::sheetClassAfterEdit(int row)
{
    Grid& g = *vfgLabItems;
    const QString c = g.textMatrix(row, S::Class);
    const double v = rt::Val(c);
    // Without this test, front() would be called on an empty list when no classes were loaded.
    if (!Classes.isEmpty()) {
        if (c.isEmpty() || v <= 1) {
            g.setTextMatrix(row, S::Class, Classes.front().Name);
            SetRowClass(Classes.front().Code, row);
        } else if (v - 1 <= Classes.size() - 1) {
            // With three classes, "3" passes as 2 <= 2 and takes index 2, while "4" leaves the
            // class alone.
            SetRowClass(Classes[rt::CInt(v - 1)].Code, row);
        }
    }
    ClearItemIfClassChanged(row);
}

void TemplateWindow::vfgLabItems_AfterEdit(int row, int col)
{
    try {
        if (isDrug()) {
            if (col == D::Class) {
                // The same rules run again, this time on the text that ended up in the cell, so
                // both the number from the combo list and a class name lead to a class.
                applyClassRulesDrug(row, vfgLabItems->textMatrix(row, D::Class));
                ClearItemIfClassChanged(row);
            }
            return;
        }
        if (col == S::Class)
            sheetClassAfterEdit(row);
        // The total is renewed after an edit in whichever column, because a changed class or name
        // can also replace the item and its price.
        UpdateTotalCost();
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void TemplateWindow::vfgLabItems_KeyDown(int& keyCode, int)
{
    if (!editing())
        return;
    Grid& g = *vfgLabItems;
    ignoring([&] {
        // The codes are the Windows virtual keys: 46 Delete, 45 Insert, 13 Enter and 9 Tab.
        // keyCode is a reference, and setting it to 0 tells the caller that the key has been used
        // up.
        if (keyCode == 46) {
            keyCode = 0;
            if (!isDrug())
                UpdateTotalCost();
            mnuDeleteLabItem_Click();
            if (CurrentRow < 1) {
                cmdSave->setFocus();
            } else {
                g.select(CurrentRow, 1);
                g.setFocus();
            }
        } else if (keyCode == 45) {
            keyCode = 0;
            mnuAddLabItem_Click();
            g.select(CurrentRow, 1);
            g.setFocus();
        } else if (keyCode == 13 || keyCode == 9) {
            keyCode = 0;
            MoveToNextCell();
            // The defaults go to the line the move ended on, and only into empty cells, so choices
            // already made are kept.
            if (isDrug())
                fillDefaultFreqUsage(g.row(), true);
        }
    });
}

void TemplateWindow::vfgLabItems_MouseDown(int button)
{
    // Button 2 is the right mouse button; others are left to the grid.
    if (button != 2)
        return;
    ignoring([&] {
        // These three entries sit in the same menu but do not concern the item grid, so they are
        // hidden while it is open. The restoring below relies on popupMenu returning only after
        // the menu has closed.
        for (QAction* a : {mnuAddLab, mnuEditLab, mnuDeleteLab})
            a->setVisible(false);
        const bool off = !editing();
        if (off) {
            mnuAddLabItem->setEnabled(false);
            mnuDeleteLabItem->setEnabled(false);
        }
        seams::popupMenu(mnuLab, QCursor::pos());
        for (QAction* a : {mnuAddLab, mnuEditLab, mnuDeleteLab})
            a->setVisible(true);
        // Both entries are enabled again whatever the editing state; their handlers test editing()
        // themselves.
        mnuAddLabItem->setEnabled(true);
        mnuDeleteLabItem->setEnabled(true);
    });
}

// ---- kind boxes (order sheets) ------------------------------------------------------------

void TemplateWindow::ChkJc_Click()
{
    // The two kind boxes exclude each other and share CobType and LblName. The other box is
    // cleared quietly so that its own click handler does not run and fill the list with specimens.
    CobType->hide();
    ChkJY->setValueQuietly(0);
    LblName->setText(QStringLiteral("检查分类:"));
    LblName->show();
    LblName->raise();
    CobType->show();
    Common::FillExamClassCombo(CobType);
}

void TemplateWindow::ChkJY_Click()
{
    // The mirror image of ChkJc_Click: it clears the other box quietly and fills the shared list
    // with specimens instead of exam classes.
    CobType->hide();
    ChkJc->setValueQuietly(0);
    LblName->setText(QStringLiteral("检验标本:"));
    LblName->show();
    LblName->raise();
    CobType->show();
    Common::FillSpecimenCombo(CobType);
}

// ---- header boxes -------------------------------------------------------------------------

void TemplateWindow::txtLab_GotFocus(int index)
{
    ignoring([&] {
        // Outside editing the header boxes do not keep the focus; it is passed on to the grid.
        if (!editing()) {
            vfgLabItems->setFocus();
            return;
        }
        // The department text is noted here so that txtLab_Validate can tell whether it was
        // changed.
        if (index != 2)
            DeptTextAtFocus = txtLab[0]->text();
    });
}

void TemplateWindow::txtLab_LostFocus(int index)
{
    if (index != 2)
        return;
    const QString name = txtLab[2]->text();
    // A blank name leaves the input code alone instead of deriving an empty one.
    if (rt::Trim(name).isEmpty())
        return;
    try {
        txtLab[1]->setText(glbPublic::GetPinyinInitials(name));
    } catch (...) {
        // The input code stays as it was.
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void TemplateWindow::txtLab_Validate(int index, bool& cancel)
{
    if (txtLab[index]->text().isEmpty()) {
        // An emptied department box must not keep the code of the department it showed before.
        txtLabTag[index].clear();
        return;
    }
    // Only a changed department text on an order sheet is searched, so merely passing through the
    // box does not open the picker.
    if (!isDrug() && index == 0 && txtLab[0]->text() != DeptTextAtFocus)
        validateDept(cancel);
}

void TemplateWindow::validateDept(bool& cancel)
{
    // The picker is declared outside the try block so that the handler can destroy it before the
    // error is shown.
    std::unique_ptr<frmCode> pick;
    try {
        const QString text = txtLab[0]->text();
        auto depts = platform::automation::createObject(u"Quillet.DeptS");
        auto rs = std::dynamic_pointer_cast<platform::data::Recordset>(
            platform::automation::toObject(depts->call(u"FindByInputcode", text)));
        // A null or closed recordset counts as no match and takes the last branch below.
        const qsizetype n = rs && rs->isOpen() ? rs->recordCount() : 0;
        if (n == 1) {
            txtLab[0]->setText(Sql::text(*rs, QStringLiteral("dept_name")));
            txtLabTag[0] = Sql::text(*rs, QStringLiteral("dept_Code"));
        } else if (n > 1) {
            pick = std::make_unique<frmCode>(this);
            pick->Nts = rs;
            // nCount is a 16-bit value, so the count is capped: 40000 matches are passed as 32767
            // instead of wrapping to a negative number.
            pick->nCount = qint16(std::min<qsizetype>(n, 32767));
            pick->NtName = QStringLiteral("DEPTNAME");
            pick->GetItems2();
            // The picker is placed at the left edge and just below box 2, adding up the positions
            // of window, panel and box.
            const double left = platform::desktop::pixelsToTwipsX(x() + picLab->x() + txtLab[2]->x(), this);
            const double top = platform::desktop::pixelsToTwipsY(
                y() + picLab->y() + txtLab[2]->y() + txtLab[2]->height(), this);
            pick->move(platform::desktop::twipsToPixelsX(left, this), platform::desktop::twipsToPixelsY(top, this));
            seams::showModal(pick.get());
            // Closing the picker without a choice empties the box and its code but lets the user
            // move on; only a search without any match sets cancel.
            if (pick->OK) {
                txtLab[0]->setText(pick->ItemName);
                txtLabTag[0] = pick->ItemCode;
            } else {
                txtLab[0]->clear();
                txtLabTag[0].clear();
            }
            pick.reset();
        } else {
            txtLab[0]->clear();
            txtLabTag[0].clear();
            cancel = true;
        }
        // The resulting text becomes the new reference, so the next validation does not search
        // again unless the user changes it. After an error it is not updated, and the text is
        // searched again.
        DeptTextAtFocus = txtLab[0]->text();
    } catch (...) {
        pick.reset();
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

}  // namespace Templates

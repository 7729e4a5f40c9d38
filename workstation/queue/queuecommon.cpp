/*
 * Small helpers that turn stored prescription and visit fields into display text, set up and fill
 * the drug-line grid, and reach other windows through the main window or Forms. SetupDrugLinesGrid
 * fixes the column layout that FillDrugLines then writes by column number, so the two must change
 * together. FillDrugLines gets its package price and count from PackagePrice and PackageCount,
 * which share one number formatter. The window helpers look up the main window at each call and
 * keep no pointer to it.
 */
#include "workstation/queue/queuecommon.h"

#include "platform/desktop/grid.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"
#include "workstation/consultation/ports/screen.h"
#include "workstation/shell/forms.h"
#include "workstation/shell/frmmain.h"
#include "workstation/core/gateway.h"
#include "workstation/core/globals.h"
#include "workstation/queue/queuesql.h"
#include "platform/desktop/actionbar.h"

#include <QMdiArea>
#include <QWidget>

#include <cmath>

namespace rt = platform::runtime;
using platform::data::RecordsetPtr;

namespace Queue {

QString ErrorSource(const QString& form) { return QStringLiteral("Fennrow.") + form; }

void PopupOnLine(platform::desktop::Grid& grid, platform::desktop::ActionBar& bar, const QString& band, int x, int y)
{
    // A grid with a header alone has no line to act on, so no menu opens.
    if (grid.rows() < 2)
        return;
    // A click on the header or below the last line leaves the current line as it was; the band
    // still opens and its tools then act on that earlier line.
    const int line = grid.mouseRow();
    if (line >= grid.fixedRows() && line < grid.rows())
        grid.setRow(line);
    bar.popupBand(band, grid.viewport()->mapToGlobal(QPoint(x, y)));
}

QString FieldText(const platform::data::Recordset& rs, const QString& field, bool trimmed)
{
    const QString text = rs.text(field);
    return trimmed ? rt::Trim(text) : text;
}

QString PrescStatusText(const QString& prescFlag)
{
    // The flag is normalised before the comparisons, so " t " counts as "T"; an empty flag falls
    // through to the last text.
    const QString flag = rt::Trim(prescFlag).toUpper();
    if (flag == u"T")
        return QStringLiteral("已收费");
    if (flag == u"C")
        return QStringLiteral("已作废");
    if (flag == u"I")
        return QStringLiteral("待审核");
    return QStringLiteral("未收费");
}

namespace {
QString numberText(double v)
{
    // An infinite or undefined result becomes empty text, so that no such value reaches a cell.
    if (!std::isfinite(v))
        return {};
    return rt::CStr(v);
}
}  // namespace

QString PackageCount(const QString& amount, const QString& packageSpec, const QString& whenZero)
{
    // A specification without a leading number reads as 0 and takes the whenZero way out before
    // the division. Amount "30" with specification "12" gives "2.5".
    const double packageSize = rt::Val(packageSpec);
    if (packageSize == 0)
        return whenZero;
    return numberText(rt::Val(amount) / packageSize);
}

QString PackagePrice(const QString& price, const QString& packageSpec)
{
    // Unlike the count there is no special case for 0: a price of "1.5" with specification "0"
    // gives "0", and with "10" it gives "15".
    return numberText(rt::Val(price) * rt::Val(packageSpec));
}

QString DateText(const QString& stored, const QString& qtFormat)
{
    const QString t = rt::Trim(stored);
    // The full text is tried first; if that fails, its first ten characters are read as a plain
    // date at midnight, so hour and minute fields in the format then show 00:00. When both fail,
    // the caller gets the stored text back untrimmed.
    QDateTime dt = rt::fromSqlText(t);
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return dt.isValid() ? dt.toString(qtFormat) : stored;
}

RecordsetPtr SelectAllClinicMasters(const QString& condition)
{
    return QueueSql::clinicMasters(glbPublic::gOneCardMode != 0, condition);
}

void SetupDrugLinesGrid(platform::desktop::Grid& g)
{
    g.setRows(2);
    g.setCols(19);
    g.setFixedRows(1);
    g.setFixedCols(2);
    g.setEditable(false);
    // The nineteen titles match the column count set above. The mark before a title is its
    // alignment: ^ centre, < left, > right.
    g.setFormatString(QStringLiteral("^№|^类别|<名称|<规格|>单价|<单位|>剂量|<间隔|<用法|>总量|>金额|代码|批次|规格|单位|"
                                     "科室|剂数|单价|包装数"));
    // One width for each of the eleven leading columns; -1 marks a column whose width is left
    // alone.
    const int widths[] = {280, 550, 2000, 1300, 1000, -1, 700, 1000, 800, -1, 1000};
    for (int c = 0; c < 11; ++c)
        if (widths[c] > 0)
            g.setColWidth(c, widths[c]);
    g.setCellAlignment(0, 0, 0, 10, Qt::AlignCenter);
    g.setColFormat(10, QStringLiteral("#,##0.00"));
    g.setTextMatrix(1, 0, QStringLiteral("1"));
    g.setTextMatrix(1, 1, QStringLiteral("西药"));
    // The unit price column stays hidden although FillDrugLines writes it, so its value is there
    // for reading but not on view.
    g.setColHidden(4, true);
    for (int c = 11; c <= 18; ++c)
        g.setColHidden(c, true);
}

void FillDrugLines(platform::desktop::Grid& g, platform::data::Recordset& rs, ZeroPackage zero)
{
    // Cutting to the header drops the placeholder row and any earlier lines. Reading starts at the
    // recordset's current row and runs to its end, so a caller that needs the rows again must
    // reposition it. A closed recordset leaves just the header.
    g.setRows(1);
    for (; rs.isOpen() && !rs.eof(); rs.moveNext()) {
        const int r = g.rows();
        g.setRows(r + 1);
        g.setRow(r);
        // Hiding works on a whole column, not on one line, so the last line of class A or B
        // decides what the grid shows. Any other class leaves the class cell unwritten and the
        // columns as they are.
        const QString cls = rt::Trim(rs.text(QStringLiteral("item_class")));
        if (cls == u"A") {
            g.setTextMatrix(r, 1, QStringLiteral("西药"));
            g.setColHidden(7, false);
            g.setColHidden(8, false);
        } else if (cls == u"B") {
            g.setTextMatrix(r, 1, QStringLiteral("中药"));
            g.setColHidden(7, true);
            g.setColHidden(8, true);
        }
        const QString amount = rs.text(QStringLiteral("Amount"));
        const QString itemSpec = rs.text(QStringLiteral("Package_Spec"));
        g.setTextMatrix(r, 2, rs.text(QStringLiteral("item_name")));
        g.setTextMatrix(r, 3, rs.text(QStringLiteral("package")));
        g.setTextMatrix(r, 4, PackagePrice(rs.text(QStringLiteral("Price")), itemSpec));
        g.setTextMatrix(r, 5, rs.text(QStringLiteral("Package_Unit")));
        g.setTextMatrix(r, 6, rs.text(QStringLiteral("Dosage")));
        g.setTextMatrix(r, 7, rs.text(QStringLiteral("Frequency")));
        g.setTextMatrix(r, 8, rs.text(QStringLiteral("Usage")));
        // With ZeroPackage::Amount the raw amount stands in for the package count when the
        // specification is 0; otherwise the cell stays empty.
        g.setTextMatrix(r, 9, PackageCount(amount, itemSpec, zero == ZeroPackage::Amount ? amount : QString()));
        g.setTextMatrix(r, 10, rs.text(QStringLiteral("Charges")));
        g.setTextMatrix(r, 0, rs.text(QStringLiteral("Presc_sno")));
    }
}

void SetTag(QWidget* w, const QString& tag) { w->setProperty("Tag", tag); }

int WorkAreaWidth() { return frmMain::instance() ? int(std::lround(frmMain::instance()->ScaleWidth())) : 0; }
int WorkAreaHeight() { return frmMain::instance() ? int(std::lround(frmMain::instance()->ScaleHeight())) : 0; }

void OpenModal(const QString& name, const std::function<void(QWidget*)>& fill)
{
    Forms::open(name, {Forms::Instance::New, Forms::Placement::Separate, Forms::Showing::Modal}, nullptr, fill);
}

void CloseWindow(const QString& tag)
{
    if (frmMain* m = frmMain::instance())
        m->CloseWindow(tag);
}

void ShowList()
{
    if (frmMain* m = frmMain::instance())
        m->ShowList();
}

void HideShortcuts()
{
    if (frmMain* m = frmMain::instance())
        m->actBar->setBandVisible(QStringLiteral("tbShortcuts"), false);
}

Consultation::Screen* SharedConsultation()
{
    // Without a main window the area is null and is still handed to Forms::open as the parent. The
    // screen is opened under its registered name with default options, and screenPort turns the
    // window into the interface callers use.
    QMdiArea* area = frmMain::instance() ? frmMain::instance()->mdiArea : nullptr;
    return Consultation::screenPort(Forms::open(QStringLiteral("frmCF"), {}, area));
}

}  // namespace Queue

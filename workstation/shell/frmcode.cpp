/*
 * Fills two modal pick lists from recordsets and copies the chosen row's texts into public members
 * for the caller. In frmCode the caller sets Nts and NtName, GetItems2 turns the records into rows
 * through the kKinds table, and confirm or cancel ends the dialog; frmSelDoctor gets its rows
 * through AddItems instead. Both keep the choice in selected_, a 1-based grid row with 0 for none,
 * and route changes to it through the shared select helper, whether they come from a click, the
 * arrow keys or code.
 */
#include "workstation/shell/frmcode.h"

#include "platform/desktop/grid.h"
#include "platform/desktop/keys.h"
#include "platform/desktop/twips.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"
#include "workstation/core/globals.h"

#include <QFont>
#include <cmath>

namespace {

using platform::desktop::Grid;
namespace desk = platform::desktop;

// Also serves as the mark itself: isRowRed compares a row's first cell with this colour, so
// drawing and testing must use the same constant.
const QColor kRed(255, 0, 0);

// The fields of the four columns of a kind; an empty fourth: none. redFlag: a row whose
// fourth field is 0 is drawn in red.
struct Kind {
    const char* name;
    const char* fields[4];
    bool redFlag = false;
};

// The order of the fields is the order of the columns, and confirm reads the result back by
// position: for PAYWAY, pay_way_name in column 1 becomes ItemName and pay_way_code in column 2
// becomes ItemCode. A kind with redFlag must name a fourth field, since GetItems2 looks that field
// up for the flag.
const Kind kKinds[] = {
    {"PAYWAY", {"input_code", "pay_way_name", "pay_way_code", ""}},
    {"PHAMNAME", {"input_code", "pham_name", "pham_code", "std_indicator"}, true},
    {"DOCTORS", {"input_code", "Name", "dept_Code", ""}},
    {"MISE", {"Input", "MiseOrdTemName", "MiseOrdTempNo", ""}},
    {"SUPPLYNAME", {"input_code", "Supplier_Name", "Supplier_Code", ""}},
    {"AREANAME", {"input_code", "area_Name", "area_Code", ""}},
    {"COUNTRYNAME", {"input_code", "country_Name", "country_Code", ""}},
    {"UNITNAME", {"input_code", "unit_Name", "unit_Code", ""}},
    {"PRICENAME", {"input_code", "item_name", "item_code", "std_indicator"}, true},
    {"DEPTNAME", {"input_code", "dept_name", "dept_Code", ""}},
    {"NATIONSNAME", {"input_code", "Nation_Name", "nation_Code", ""}},
    {"CLINICITEMNAME", {"input_code", "item_name", "item_code", ""}},
    {"OPERATION", {"input_code", "operation_name", "operation_code", "operation_scale"}},
    {"STAFF", {"input_code", "Name", "Job", "Title"}},
    {"ANES", {"input_code", "anaesthesia_Name", "anaesthesia_Code", ""}},
    {"DIAGAFTEROPER", {"input_code", "Diagnosis_name", "diagnosis_code", ""}},
    {"YBZJJNOSuccess", {"item_code", "item_name", "item_Spec", ""}},
    {"JMYBDIAG", {"pym", "Name", "Code", ""}},
};

// The result points into the static table and needs no freeing. An unknown name gives nullptr,
// which GetItems2 takes as a request to read the fields by number.
const Kind* findKind(const QString& name)
{
    for (const Kind& k : kKinds)
        if (name.compare(QLatin1StringView(k.name), Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

// A field's value as the list shows it; a Null is the runtime's invalid use of Null.
QString shown(const platform::data::Recordset& rs, const QVariant& field)
{
    return platform::runtime::CStr(rs.value(rs.indexOf(field)));
}

// The list starts with the header as its single row, which is why rowCount subtracts one and
// candidates start at row 1. The owner dialog is the Qt parent and deletes the list.
Grid* makeList(QDialog* owner, const QString& format)
{
    auto* list = new Grid(owner);
    list->setObjectName(QStringLiteral("lvListView"));
    list->setFont(QFont(QStringLiteral("宋体"), 10));
    list->setFixedCols(0);
    list->setFixedRows(1);
    list->setFormatString(format);
    list->setRows(1);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    return list;
}

void fixSize(QDialog* dialog, Grid* list, int widthTwips, int heightTwips)
{
    dialog->setFixedSize(desk::twipsToPixelsX(widthTwips, dialog), desk::twipsToPixelsY(heightTwips, dialog));
    list->setGeometry(dialog->rect());
}

// Shared by both dialogs; selected is the caller's selected_. A row outside 1 to rows() - 1, the
// header included, clears the selection instead of failing, so passing 0 is the way to select
// nothing.
void select(Grid* list, int row, int& selected)
{
    if (row < 1 || row >= list->rows()) {
        selected = 0;
        list->clearSelection();
        return;
    }
    selected = row;
    // The rowColChange handlers call back into this function. Storing selected first and setting
    // the row just when it differs keeps such a nested call from setting it again.
    if (list->row() != row)
        list->setRow(row);
    list->selectRow(row);
    list->scrollTo(list->model()->index(row, 0));
}

}  // namespace

// ---- frmCode ---------------------------------------------------------------------------------

frmCode::frmCode(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      lvListView(makeList(this, QStringLiteral("<助记符|<       名     称|< 代 码|<别名")))
{
    setObjectName(QStringLiteral("frmCode"));
    setWindowTitle(QStringLiteral("查询编码"));
    fixSize(this, lvListView, 6600, 3600);

    // The first three columns share the list's width; the fourth keeps its designed width.
    const double w = desk::pixelsToTwipsX(lvListView->width(), lvListView);
    // Shares of the width that fixSize has just given the list, so fixSize must run first. For a
    // list 6600 twips wide the columns get 1056, 3300 and 1320.
    const double shares[] = {0.16, 0.5, 0.2};
    for (int c = 0; c < 3; ++c) {
        lvListView->setColWidth(c, int(std::lround(w * shares[c])));
        lvListView->setColAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
    }
    lvListView->setColWidth(3, 1200);

    // keyCode comes by reference; it is set to 0 for the keys dealt with here, and other keys keep
    // their code.
    connect(lvListView, &Grid::keyDown, this, [this](int& keyCode, int) {
        if (keyCode == desk::key::Return || keyCode == desk::key::Space) {
            keyCode = 0;
            confirm();
        } else if (keyCode == desk::key::Escape) {
            keyCode = 0;
            cancel();
        }
    });
    // Row 0 is the header, so clicking it leaves the selection as it is.
    connect(lvListView, &Grid::gridClick, this, [this] {
        if (lvListView->mouseRow() >= 1)
            selectRow(lvListView->mouseRow());
    });
    connect(lvListView, &Grid::dblClick, this, [this] { confirm(); });
    // Follows the grid's current row, so that moving with the arrow keys also moves selected_, the
    // row that confirm reads.
    connect(lvListView, &Grid::rowColChange, this, [this] {
        if (lvListView->row() >= 1)
            selectRow(lvListView->row());
    });
}

frmCode::~frmCode() = default;

int frmCode::rowCount() const { return lvListView->rows() - 1; }

void frmCode::selectRow(int row) { select(lvListView, row, selected_); }

bool frmCode::isRowRed(int row) const
{
    return row >= 1 && row < lvListView->rows() && lvListView->cellForeColor(row, 0) == kRed;
}

void frmCode::addRow(const QString& c1, const QString& c2, const QString& c3, const QString& c4)
{
    // Rows count from 0 with the header, so the old row count is the index of the new row: with
    // the header alone, rows() is 1 and the first candidate becomes row 1.
    const int r = lvListView->rows();
    lvListView->setRows(r + 1);
    lvListView->setTextMatrix(r, 0, c1);
    lvListView->setTextMatrix(r, 1, c2);
    lvListView->setTextMatrix(r, 2, c3);
    if (lvListView->cols() > 3)
        lvListView->setTextMatrix(r, 3, c4);
}

void frmCode::clearRows()
{
    lvListView->setRows(1);
    selected_ = 0;
}

void frmCode::GetItems2()
{
    clearRows();
    setCursor(Qt::WaitCursor);
    lvListView->setUpdatesEnabled(false);
    try {
        const Kind* kind = findKind(NtName);
        // A null Nts gives an empty list without an error. The loop moves the caller's recordset
        // itself, so it stands at the end afterwards.
        while (Nts && !Nts->eof()) {
            platform::data::Recordset& rs = *Nts;
            QString c[4];
            bool red = false;
            bool add = true;
            if (kind) {
                // An empty field name is skipped and its column stays blank.
                for (int i = 0; i < 4; ++i)
                    if (*kind->fields[i])
                        c[i] = shown(rs, QString::fromLatin1(kind->fields[i]));
                // A flag such as 0 or 0.0 marks the row; a text that is not a number does not, and
                // testing IsNumeric first keeps CDbl away from it.
                if (kind->redFlag) {
                    const QVariant flag = rs.value(rs.indexOf(QString::fromLatin1(kind->fields[3])));
                    red = !flag.isNull() && platform::runtime::IsNumeric(flag) &&
                          platform::runtime::CDbl(platform::runtime::CStr(flag)) == 0;
                }
                // The doctors list leaves out staff of other jobs. The test is on the table's own
                // spelling of the name, so it holds however the caller wrote NtName.
                if (QLatin1StringView(kind->name) == u"DOCTORS")
                    add = shown(rs, QStringLiteral("Job")) == u"医生";
            } else {
                // Without a known kind, fields 1, 2 and 3 fill the first three columns and the
                // fourth stays blank.
                for (int i = 0; i < 3; ++i)
                    c[i] = shown(rs, i + 1);
            }
            if (add) {
                addRow(c[0], c[1], c[2], c[3]);
                // rowCount() leaves out the header and so equals the index of the row just added.
                if (red)
                    lvListView->setCellForeColor(rowCount(), 0, rowCount(), lvListView->cols() - 1, kRed);
            }
            rs.moveNext();
        }
    } catch (...) {
        // the window's own box (no icon, titled with the source), unlogged: kept, not ReportError's
        unsetCursor();
        lvListView->setUpdatesEnabled(true);
        const glbPublic::ErrorRecord e = glbPublic::CaughtError();
        platform::seams::messageBox(this, platform::seams::Icon::None, e.Source, glbPublic::ShownDescription(e.Description));
        return;
    }
    unsetCursor();
    lvListView->setUpdatesEnabled(true);
    // Preselects the first candidate, so Return alone accepts it.
    if (rowCount() >= 1)
        selectRow(1);
}

void frmCode::confirm()
{
    // Confirming with nothing selected counts as a cancel and leaves the result members as they
    // were.
    if (selected_ < 1) {
        OK = false;
        done(Rejected);
        return;
    }
    const int r = selected_;
    inputCode = lvListView->textMatrix(r, 0);
    ItemName = lvListView->textMatrix(r, 1);
    ItemCode = lvListView->textMatrix(r, 2);
    const QString fourth = lvListView->cols() > 3 ? lvListView->textMatrix(r, 3) : QString();
    // Two-code mode takes precedence: the fourth text then goes to ItemCode1 unconverted and
    // AliasId is not touched, even for the two kinds named below.
    if (IsTwoCode) {
        ItemCode1 = fourth;
    } else if (NtName == u"PHAMNAME" || NtName == u"OPERATION") {
        // The leading number, halves to even; none (or one beyond 16 bits) gives 0.
        try {
            AliasId = platform::runtime::CInt(platform::runtime::Val(fourth));
        } catch (const platform::runtime::ConversionError&) {
            AliasId = 0;
        }
    }
    OK = true;
    done(Accepted);
}

void frmCode::cancel()
{
    OK = false;
    done(Rejected);
}

// ---- frmSelDoctor ----------------------------------------------------------------------------

frmSelDoctor::frmSelDoctor(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      lvListView(makeList(this, QStringLiteral("<  姓  名|<  科    室|<  职  业|<  代码")))
{
    setObjectName(QStringLiteral("frmSelDoctor"));
    setWindowTitle(QStringLiteral("请选择医生"));
    fixSize(this, lvListView, 6600, 3600);
    for (int c = 0; c < 4; ++c)
        lvListView->setColWidth(c, 1500);

    connect(lvListView, &Grid::keyDown, this, [this](int& keyCode, int) {
        if (keyCode == desk::key::Return) {
            keyCode = 0;
            confirm();
        } else if ((keyCode == desk::key::Down || keyCode == desk::key::Up) && selected_ == 0 && rowCount() > 0) {
            keyCode = 0;  // the first arrow selects the first row
            selectRow(1);
        } else if (keyCode == desk::key::Escape) {
            keyCode = 0;
            OK = false;
            done(Rejected);
        }
    });
    connect(lvListView, &Grid::gridClick, this, [this] {
        const int r = lvListView->mouseRow();
        if (r == 0)
            return;  // the column headers
        // Unlike frmCode, a single click on a row both selects it and closes the dialog with it.
        if (r >= 1)
            selectRow(r);
        confirm();
    });
    connect(lvListView, &Grid::rowColChange, this, [this] {
        if (lvListView->row() >= 1)
            selectRow(lvListView->row());
    });
}

frmSelDoctor::~frmSelDoctor() = default;

int frmSelDoctor::rowCount() const { return lvListView->rows() - 1; }

void frmSelDoctor::selectRow(int row) { select(lvListView, row, selected_); }

void frmSelDoctor::AddItems(platform::data::Recordset& rs)
{
    while (!rs.eof()) {
        // All four texts are read before the grid grows, so a Null field that raises an error
        // leaves no half-filled row behind.
        const QString name = shown(rs, QStringLiteral("Name"));
        const QString dept = shown(rs, QStringLiteral("dept_name"));
        const QString job = shown(rs, QStringLiteral("Job"));
        const QString code = shown(rs, QStringLiteral("dept_Code"));
        // Growing the grid may move its current row, and the rowColChange handler would take that
        // as a choice. The selection is remembered here and put back after the row is filled; a
        // kept 0 clears it again.
        const int keep = selected_;
        const int r = lvListView->rows();
        lvListView->setRows(r + 1);
        lvListView->setTextMatrix(r, 0, name);
        lvListView->setTextMatrix(r, 1, dept);
        lvListView->setTextMatrix(r, 2, job);
        lvListView->setTextMatrix(r, 3, code);
        select(lvListView, keep, selected_);  // adding selects nothing
        rs.moveNext();
    }
}

void frmSelDoctor::confirm()
{
    if (selected_ < 1) {
        OK = false;
    } else {
        staffName = lvListView->textMatrix(selected_, 0);
        DeptName = lvListView->textMatrix(selected_, 1);
        Job = lvListView->textMatrix(selected_, 2);
        DeptCode = lvListView->textMatrix(selected_, 3);
        OK = true;
    }
    // OK is set in both branches above, so the dialog result and the member agree.
    done(OK ? Accepted : Rejected);
}

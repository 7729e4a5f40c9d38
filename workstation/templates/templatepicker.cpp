/*
 * Shows a dialog for picking ready-made drug or sheet templates and puts the ticked ones into a
 * consultation screen. The first show queries the templates once. After that, the scope buttons
 * and the search box work on the loaded recordset, through a cache of the current scope's rows
 * where its fields allow one, and refill the grid. Hidden grid columns carry the codes that the
 * import methods later read back, so filling and importing depend on the same column numbers.
 * Buttons and double-clicks import straight into the screen, while Enter or Space in the grid
 * hands one template to the caller through fields and an Accepted result.
 */
#include "workstation/templates/templatepicker.h"

#include "platform/data/connection.h"
#include "platform/desktop/focus.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/tabstrip.h"
#include "platform/desktop/twips.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"
#include "platform/seams/seams.h"
#include "workstation/core/caches.h"
#include "workstation/core/gateway.h"
#include "workstation/core/globals.h"
#include "workstation/consultation/ports/consultationscreen.h"
#include "workstation/templates/templatesql.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

namespace rt = platform::runtime;
using platform::data::Recordset;
using platform::desktop::Grid;
using platform::desktop::OptionButton;

namespace Templates {

// Tries the active window first, so that with several screens open the one in use wins. Top-level
// windows come next, and the scan of all widgets comes last because it also reaches screens
// embedded in another window. Gives null when there is none, which callers must check.
ConsultationScreen* findScreen()
{
    if (auto* s = screenOf(QApplication::activeWindow()))
        return s;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = screenOf(w))
            return s;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* s = screenOf(w))
            return s;
    return nullptr;
}

namespace {

// Per-kind table name, caption and layout. Measures are in twips, 1440 to the inch, so a width of
// 7350 becomes 490 pixels at 96 dpi.
struct PickerTable {
    const char16_t* master;
    const char16_t* personCaption;
    int width, gridWidth;
    int impLeft, impWidth, exitLeft, exitWidth, buttonTop;
};

const PickerTable& table(PickerKind kind)
{
    static const PickerTable drug{u"outp_pham_master", u"个人", 6855, 6675, 4020, 1485, 5640, 1035, 180};
    static const PickerTable sheet{u"outp_sheet_master", u"本人", 7350, 7185, 4080, 1605, 5970, 1245, 150};
    return kind == PickerKind::Drug ? drug : sheet;
}

}  // namespace

TemplatePicker::TemplatePicker(PickerKind kind, QWidget* parent) : QDialog(parent), kind_(kind)
{
    const PickerTable& t = table(kind);
    auto px = [this](int tw) { return platform::desktop::twipsToPixelsX(tw, this); };
    auto py = [this](int tw) { return platform::desktop::twipsToPixelsY(tw, this); };
    setWindowTitle(QStringLiteral("制式单据"));
    setObjectName(kind == PickerKind::Drug ? QStringLiteral("frmPhamSelect") : QStringLiteral("frmLabSelect"));
    setFixedSize(px(t.width), py(7410));
    Fra = new QFrame(this);
    Fra->setObjectName(QStringLiteral("Fra"));
    Fra->setFrameShape(QFrame::StyledPanel);
    Fra->setGeometry(px(90), py(60), px(3885), py(645));
    OptPerson = new OptionButton(QString::fromUtf16(t.personCaption), Fra);
    OptDept = new OptionButton(QStringLiteral("本科室"), Fra);
    OptAll = new OptionButton(QStringLiteral("全院"), Fra);
    const char* names[] = {"OptPerson", "OptDept", "OptAll"};
    int i = 0;
    for (OptionButton* o : {OptPerson, OptDept, OptAll}) {
        o->setObjectName(QLatin1String(names[i]));
        // Exclusivity is handled in OptionClick. Qt's own auto-exclusion would resist unchecking
        // the current button, and Form_Activate needs all three off for a moment.
        o->setAutoExclusive(false);
        // Left edges fall at 120, 1370 and 2620 twips. The last button ends at 3770, inside the
        // frame's 3885.
        o->setGeometry(px(120 + 1250 * i), py(180), px(1150), py(300));
        connect(o, &OptionButton::optionClick, this, [this, o](bool) { OptionClick(o); });
        ++i;
    }
    CmdImp = new QPushButton(QStringLiteral("(&E)导入项目"), this);
    CmdImp->setObjectName(QStringLiteral("CmdImp"));
    CmdImp->setGeometry(px(t.impLeft), py(t.buttonTop), px(t.impWidth), py(525));
    CmdExit = new QPushButton(QStringLiteral("(&X)退出"), this);
    CmdExit->setObjectName(QStringLiteral("CmdExit"));
    CmdExit->setGeometry(px(t.exitLeft), py(t.buttonTop), px(t.exitWidth), py(525));
    // Push buttons in a QDialog are auto-default, so Enter in the search box would otherwise press
    // one of them and import or close.
    for (QPushButton* b : {CmdImp, CmdExit})
        b->setAutoDefault(false);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(px(90), py(780), px(t.gridWidth), py(405));
    vsFgCliModel = new Grid(this);
    vsFgCliModel->setObjectName(QStringLiteral("vsFgCliModel"));
    vsFgCliModel->setGeometry(px(90), py(1260), px(t.gridWidth), py(6015));
    if (kind == PickerKind::Drug) {
        vsFgCliModel->setToolTip(QStringLiteral("可双击导入模板"));
        setTabOrder(Text1, OptAll);
        setTabOrder(OptAll, vsFgCliModel);
        setTabOrder(vsFgCliModel, CmdImp);
        setTabOrder(CmdImp, CmdExit);
        setTabOrder(CmdExit, OptPerson);
        setTabOrder(OptPerson, OptDept);
    } else {
        setTabOrder(Text1, OptAll);
        setTabOrder(OptAll, OptDept);
        setTabOrder(OptDept, OptPerson);
        setTabOrder(OptPerson, vsFgCliModel);
        setTabOrder(vsFgCliModel, CmdImp);
        setTabOrder(CmdImp, CmdExit);
    }

    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    connect(CmdImp, &QPushButton::clicked, this, [this] { CmdImp_Click(); });
    connect(CmdExit, &QPushButton::clicked, this, [this] { CmdExit_Click(); });
    connect(vsFgCliModel, &Grid::dblClick, this, [this] { vsFgCliModel_DblClick(); });
    connect(vsFgCliModel, &Grid::keyDown, this, [this](int& keyCode, int) { vsFgCliModel_KeyDown(keyCode); });
    // The grid is editable for the sake of the tick column, so edits to the name, the department
    // and the id are cancelled here. The id in column 4 is what an import passes on and must stay
    // as loaded.
    connect(vsFgCliModel, &Grid::beforeEdit, this, [](int, int col, bool& cancel) {
        if (col == 1 || col == 3 || col == 4)
            cancel = true;
    });
    preview_ = new platform::desktop::KeyPreview(this);
    connect(preview_, &platform::desktop::KeyPreview::keyDown, this, [this](int& keyCode, int) {
        // Up and Down move on to the next control, as Tab does, outside the grid.
        if ((keyCode == 38 || keyCode == 40) && QApplication::focusWidget() != vsFgCliModel &&
            !vsFgCliModel->isAncestorOf(QApplication::focusWidget()))
            focusNextChild();
    });
}

TemplatePicker::~TemplatePicker()
{
    releaseTemplates();
}

// Can be called repeatedly, which the exit paths, closeEvent and the destructor rely on. scope_
// and search_ keep old values, but they are consulted only while scoped_ is true, so clearing that
// flag is enough to retire them.
void TemplatePicker::releaseTemplates()
{
    if (rs_ && rs_->isOpen())
        rs_->close();
    rs_.reset();
    scoped_ = false;
    scopeRows_.clear();
}

void TemplatePicker::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The templates are loaded at the first activation only: a later one (after a message
    // box of an import) keeps the scope, the ticks and the rows.
    if (!activated_) {
        // Set before the call, so that another show event arriving during the load does not start
        // a second one.
        activated_ = true;
        Form_Activate();
    }
}

void TemplatePicker::closeEvent(QCloseEvent* event)
{
    releaseTemplates();
    QDialog::closeEvent(event);
}

// The order matters: the query runs before an option is chosen, so it carries no scope clause and
// brings in all templates in use. Later scope changes can then filter that one recordset without
// going back to the database. The option is chosen last because OptionClick does the first
// filtering and filling.
void TemplatePicker::Form_Activate()
{
    SetUpTemplateGrid();
    LoadTemplates();
    Text1->setFocus();
    // Cleared quietly so that OptionClick does not run for these intermediate states.
    OptAll->setValueQuietly(false);
    OptDept->setValueQuietly(false);
    OptPerson->setValueQuietly(false);
    if (kind_ == PickerKind::Drug)
        OptPerson->setValue(true);
    else
        OptAll->setValue(true);
}

void TemplatePicker::SetUpTemplateGrid()
{
    Grid& g = *vsFgCliModel;
    g.setFixedCols(0);
    g.setRows(2);
    if (kind_ == PickerKind::Drug) {
        g.setCols(7);
        g.setFormatString(QStringLiteral("选择|名称|执行科室|执行科室|id|名称|备注"));
        // Hidden columns hold the performing department's code, the id, the plain name and the
        // memo or split flag. Column 1 may show the name with a department added, so imports take
        // the name from column 5.
        for (int c : {2, 4, 5, 6})
            g.setColHidden(c, true);
    } else {
        g.setCols(8);
        g.setFormatString(QStringLiteral("选择|名称|执行科室|执行科室|id|名称|是否导入明细|单价"));
        for (int c : {2, 4, 5, 6})
            g.setColHidden(c, true);
        g.setColWidth(7, 1500);
    }
    g.setColWidth(0, 800);
    g.setColWidth(1, 3000);
    g.setColWidth(3, 1500);
    g.setColBoolean(0, true);
    g.setEditable(true);
}

// Errors are reported, not passed on. If the query fails, the old recordset is already gone and
// the grid shows just its header; if getting the connection fails, the earlier recordset is still
// in place.
void TemplatePicker::LoadTemplates()
{
    try {
        auto conn = fennrow_core::RequireConnection();
        QString sql = QStringLiteral("select * from outpdoctor.dbo.%1 where isuse=1 ").arg(QString::fromUtf16(table(kind_).master));
        if (OptDept->value())
            sql += QStringLiteral(" and isshare=1 and orderby = '") + Sql::quoted(glbPublic::gUserDeptCode) + u'\'';
        else if (OptPerson->value())
            sql += (kind_ == PickerKind::Drug ? QStringLiteral(" and isshare=0  and operator='")
                                              : QStringLiteral(" and isshare=0 and operator='")) +
                   Sql::quoted(glbPublic::gLoginId) + u'\'';
        else if (OptAll->value())
            sql += QStringLiteral(" and isshare=2 ");
        releaseTemplates();
        rs_ = conn->execute(sql);
        QApplication::restoreOverrideCursor();
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// Narrows the rows to the chosen scope and, on request, the search text. OptionClick passes false,
// so switching scope lists the whole scope even with text in the box, until the text next changes.
// The caller must run FillTemplateGrid afterwards to show the result.
void TemplatePicker::applyFilter(bool withSearch)
{
    if (!rs_ || !rs_->isOpen())
        return;
    std::vector<Recordset::Condition> conditions;
    using Op = Recordset::Condition::Op;
    if (OptPerson->value()) {
        conditions.push_back({QStringLiteral("operator"), Op::Equal, glbPublic::gLoginId});
    } else if (OptDept->value()) {
        conditions.push_back({QStringLiteral("isshare"), Op::Equal, 1});
        conditions.push_back({QStringLiteral("orderby"), Op::Equal, glbPublic::gUserDeptCode});
    } else if (OptAll->value()) {
        conditions.push_back({QStringLiteral("isshare"), Op::Equal, 2});
    }
    const QString search = rt::Trim(Text1->text());
    const bool searching = withSearch && !search.isEmpty();
    // The scope is filtered once; each keystroke then tests the search on its rows alone.
    if (readScope(conditions)) {
        // On the cached path the recordset's filter holds the scope alone, and FillTemplateGrid
        // applies search_ itself.
        search_ = searching ? search : QString();
        return;
    }
    if (searching)
        conditions.push_back({QStringLiteral("input"), Op::Contains, search});
    try {
        rs_->setFilter(conditions);
    } catch (...) {
        // the previous filter stays in force
    }
}

// The rows the recordset's filter lets through, each field looked up once by position; the
// search's input only where fInput names it.
std::vector<TemplatePicker::ScopeRow> TemplatePicker::readRows(int fInput) const
{
    std::vector<ScopeRow> out;
    out.reserve(std::size_t(rs_->recordCount()));
    const bool drug = kind_ == PickerKind::Drug;
    auto index = [this](const char* name) { return rs_->fieldIndex(QString::fromLatin1(name)); };
    // A field that is absent gives a negative index, which text() turns into an empty string. memo
    // has two meanings: the memo for drugs and the split flag for sheets. Both end up in column 6,
    // where each import reads its own.
    const int fName = index("sheet_name"), fOwner = index("orderby"), fPerformedBy = index("performed_by"),
              fId = index("lab_sheet_id"), fShare = index("isshare"), fMemo = index(drug ? "Memo" : "splitFlag"),
              fCosts = drug ? -1 : index("costs");
    auto text = [this](int field) {
        if (field < 0)
            return QString();
        const QVariant v = rs_->value(field);
        return v.isNull() || !v.isValid() ? QString() : v.toString();
    };
    for (rs_->moveFirst(); !rs_->eof(); rs_->moveNext()) {
        ScopeRow row;
        if (fInput >= 0) {
            const QVariant input = rs_->value(fInput);
            // Null is kept apart from empty text because a row with a null input is left out of a
            // search but still listed without one.
            row.inputNull = !input.isValid() || input.isNull();
            if (!row.inputNull)
                row.input = input.toString();
        }
        row.name = text(fName);
        row.owner = rt::Trim(text(fOwner));
        row.performedBy = rt::Trim(text(fPerformedBy));
        row.id = text(fId);
        row.memo = rt::Trim(text(fMemo));
        if (!drug) {
            row.hospitalWide = rt::Trim(text(fShare)) == u"2";
            const QString costs = rt::Trim(text(fCosts));
            // A blank cost stays blank, since Val would make it 0 and show "0.00". A cost of
            // "12.5" shows as "12.50".
            row.costs = costs.isEmpty() ? QString() : rt::Format(rt::Val(costs), QStringLiteral("###0.00"));
        }
        out.push_back(std::move(row));
    }
    return out;
}

// Returns true when scopeRows_ holds the rows of this scope, reading them if the scope has
// changed. False means the cache cannot serve, and the caller must put both scope and search into
// the recordset's filter. Needs an open recordset.
bool TemplatePicker::readScope(const std::vector<Recordset::Condition>& scope)
{
    // Compares position by position, which works because applyFilter adds its conditions in a
    // fixed order.
    auto sameScope = [&] {
        if (scope.size() != scope_.size())
            return false;
        for (std::size_t i = 0; i < scope.size(); ++i)
            if (scope[i].field != scope_[i].field || scope[i].op != scope_[i].op || scope[i].value != scope_[i].value)
                return false;
        return true;
    };
    if (scoped_ && sameScope())
        return true;
    // The cache is marked invalid first and valid again only after the rows and scope are stored,
    // so an exception in between cannot leave rows paired with the wrong scope.
    scoped_ = false;
    scopeRows_.clear();
    // Only templates with every field the filter names: else the recordset's filter, which
    // keeps the previous one in force on a missing field, serves each keystroke.
    const int fInput = rs_->fieldIndex(u"input");
    if (fInput < 0 || rs_->field(fInput).type == platform::data::FieldType::DateTime)
        return false;
    for (const Recordset::Condition& c : scope)
        if (rs_->fieldIndex(c.field) < 0)
            return false;
    rs_->setFilter(scope);
    scopeRows_ = readRows(fInput);
    scope_ = scope;
    scoped_ = true;
    return true;
}

// Makes the clicked option the sole one set. The quiet setter keeps these changes from calling
// back into this method.
void TemplatePicker::OptionClick(OptionButton* option)
{
    for (OptionButton* o : {OptPerson, OptDept, OptAll})
        if (o != option)
            o->setValueQuietly(false);
    option->setValueQuietly(true);
    applyFilter(false);
    FillTemplateGrid();
}

void TemplatePicker::Text1_Change()
{
    applyFilter(true);
    FillTemplateGrid();
    // Row 0 is the header. Selecting row 1 makes the first match the current row for Enter or
    // Space in the grid.
    if (vsFgCliModel->rows() > 1)
        vsFgCliModel->setRow(1);
}

// Rebuilds the grid from whichever source applyFilter left ready. Ticks live in the grid alone and
// new rows start at "0", so a change of scope or search drops them.
void TemplatePicker::FillTemplateGrid()
{
    Grid& g = *vsFgCliModel;
    g.setRows(1);
    if (!rs_ || !rs_->isOpen())
        return;
    // Pointers into scopeRows_ or the local vector below; neither may change until fillFrom has
    // returned.
    std::vector<const ScopeRow*> rows;
    if (scoped_) {
        rows.reserve(scopeRows_.size());
        for (const ScopeRow& row : scopeRows_)
            if (search_.isEmpty() || (!row.inputNull && row.input.contains(search_, Qt::CaseInsensitive)))
                rows.push_back(&row);
        fillFrom(rows);
        return;
    }
    // The rows the recordset's filter lets through.
    const std::vector<ScopeRow> read = readRows(-1);
    rows.reserve(read.size());
    for (const ScopeRow& row : read)
        rows.push_back(&row);
    fillFrom(rows);
}

void TemplatePicker::fillFrom(const std::vector<const ScopeRow*>& rows)
{
    Grid& g = *vsFgCliModel;
    const bool drug = kind_ == PickerKind::Drug;
    g.setRows(int(rows.size()) + 1);
    int r = 1;
    for (const ScopeRow* row : rows) {
        const QString owner = glbPublic::GetDeptName(row->owner);
        // Adds the owning department, as in "Name(Dept)", when its name is known. Sheets shared
        // with the whole hospital, those with isshare 2, go without it.
        const bool bracket = !owner.isEmpty() && (drug || !row->hospitalWide);
        g.setTextMatrix(r, 0, QStringLiteral("0"));
        g.setTextMatrix(r, 1, bracket ? row->name + u'(' + owner + u')' : row->name);
        g.setTextMatrix(r, 2, row->performedBy);
        g.setTextMatrix(r, 3, glbPublic::GetDeptName(row->performedBy));
        g.setTextMatrix(r, 4, row->id);
        g.setTextMatrix(r, 5, row->name);
        g.setTextMatrix(r, 6, row->memo);
        if (!drug)
            g.setTextMatrix(r, 7, row->costs);
        ++r;
    }
}

bool TemplatePicker::rowTicked(int row) const
{
    return vsFgCliModel->isChecked(row, 0);
}

// An explicitly set Target wins, then the opener supplied by the subclass, then whatever screen
// can be found. May return null.
ConsultationScreen* TemplatePicker::screen() const
{
    if (Target)
        return Target;
    if (ConsultationScreen* s = opener())
        return s;
    return findScreen();
}

void TemplatePicker::CmdImp_Click()
{
    if (kind_ == PickerKind::Drug)
        importDrugs();
    else
        importSheets();
}

// Copies the ticked rows, closes the dialog, then imports. With nothing ticked it returns early
// and the dialog stays open. The dialog result is Rejected even after an import, because the
// screen has been filled directly and the caller has nothing left to fetch.
void TemplatePicker::importDrugs()
{
    struct Ticked {
        QString id, dept, name, memo;
    };
    std::vector<Ticked> ticked;
    Grid& g = *vsFgCliModel;
    for (int r = 1; r < g.rows(); ++r)
        if (rowTicked(r))
            ticked.push_back({g.textMatrix(r, 4), g.textMatrix(r, 2), g.textMatrix(r, 5), g.textMatrix(r, 6)});
    if (ticked.empty())
        return;
    // Resolved before closing, since the fallback search looks at the active window, which closing
    // changes.
    ConsultationScreen* target = screen();
    sheetIdField().clear();
    releaseTemplates();
    done(QDialog::Rejected);
    // The dialog is closed: from here on only the collected rows and the screen are used.
    if (!target)
        return;
    for (const Ticked& t : ticked) {
        // A match skips the template entirely, its memo text included.
        if (target->FindSetSamePhamZsd(t.id))
            continue;
        if (QLineEdit* memo = target->TxtCMemo())
            memo->setText(memo->text() + t.memo);
        Grid* fc = target->vsFc();
        // With just a header the last row would be 0, so a first data row is added. The row count
        // is read afresh for each template: 5 rows give "4" as the target row.
        if (fc->rows() == 1)
            fc->setRows(2);
        target->SelectPhamList(QString::number(fc->rows() - 1), t.id, t.dept, t.name);
    }
    target->RefreshWin();
}

// Unlike the drug import, this leaves the dialog open with its ticks, so a second click offers the
// same templates again and FindSetSameZsd decides whether they are skipped.
void TemplatePicker::importSheets()
{
    ConsultationScreen* target = screen();
    Grid& g = *vsFgCliModel;
    if (target) {
        for (int r = 1; r < g.rows(); ++r) {
            if (!rowTicked(r))
                continue;
            Grid* entry = target->vsFcClinicS();
            if (entry->rows() == 1)
                entry->setRows(2);
            qint32 lRow = entry->rows() - 1;
            // Text in column 18 marks the last row as taken. With 5 rows and row 4 taken, a sixth
            // is added and lRow becomes 5; otherwise the last row is reused.
            if (!entry->textMatrix(lRow, 18).isEmpty()) {
                entry->setRows(entry->rows() + 1);
                lRow = entry->rows() - 1;
            }
            // ImportSheetTemplate
            sheetIdField() = g.textMatrix(r, 4);
            PerFormBy = g.textMatrix(r, 2);
            sheetName = g.textMatrix(r, 5);
            splitFlag = g.textMatrix(r, 6);
            // A local copy, so the id stays the same through the calls below even if the shared
            // field is changed.
            const QString id = sheetIdField();
            if (!target->FindSetSameZsd(id)) {
                target->SelectSheetList(QString::number(lRow), id, PerFormBy, sheetName);
                // An empty flag counts as "0": both go to FillGridCliTZSd, while a value such as
                // "1" goes to SelectSheetListMaster.
                if (splitFlag != u"0" && !splitFlag.isEmpty())
                    target->SelectSheetListMaster(QString::number(lRow), id, PerFormBy, sheetName);
                else
                    target->FillGridCliTZSd(lRow, PerFormBy, sheetName, id, splitFlag);
            }
            if (auto* tabs = target->TabStrWork())
                tabs->setCurrentIndex(1);
        }
    }
    sheetIdField().clear();
}

void TemplatePicker::CmdExit_Click()
{
    releaseTemplates();
    done(QDialog::Rejected);
}

// Ticks the current row if needed and then runs the normal import, so rows ticked earlier are
// imported along with it.
void TemplatePicker::vsFgCliModel_DblClick()
{
    Grid& g = *vsFgCliModel;
    if (g.rows() <= 1)
        return;
    const int r = g.row();
    if (r >= 1 && rt::Val(g.textMatrix(r, 0)) == 0)
        g.setTextMatrix(r, 0, QStringLiteral("1"));
    CmdImp_Click();
}

void TemplatePicker::vsFgCliModel_KeyDown(int& keyCode)
{
    Grid& g = *vsFgCliModel;
    // Escape clears the id and department, so a caller that reads them after the dialog closes
    // does not pick up an earlier choice.
    if (keyCode == 27) {
        keyCode = 0;
        sheetIdField().clear();
        PerFormBy.clear();
        hide();
        done(QDialog::Rejected);
    } else if (keyCode == 32 || keyCode == 13) {
        keyCode = 0;
        if (g.rows() <= 1)
            return;
        // With the header or no row current, the first template is taken.
        const int r = std::max(1, g.row());
        sheetIdField() = g.textMatrix(r, 4);
        PerFormBy = g.textMatrix(r, 2);
        sheetName = g.textMatrix(r, 5);
        releaseTemplates();
        done(QDialog::Accepted);
    }
}

frmPhamSelect::frmPhamSelect(QWidget* parent) : TemplatePicker(PickerKind::Drug, parent) {}

// A null result here is allowed: screen() then falls back to findScreen().
ConsultationScreen* frmPhamSelect::opener() const
{
    return screenOf(Opener);
}

frmLabSelect::frmLabSelect(QWidget* parent) : TemplatePicker(PickerKind::Sheet, parent) {}

ConsultationScreen* frmLabSelect::opener() const
{
    return screenOf(Opener);
}

}  // namespace Templates

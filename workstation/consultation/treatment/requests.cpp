/*
 * Runs entry on the examination and laboratory request tabs: it adds controls to the screen, fills
 * the lists and keeps two cost estimates current. On the examination tab a class fills the
 * template grid, a double click copies a template into the detail grid, and changes there lead to
 * TotalJc. On the laboratory tab a specimen fills the sheet grid and the list of departments, and
 * TotalJy adds up the ticked rows. The grids themselves hold the choices, and both estimates are
 * summed afresh from them. A performing department is kept as a name in its box and a code in the
 * box's tag, so the two must change together.
 */
#include "workstation/consultation/treatment/requests.h"
#include "workstation/consultation/treatment/treatmentsql.h"

#include "platform/data/connection.h"
#include "platform/desktop/fittext.h"
#include "platform/desktop/focus.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/mygroupbox.h"
#include "platform/desktop/twips.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"
#include "platform/seams/seams.h"
#include "workstation/core/caches.h"
#include "workstation/core/gateway.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"
#include "workstation/core/helpers.h"
#include "workstation/shell/lookups.h"
#include "workstation/shell/fillers.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace Consultation {

namespace rt = platform::runtime;
namespace seams = platform::seams;
using platform::data::RecordsetPtr;
using platform::desktop::CheckBox;
using platform::desktop::Grid;
using platform::desktop::ValidateOnLeave;

namespace {

// Columns 0 to 2 of the detail grid are copied from the template grid as id, name and price, and
// the quantity follows them. The laboratory grid has the sheet id in column 0, the tick in 1, the
// name in 2 and the cost in 3.
constexpr int DetailQuantityCol = 3;
constexpr int LabTickCol = 1;
constexpr int LabCostCol = 3;

void place(QWidget* w, QWidget* parent, int left, int top, int width, int height = 300)
{
    // The parent comes first because the geometry is relative to it. Nothing here calls show(),
    // and Qt keeps a child hidden when it is added to a parent already on view, so these controls
    // have to be made before the screen is first shown.
    w->setParent(parent);
    w->setGeometry(platform::desktop::twipsToPixelsX(left), platform::desktop::twipsToPixelsY(top),
                   platform::desktop::twipsToPixelsX(width), platform::desktop::twipsToPixelsY(height));
}

QLabel* caption(QWidget* parent, const QString& text, int left, int top, int width)
{
    auto* l = new QLabel(text);
    place(l, parent, left, top, width);
    return l;
}

// Places a widget on the line of `left` at `leftTwips`, or 60 twips after `left` where that
// would put it over `left`; it keeps its right edge inside `parent` (less 60 twips) by
// narrowing. Returns its right edge in twips.
int placeAfter(QWidget* w, QWidget* parent, const QWidget* left, int leftTwips, int top, int width, int height = 300)
{
    using platform::desktop::pixelsToTwipsX;
    // QRect::right() is the last pixel inside the widget, hence the + 1. With `left` ending at
    // 9800 twips and 9700 asked for, the start becomes 9860. `left` must lie in `parent` too, or
    // its coordinates mean something else.
    const int start = std::max(leftTwips, int(std::lround(pixelsToTwipsX(left->geometry().right() + 1))) + 60);
    // Starting at 9860 in a parent 10500 twips wide leaves room for 580, so a width of 1000 is cut
    // to 580 and 10440 is returned. The room turns negative when the start is already past the
    // limit; the widget then gets width 0.
    const int room = int(std::lround(pixelsToTwipsX(parent->width()))) - 60 - start;
    place(w, parent, start, top, std::max(0, std::min(width, room)), height);
    return start + std::min(width, room);
}

// Hands back the pointer with its own type, so a control can be created, named and stored in one
// statement.
template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

}  // namespace

// Defined here because the deletion needs the complete class, which orderstab.h only declares. The
// custom deleter lets other sources destroy an OrdersTabImpl without including requests.h.
void OrdersTabImpl::RequestsPartDeleter::operator()(RequestsPart* part) const { delete part; }

// To be called once per screen. The new controls belong to the screen's frames and not to the
// part, so a second call would leave the first set in place and add another.
void OrdersTabImpl::connectRequests() { requests_.reset(new RequestsPart(cf_)); }

OrdersTabImpl::RequestsPart::RequestsPart(frmCF& screen) : cf_(screen)
{
    // Must come first: connectHandlers connects to the search button and the leave check that are
    // made here.
    buildControls();
    connectHandlers();
}

OrdersTabImpl::RequestsPart::~RequestsPart() = default;

void OrdersTabImpl::RequestsPart::buildControls()
{
    frmCF& cf = cf_;
    // Examination tab: urgent box and notice beside the first two rows, the template search
    // and the estimate above the two template grids, which move down to make room.
    chkJJ[0] = named(new CheckBox(QStringLiteral("加急")), "chkJJ0");
    placeAfter(chkJJ[0], cf.Frame3, cf.TxtPerform, 9700, 200, 1000);
    auto* notice = new QLabel(QStringLiteral("注意事项："));
    const int noticeEnd = placeAfter(notice, cf.Frame3, cf.txtBs, 9850, 600, 900);
    TxtZySx = named(new QLineEdit, "TxtZySx");
    // Starts at 10750 twips or where the notice caption ends, whichever is further right, so a
    // caption moved along by a wide txtBs pushes this box along too.
    placeAfter(TxtZySx, cf.Frame3, notice, std::max(10750, noticeEnd), 600, 1200);
    TxtJcInput = named(new QLineEdit, "TxtJcInput");
    place(TxtJcInput, cf.Frame3, 60, 1400, 2800);
    CmdQrySheet = named(new QPushButton(QStringLiteral("查询")), "CmdQrySheet");
    place(CmdQrySheet, cf.Frame3, 2900, 1380, 800, 340);
    QLabel* offered = caption(cf.Frame3, QStringLiteral("可选项目"), 3750, 1400, 900);
    // The second caption starts after the first one's text.
    offered->resize(std::min(offered->width(), platform::desktop::widthForText(offered)), offered->height());
    placeAfter(new QLabel(QStringLiteral("检查项目")), cf.Frame3, offered, 4100 + 60, 1400, 1000);
    lblJcTotal = named(new QLabel, "lblJcTotal");
    place(lblJcTotal, cf.Frame3, 10400, 1400, 1500);
    // The grids lose as much height as they move down, so their lower edges stay where they were
    // and do not run over what lies below.
    for (Grid* g : {cf.vsFGJcModel, cf.vsFGJcDetail}) {
        const QRect r = g->geometry();
        g->setGeometry(r.x(), r.y() + platform::desktop::twipsToPixelsY(400), r.width(),
                       r.height() - platform::desktop::twipsToPixelsY(400));
    }

    // Laboratory tab: urgent box after the first row, the estimate after the second.
    chkJJ[1] = named(new CheckBox(QStringLiteral("加急")), "chkJJ1");
    placeAfter(chkJJ[1], cf.Frame7, cf.TxtLabDate, 10200, 270, 1000);
    auto* estimate = new QLabel(QStringLiteral("预计金额："));
    const int estimateEnd = placeAfter(estimate, cf.Frame7, cf.txtLabMemo, 8150, 700, 1000);
    LblLabTotal = named(new QLabel, "LblLabTotal");
    placeAfter(LblLabTotal, cf.Frame7, estimate, std::max(9150, estimateEnd), 700, 1400);

    // The laboratory classes are a fixed list.
    cf.CobLabClass->clear();
    cf.CobLabClass->addItems({QStringLiteral("生化"), QStringLiteral("免疫")});
    // Qt selects the first item when an empty combo box is filled. This takes the selection back,
    // so that no class looks chosen before the user picks one.
    cf.CobLabClass->setCurrentIndex(-1);

    // Only the quantity of a chosen template is edited; the start of an edit refuses the rest.
    cf.vsFGJcDetail->setEditable(Grid::Editable::KeyboardMouse);
    // The ticks of the laboratory templates toggle; nothing else of that list is edited.
    cf.VsFgLab->setEditable(Grid::Editable::KeyboardMouse);
    TxtPerformCheck = new ValidateOnLeave(cf.TxtPerform);
}

void OrdersTabImpl::RequestsPart::connectHandlers()
{
    frmCF& cf = cf_;
    // activated is sent for a choice by the user and not for a change made in code. LoadLabSheets
    // can therefore refill and reset the department list without running CobPerformLab_Click.
    connect(cf.CobExamType, &QComboBox::activated, this, [this] { CobExamType_Click(); });
    connect(CmdQrySheet, &QPushButton::clicked, this, [this] { CmdQrySheet_Click(); });
    connect(cf.vsFGJcModel, &Grid::dblClick, this, [this] { vsFGJcModel_DblClick(); });
    // The cancel flag is passed on by reference, so that the grid finds the handler's answer in it
    // once the signal returns.
    connect(cf.vsFGJcDetail, &Grid::beforeEdit, this,
            [this](int row, int col, bool& cancel) { vsFGJcDetail_BeforeEdit(row, col, cancel); });
    connect(cf.vsFGJcDetail, &Grid::validateEdit, this,
            [this](int row, int col, bool& cancel) { vsFGJcDetail_ValidateEdit(row, col, cancel); });
    connect(cf.vsFGJcDetail, &Grid::afterEdit, this, [this](int row, int col) { vsFGJcDetail_AfterEdit(row, col); });
    connect(cf.vsFGJcDetail, &Grid::dblClick, this, [this] { vsFGJcDetail_DblClick(); });
    connect(TxtPerformCheck, &ValidateOnLeave::validate, this, [this](bool& cancel) { TxtPerform_Validate(cancel); });
    connect(cf.CobPart, &platform::desktop::myGroupBox::listOpenChanged, this, [this] { CobPart_ListOpenChanged(); });
    connect(cf.CmdSaveJCSQD, &QPushButton::clicked, this, [this] { SaveExamRequest(); });

    connect(cf.CobSpeciman, &QComboBox::activated, this, [this] { LoadLabSheets(cf_.CobSpeciman->currentText()); });
    connect(cf.CobPerformLab, &QComboBox::activated, this, [this] { CobPerformLab_Click(); });
    connect(cf.VsFgLab, &Grid::gridClick, this, [this] { VsFgLab_Click(); });
    connect(cf.VsFgLab, &Grid::beforeEdit, this, [](int, int col, bool& cancel) {
        if (col != LabTickCol)
            cancel = true;
    });
    connect(cf.CmdSelAllCli, &QPushButton::clicked, this, [this] { CmdSelAllCli_Click(); });
    connect(cf.CmdDeSelCli, &QPushButton::clicked, this, [this] { CmdDeSelCli_Click(); });
    connect(cf.CmdSaveLab, &QPushButton::clicked, this, [this] { SaveLabRequest(); });

    connect(cf.cmdCancleJC, &QPushButton::clicked, this, [this] { cmdCancleJC_Click(); });
    connect(cf.cmdCancleJY, &QPushButton::clicked, this, [this] { cmdCancleJY_Click(); });
}

// ---- examination tab ----

void OrdersTabImpl::RequestsPart::CobExamType_Click()
{
    frmCF& cf = cf_;
    const QString examClass = rt::Trim(cf.CobExamType->currentText());
    const QString dept = rt::Trim(Common::GetExamPerformDept(examClass));
    // The tag keeps the department code while the box shows the name.
    setTag(cf.TxtPerform, dept);
    cf.TxtPerform->setText(glbPublic::GetDeptName(dept));
    Common::FillSheetTemplateGrid(examClass, cf.vsFGJcModel, QString());
    Common::FillExamPartList(cf.CobPart, examClass);
}

// Lists the templates of the current class again, narrowed by the search text. Department, body
// parts and chosen templates stay as they are.
void OrdersTabImpl::RequestsPart::CmdQrySheet_Click()
{
    Common::FillSheetTemplateGrid(rt::Trim(cf_.CobExamType->currentText()), cf_.vsFGJcModel,
                                  rt::Trim(TxtJcInput->text()));
}

void OrdersTabImpl::RequestsPart::vsFGJcModel_DblClick()
{
    Grid& model = *cf_.vsFGJcModel;
    Grid& detail = *cf_.vsFGJcDetail;
    // Row 0 is the heading, so a double click there, or with no valid current row, chooses
    // nothing.
    const int r = model.row();
    if (model.rows() <= 1 || r < 1 || r >= model.rows())
        return;
    const QString id = rt::Trim(model.textMatrix(r, 0));
    const QString name = model.textMatrix(r, 1);
    // A template is chosen once: by its id, and by its name across classes.
    for (int d = 1; d < detail.rows(); ++d) {
        if (rt::Trim(detail.textMatrix(d, 0)) == id || detail.textMatrix(d, 1) == name) {
            seams::msgBox(&cf_, QStringLiteral("当前已经选择过，请修改右方数量即可!"), seams::vbOKOnly);
            return;
        }
    }
    // Noted only for a template that was accepted; a refused duplicate leaves the former row
    // number in the state.
    cf_.state().mLastExamModelRow = r;
    // The old row count is also the index of the new row: a grid with just its heading has one
    // row, and the first template goes into row 1.
    const int n = detail.rows();
    detail.setRows(n + 1);
    for (int c = 0; c <= 2; ++c)
        detail.setTextMatrix(n, c, model.textMatrix(r, c));
    detail.setTextMatrix(n, DetailQuantityCol, QStringLiteral("1"));
    TotalJc();
}

void OrdersTabImpl::RequestsPart::vsFGJcDetail_BeforeEdit(int, int col, bool& cancel)
{
    if (col == 1 || col == 2)
        cancel = true;
}

void OrdersTabImpl::RequestsPart::vsFGJcDetail_ValidateEdit(int, int col, bool& cancel)
{
    if (col != DetailQuantityCol)
        return;
    // The cell still holds the old value at this point, so the typed text has to be read from the
    // editor. Text that is no number is refused without a message, and zero or less with one. The
    // numeric test must come first, as CDbl needs a number.
    const QString text = rt::Trim(cf_.vsFGJcDetail->editText());
    if (!rt::IsNumeric(text)) {
        cancel = true;
        return;
    }
    if (rt::CDbl(text) <= 0) {
        seams::msgBox(&cf_, QStringLiteral("请填写正确数量，或双击取消！"), seams::vbOKOnly);
        cancel = true;
    }
}

// By now the accepted quantity is in the cell, which is where TotalJc reads it.
void OrdersTabImpl::RequestsPart::vsFGJcDetail_AfterEdit(int row, int col)
{
    if (col == DetailQuantityCol && rt::IsNumeric(rt::Trim(cf_.vsFGJcDetail->textMatrix(row, col))))
        TotalJc();
}

// Takes a chosen template out again, which is the way the quantity message tells the user to
// cancel one.
void OrdersTabImpl::RequestsPart::vsFGJcDetail_DblClick()
{
    Grid& detail = *cf_.vsFGJcDetail;
    const int r = detail.row();
    if (detail.rows() <= 1 || r < 1 || r >= detail.rows())
        return;
    detail.removeItem(r);
    TotalJc();
}

void OrdersTabImpl::RequestsPart::TxtPerform_Validate(bool& cancel)
{
    QLineEdit* box = cf_.TxtPerform;
    const QString typed = rt::Trim(box->text());
    // Without this, merely passing through the box would start a look-up for the department name
    // it shows.
    if (typed == rt::Trim(TxtPerformCheck->textAtFocus()))
        return;
    // A successful pick leaves its result in the two globals, which are copied at once, before
    // another pick can replace them. Otherwise the focus stays in the box with its text selected,
    // ready to be typed over.
    if (Common::PickDeptByInputCode(typed)) {
        setTag(box, Common::gPickedDeptCode);
        box->setText(Common::gPickedDeptName);
        return;
    }
    box->selectAll();
    cancel = true;
}

void OrdersTabImpl::RequestsPart::CobPart_ListOpenChanged()
{
    cf_.CobPart->setWidth(9075);
    // Brings the control above its siblings, so that its open list is not covered by them.
    cf_.CobPart->raise();
}

// Sums price times quantity over the chosen rows: 25.5 twice and 10 once give 61.00.
void OrdersTabImpl::RequestsPart::TotalJc()
{
    const Grid& detail = *cf_.vsFGJcDetail;
    double total = 0;
    for (int r = 1; r < detail.rows(); ++r)
        total += rt::Val(detail.textMatrix(r, 2)) * rt::Val(detail.textMatrix(r, DetailQuantityCol));
    lblJcTotal->setText(rt::Format(total, QStringLiteral("####.00")));
}

// ---- laboratory tab ----

void OrdersTabImpl::RequestsPart::LoadLabSheets(const QString& specimen)
{
    frmCF& cf = cf_;
    Grid& lab = *cf.VsFgLab;
    // Declared outside the try block so that the handler can still close it.
    RecordsetPtr rs;
    try {
        auto conn = fennrow_core::RequireConnection();
        // The query runs before the grid is emptied, so if it fails the previous sheets stay
        // listed. The same order is kept for the departments below.
        rs = TreatmentSql::labSheets(*conn, specimen);
        lab.setRows(1);
        const bool any = rs->isOpen() && !rs->eof();
        // With no sheets for the specimen there is nothing to tick or save, so the three buttons
        // are switched off.
        for (QPushButton* b : {cf.CmdSelAllCli, cf.CmdDeSelCli, cf.CmdSaveLab})
            b->setEnabled(any);
        for (; any && !rs->eof(); rs->moveNext()) {
            const int r = lab.rows();
            lab.setRows(r + 1);
            lab.setTextMatrix(r, 2, Common::TrimValue(rs->value(u"sheet_name")));
            lab.setTextMatrix(r, LabCostCol, Common::TrimValue(rs->value(u"costs")));
            lab.setTextMatrix(r, 0, Common::TrimValue(rs->value(u"lab_sheet_id")));
        }
        // Closed before the variable is reused, since the handler can close only the recordset it
        // currently refers to.
        rs->close();
        rs = TreatmentSql::labSheetPerformers(*conn, specimen);
        cf.CobPerformLab->clear();
        for (; rs->isOpen() && !rs->eof(); rs->moveNext())
            cf.CobPerformLab->addItem(glbPublic::GetDeptName(rt::LTrim(Common::TrimValue(rs->value(u"performed_by")))));
        // Listed, not chosen: the box shows a department only once one is picked into TxtLabPerform.
        cf.CobPerformLab->setCurrentIndex(-1);
        rs->close();
    } catch (...) {
        // Null when the connection or the first query failed, and already closed when the second
        // query did.
        if (rs && rs->isOpen())
            rs->close();
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// The list holds names only, so the code for the tag is looked up from the chosen name. A blank
// entry leaves the department as it was.
void OrdersTabImpl::RequestsPart::CobPerformLab_Click()
{
    const QString name = rt::LTrim(cf_.CobPerformLab->currentText());
    if (name.isEmpty())
        return;
    cf_.TxtLabPerform->setText(name);
    setTag(cf_.TxtLabPerform, glbPublic::GetDeptCode(name));
}

bool OrdersTabImpl::RequestsPart::LabRowTicked(int row) const
{
    // A tick may be stored as 1 or as -1, and both count; CmdSelAllCli_Click writes 1.
    return std::abs(rt::Val(cf_.VsFgLab->textMatrix(row, LabTickCol))) == 1;
}

// Adds the cost of the ticked rows: with 12 and 8.5 ticked and 30 not, the estimate is 20.50.
void OrdersTabImpl::RequestsPart::TotalJy()
{
    double total = 0;
    for (int r = 1; r < cf_.VsFgLab->rows(); ++r)
        if (LabRowTicked(r))
            total += rt::Val(cf_.VsFgLab->textMatrix(r, LabCostCol));
    LblLabTotal->setText(rt::Format(total, QStringLiteral("####.00")));
}

void OrdersTabImpl::RequestsPart::VsFgLab_Click() { TotalJy(); }

// Ticks the laboratory sheets, whatever the button's name suggests. The cells are set from code
// and not by a click in the grid, so the estimate has to be refreshed here.
void OrdersTabImpl::RequestsPart::CmdSelAllCli_Click()
{
    Grid& lab = *cf_.VsFgLab;
    if (lab.rows() <= 1)
        return;
    for (int r = 1; r < lab.rows(); ++r)
        lab.setTextMatrix(r, LabTickCol, QStringLiteral("1"));
    TotalJy();
}

void OrdersTabImpl::RequestsPart::CmdDeSelCli_Click()
{
    Grid& lab = *cf_.VsFgLab;
    if (lab.rows() <= 1)
        return;
    // Writes 0, which LabRowTicked does not count, so the total that follows comes to zero.
    for (int r = 1; r < lab.rows(); ++r)
        lab.setTextMatrix(r, LabTickCol, QStringLiteral("0"));
    TotalJy();
}

}  // namespace Consultation

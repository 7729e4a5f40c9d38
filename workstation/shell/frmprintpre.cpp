/*
 * Shows a document in a preview window with paging, zoom, printer setup and printing. The same
 * document is replayed into the preview and onto the printer, and both use one printer object, so
 * a change of paper shows after a refresh. When a document is ended, its finished pages get their
 * running header, footer and page number. The shown page is kept in page_ and brought in line with
 * the widget before each step forward or back. A second small dialog asks for a page range and
 * hands it back in its public fields, with 0 and 0 for the whole document.
 */
#include "workstation/shell/frmprintpre.h"

#include "platform/printing/printer.h"

#include "platform/desktop/focus.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"

#include <QDate>
#include <QHash>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <optional>

namespace {

using platform::printing::Document;

constexpr qint32 PrinterError = 482;

const QString Title = QStringLiteral("打印预览");

// The display modes of the "Zoom" drop-down: item n selects mode n - 1.
const char16_t* const ZoomItems[] = {u"显示比例", u"多页显示", u"双页显示",
                                     u"单页显示", u"连页显示", u"全屏显示"};
// These texts are parsed as well as shown: ApplyZoomPercent reads the number in front, so a new
// entry must begin with its digits.
const char16_t* const PercentItems[] = {u"25%", u"50%", u"75%", u"100%", u"150%", u"200%", u"400%"};

void reportPrintError(const QString& description)
{
    glbPublic::ReportError({PrinterError, Title, description});
}

// A box's text as a whole number: nullopt when it is not numeric or does not fit.
std::optional<qint32> wholeNumber(const QString& text)
{
    // Stricter than boxValue: "3 pages" is refused here but counts as 3 there.
    if (!platform::runtime::IsNumeric(text))
        return std::nullopt;
    // Halves go to the even number, so 2.5 becomes 2 and 3.5 becomes 4.
    const double value = std::nearbyint(platform::runtime::CDbl(text));
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused too. It also keeps the cast below within range.
    if (!(value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return qint32(value);
}

// The value of a box's text (its leading number) rounded; 0 for no number or out of range.
qint32 boxValue(const QString& text)
{
    double value = 0;
    try {
        // Val stops at the first character that is not part of a number, so "150%" gives 150 and
        // an empty text gives 0.
        value = std::nearbyint(platform::runtime::Val(text));
    } catch (...) {
        // an exponent out of range counts as no number
        return 0;
    }
    if (!(value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max()))
        return 0;
    return qint32(value);
}

// The style's icons of the tool bar, made once: each one reads and decodes its images, a good
// part of opening the window otherwise.
QIcon standardIcon(const QWidget* w, QStyle::StandardPixmap which)
{
    // Static, so a second preview window reuses the icons. The guarded pointer turns null when the
    // style is deleted, so a new style at the same address is not taken for the old one.
    static QPointer<QStyle> cachedFor;
    static QHash<int, QIcon> icons;
    QStyle* style = w->style();
    if (style != cachedFor) {
        icons.clear();
        cachedFor = style;
    }
    auto it = icons.find(int(which));
    if (it == icons.end())
        it = icons.insert(int(which), style->standardIcon(which));
    return *it;
}

}  // namespace

// Builds the window in an order the steps rely on: the buttons exist before icons and drop-downs
// are attached, printer_ has its settings before the preview is made on it, and the zoom is set
// once the preview exists.
frmPrintPre::frmPrintPre(QWidget* parent) : QDialog(parent), printer_(QPrinter::HighResolution)
{
    setObjectName(QStringLiteral("frmPrintPre"));
    setWindowTitle(Title);
    platform::printing::applyDefaultPrinter(printer_);  // the program's printer, as every print without asking
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowState(Qt::WindowMaximized);

    auto* menuBar = new QMenuBar(this);
    mnuSetUp = menuBar->addMenu(QStringLiteral("设置(&S)"));
    mnuSetUp->setObjectName(QStringLiteral("mnuSetUp"));
    mnuPaperSetup = mnuSetUp->addAction(QStringLiteral("纸张设置"));
    mnuPrintSetup = mnuSetUp->addAction(QStringLiteral("打印设置"));
    mnuPrint = mnuSetUp->addAction(QStringLiteral("打印(&P)"));
    mnuSetBar0 = mnuSetUp->addSeparator();
    mnuQuit = mnuSetUp->addAction(QStringLiteral("退出(&X)"));
    mnuPreview = menuBar->addMenu(QStringLiteral("预览(&P)"));
    mnuPreview->setObjectName(QStringLiteral("mnuPreview"));
    mnuPrecious = mnuPreview->addAction(QStringLiteral("前一页(&P)"));
    mnuNext = mnuPreview->addAction(QStringLiteral("后一页(&N)"));
    mnuFirst = mnuPreview->addAction(QStringLiteral("第一页(&F)"));
    mnuLast = mnuPreview->addAction(QStringLiteral("最后一页(&L)"));
    const std::pair<QAction*, const char*> names[] = {
        {mnuPaperSetup, "mnuPaperSetup"}, {mnuPrintSetup, "mnuPrintSetup"}, {mnuPrint, "mnuPrint"},
        {mnuSetBar0, "mnuSetBar0"},       {mnuQuit, "mnuQuit"},             {mnuPrecious, "mnuPrecious"},
        {mnuNext, "mnuNext"},             {mnuFirst, "mnuFirst"},           {mnuLast, "mnuLast"}};
    for (const auto& [action, name] : names)
        action->setObjectName(QString::fromLatin1(name));
    connect(mnuPaperSetup, &QAction::triggered, this, &frmPrintPre::mnuPaperSetup_Click);
    connect(mnuPrintSetup, &QAction::triggered, this, &frmPrintPre::mnuPrintSetup_Click);
    connect(mnuPrint, &QAction::triggered, this, &frmPrintPre::mnuPrint_Click);
    connect(mnuQuit, &QAction::triggered, this, &frmPrintPre::mnuQuit_Click);
    // The single-page check runs as the menu opens, before its entries can be used.
    connect(mnuPreview, &QMenu::aboutToShow, this, &frmPrintPre::mnuPreview_Click);
    connect(mnuPrecious, &QAction::triggered, this, &frmPrintPre::mnuPrecious_Click);
    connect(mnuNext, &QAction::triggered, this, &frmPrintPre::mnuNext_Click);
    connect(mnuFirst, &QAction::triggered, this, &frmPrintPre::mnuFirst_Click);
    connect(mnuLast, &QAction::triggered, this, &frmPrintPre::mnuLast_Click);

    tbToolsBar = new QToolBar(this);
    tbToolsBar->setObjectName(QStringLiteral("tbToolsBar"));
    tbToolsBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The key becomes the object name, by which button() finds the action again.
    const auto addButton = [this](const char* key, const QString& text, auto slot) {
        QAction* action = tbToolsBar->addAction(text);
        action->setObjectName(QString::fromLatin1(key));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    addButton("Print", QStringLiteral("打印"), [this] { printPages(0, 0); });
    addButton("Preciouse", QStringLiteral("前一页"), [this] { mnuPrecious_Click(); });
    addButton("Next", QStringLiteral("后一页"), [this] { mnuNext_Click(); });
    addButton("First", QStringLiteral("第一页"), [this] { mnuFirst_Click(); });
    addButton("Last", QStringLiteral("最后一页"), [this] { mnuLast_Click(); });
    // The face of this button chooses a printer; the arrow beside it lists the display modes.
    QAction* zoom = addButton("Zoom", QString(), [this] {
        if (printerReady())
            choosePrinter();
    });
    auto* zoomMenu = new QMenu(this);
    zoomMenu->setObjectName(QStringLiteral("mnuZoomModes"));
    // The position is also the code handed to ApplyZoomMode, so reordering ZoomItems means
    // changing the switch there. It is captured by value, since the loop variable is gone by the
    // time of a click.
    for (int i = 0; i < 6; ++i) {
        QAction* item = zoomMenu->addAction(QString::fromUtf16(ZoomItems[i]));
        connect(item, &QAction::triggered, this, [this, i] { ApplyZoomMode(qint16(i)); });
    }
    zoom->setMenu(zoomMenu);
    QAction* percent = addButton("Percent", QString(), [] {});
    auto* percentMenu = new QMenu(this);
    percentMenu->setObjectName(QStringLiteral("mnuZoomPercents"));
    for (const char16_t* text : PercentItems) {
        QAction* item = percentMenu->addAction(QString::fromUtf16(text));
        connect(item, &QAction::triggered, this, [this, item] { ApplyZoomPercent(item->text()); });
    }
    percent->setMenu(percentMenu);
    // Splits each of the two into a face and an arrow, so a click on the face does not open the
    // menu. The tool button comes into being when the action is added to the bar, hence the
    // lookup.
    for (QAction* dropDown : {zoom, percent})
        if (auto* tool = qobject_cast<QToolButton*>(tbToolsBar->widgetForAction(dropDown)))
            tool->setPopupMode(QToolButton::MenuButtonPopup);
    zoom->setIcon(standardIcon(this, QStyle::SP_FileDialogDetailedView));
    percent->setIcon(standardIcon(this, QStyle::SP_FileDialogContentsView));
    addButton("Exit", QString(), [this] { mnuQuit_Click(); })
        ->setIcon(standardIcon(this, QStyle::SP_DialogCloseButton));
    button("Print")->setIcon(standardIcon(this, QStyle::SP_DialogSaveButton));
    button("Preciouse")->setIcon(standardIcon(this, QStyle::SP_ArrowBack));
    button("Next")->setIcon(standardIcon(this, QStyle::SP_ArrowForward));
    button("First")->setIcon(standardIcon(this, QStyle::SP_MediaSkipBackward));
    button("Last")->setIcon(standardIcon(this, QStyle::SP_MediaSkipForward));

    preview = new QPrintPreviewWidget(&printer_, this);
    preview->setObjectName(QStringLiteral("vsPrint"));
    // The widget asks for its pages whenever it has to build them anew, and the document is then
    // replayed onto the printer it hands over.
    connect(preview, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { doc_.print(*printer); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    layout->addWidget(tbToolsBar);
    layout->addWidget(preview, 1);

    // The end of the document is the first moment at which the page total, needed for the page
    // numbers, is known.
    doc_.setEndDocHandler([this] { pageOverlay(); });

    // Load: zoom 150, at the first page.
    ApplyZoomPercent(QStringLiteral("150"));
    setNavigation(mnuPrecious, QStringLiteral("Preciouse"), false);
    setNavigation(mnuFirst, QStringLiteral("First"), false);
}

frmPrintPre::~frmPrintPre() = default;

// Returns null for an unknown key. setNavigation allows for that, but the other callers use the
// result directly and so may pass only keys made in the constructor.
QAction* frmPrintPre::button(const QString& key) const
{
    for (QAction* action : tbToolsBar->actions())
        if (action->objectName() == key)
            return action;
    return nullptr;
}

// Keeps a menu entry and its toolbar button in the same state.
void frmPrintPre::setNavigation(QAction* menuEntry, const QString& key, bool enabled)
{
    menuEntry->setEnabled(enabled);
    if (QAction* b = button(key))
        b->setEnabled(enabled);
}

// Draws the running texts on each finished page. PageHGroup, PageHead, PageFooter and the two
// flags are read here, so they must be set before the document is ended. With both flags set
// nothing is drawn.
void frmPrintPre::pageOverlay()
{
    const int n = doc_.pageCount();
    // With one page there is nowhere to go. The matching menu entries are switched off in
    // mnuPreview_Click.
    if (n == 1) {
        button(QStringLiteral("Next"))->setEnabled(false);
        button(QStringLiteral("Last"))->setEnabled(false);
    }
    if (NoFooter && NoLittleTital)
        return;
    Document& vs = doc_;
    const double L = vs.marginLeft();
    const double T = vs.marginTop();
    const double H = vs.pageHeight();
    const double W = vs.pageWidth();
    const double R = vs.marginRight();
    vs.setFontName(QStringLiteral("宋体"));
    vs.setFontSize(11);
    vs.setFontBold(false);
    // Taken once, so all pages carry the same date even if midnight passes during the loop.
    const QString date = QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日"));
    for (int i = 1; i <= n; ++i) {
        // Pages count from 1, and what is drawn up to endOverlay belongs to page i.
        vs.startOverlay(i);
        vs.setCurrentX(L + 100);
        // Above the top margin, so the line stays out of the body text.
        vs.setCurrentY(T - 420);
        vs.setTextAlign(0);
        vs.text(PageHGroup);
        vs.setTextAlign(1);
        vs.text(PageHead);
        // Placed from the right edge of the page inwards. Page 2 of 5 reads 第2/5页.
        vs.setCurrentX(W - R - 1200);
        vs.setTextAlign(0);
        vs.text(QStringLiteral("第%1/%2页").arg(i).arg(n));
        if (!NoFooter) {
            vs.setCurrentY(H - 800);
            // A footer given by the caller replaces the standard one, which names the current user
            // and the date.
            if (!PageFooter.isEmpty()) {
                vs.setCurrentX(L + 580);
                vs.text(PageFooter);
            } else {
                vs.setCurrentX(L + 480);
                vs.setTextAlign(3);
                vs.text(QStringLiteral("打印:") + platform::runtime::Trim(glbPublic::gUserName));
                vs.setCurrentX(W - R - 3040);
                vs.setTextAlign(5);
                vs.text(QStringLiteral("日期:") + date);
            }
        }
        vs.endOverlay();
    }
}

// Switches between the fitted display modes. Code 0 returns to percentages: it only frees the
// Percent button, and the view stays as it is until a percentage is picked. Codes outside 0 to 5
// are ignored.
void frmPrintPre::ApplyZoomMode(qint16 code)
{
    QAction* percent = button(QStringLiteral("Percent"));
    if (code == 0) {
        percent->setEnabled(true);
        return;
    }
    if (code < 1 || code > 5)
        return;
    // In a fitted mode the window size decides the scale, so the percentages are off until mode 0
    // is chosen.
    percent->setEnabled(false);
    mode_ = code;
    // Each code pairs an arrangement with a fit. Modes 1, 2 and 3 show all, facing or single pages
    // whole; 4 and 5 fit single and facing pages to the width.
    switch (code) {
    case 1:
        preview->setViewMode(QPrintPreviewWidget::AllPagesView);
        preview->setZoomMode(QPrintPreviewWidget::FitInView);
        break;
    case 2:
        preview->setViewMode(QPrintPreviewWidget::FacingPagesView);
        preview->setZoomMode(QPrintPreviewWidget::FitInView);
        break;
    case 3:
        preview->setViewMode(QPrintPreviewWidget::SinglePageView);
        preview->setZoomMode(QPrintPreviewWidget::FitInView);
        break;
    case 4:
        preview->setViewMode(QPrintPreviewWidget::SinglePageView);
        preview->setZoomMode(QPrintPreviewWidget::FitToWidth);
        break;
    // Only 5 arrives here, because the test above lets through 1 to 5.
    default:
        preview->setViewMode(QPrintPreviewWidget::FacingPagesView);
        preview->setZoomMode(QPrintPreviewWidget::FitToWidth);
        break;
    }
}

// Sets a free scale on single pages, so "75%" gives the factor 0.75. A text without a positive
// number changes nothing.
void frmPrintPre::ApplyZoomPercent(const QString& text)
{
    const int value = boxValue(text);
    if (value <= 0)
        return;
    zoom_ = value;
    mode_ = 0;
    preview->setViewMode(QPrintPreviewWidget::SinglePageView);
    preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
    preview->setZoomFactor(value / 100.0);
}

// Page numbers start at 1, in page_ as in the widget. Nothing is checked here, so the callers have
// to keep to the range.
void frmPrintPre::showPage(int page)
{
    page_ = page;
    preview->setCurrentPage(page);
}

void frmPrintPre::mnuFirst_Click()
{
    showPage(1);
    setNavigation(mnuPrecious, QStringLiteral("Preciouse"), false);
    setNavigation(mnuFirst, QStringLiteral("First"), false);
    setNavigation(mnuNext, QStringLiteral("Next"), true);
    setNavigation(mnuLast, QStringLiteral("Last"), true);
}

void frmPrintPre::mnuLast_Click()
{
    showPage(doc_.pageCount());
    setNavigation(mnuPrecious, QStringLiteral("Preciouse"), true);
    setNavigation(mnuFirst, QStringLiteral("First"), true);
    setNavigation(mnuNext, QStringLiteral("Next"), false);
    setNavigation(mnuLast, QStringLiteral("Last"), false);
}

void frmPrintPre::mnuNext_Click()
{
    // The widget's own scrolling moves the shown page too.
    if (preview->pageCount() > 0)
        page_ = preview->currentPage();
    const int n = doc_.pageCount();
    // Covers a click while the buttons lag behind, for instance after the user has scrolled to the
    // end.
    if (page_ >= n)
        return;
    showPage(page_ + 1);
    // Going from page 2 to 3 of 3 switches off Next and Last. The lines below switch the other
    // pair on, since there is now a page before this one.
    if (page_ == n) {
        setNavigation(mnuNext, QStringLiteral("Next"), false);
        setNavigation(mnuLast, QStringLiteral("Last"), false);
    }
    setNavigation(mnuPrecious, QStringLiteral("Preciouse"), true);
    setNavigation(mnuFirst, QStringLiteral("First"), true);
}

// The mirror of mnuNext_Click, with page_ first taken from the widget for the same reason. Going
// from page 2 to 1 switches the backward pair off and the forward pair on.
void frmPrintPre::mnuPrecious_Click()
{
    if (preview->pageCount() > 0)
        page_ = preview->currentPage();
    if (page_ <= 1)
        return;
    showPage(page_ - 1);
    if (page_ == 1) {
        setNavigation(mnuPrecious, QStringLiteral("Preciouse"), false);
        setNavigation(mnuFirst, QStringLiteral("First"), false);
    }
    setNavigation(mnuNext, QStringLiteral("Next"), true);
    setNavigation(mnuLast, QStringLiteral("Last"), true);
}

// With one page all four entries and their buttons go off; with more, the states left by the last
// step stand.
void frmPrintPre::mnuPreview_Click()
{
    if (doc_.pageCount() != 1)
        return;
    setNavigation(mnuPrecious, QStringLiteral("Preciouse"), false);
    setNavigation(mnuNext, QStringLiteral("Next"), false);
    setNavigation(mnuFirst, QStringLiteral("First"), false);
    setNavigation(mnuLast, QStringLiteral("Last"), false);
}

// Makes the widget ask for its pages again, which replays the document through the paintRequested
// connection.
void frmPrintPre::refresh() { preview->updatePreview(); }

// Reports a missing printer itself, so callers just skip their dialog on false.
bool frmPrintPre::printerReady()
{
    if (printer_.isValid())
        return true;
    reportPrintError(QString::fromUtf16(platform::printing::NoPrinterText));
    return false;
}

// The dialog works on printer_ itself, so a refresh is enough to show the new paper. It also runs
// after a cancel, when it merely redraws.
void frmPrintPre::mnuPaperSetup_Click()
{
    if (printerReady()) {
        QPageSetupDialog dialog(&printer_, this);
        platform::seams::showModal(&dialog);
    }
    refresh();
}

// Returns true only if the user accepted; after a cancel the printer of the program is left as it
// was.
bool frmPrintPre::choosePrinter()
{
    QPrintDialog dialog(&printer_, this);
    if (platform::seams::showModal(&dialog) != QDialog::Accepted)
        return false;
    platform::printing::choosePrinter(printer_);  // the printer of every print from now on
    return true;
}

void frmPrintPre::mnuPrintSetup_Click()
{
    if (printerReady())
        choosePrinter();
    refresh();
}

// Prints a range of pages, or the whole document for 0 and 0. Failures are reported here, so
// callers get no result.
void frmPrintPre::printPages(int from, int to)
{
    // Without a printer the paper can still be had as a file.
    if (!platform::printing::canPrint(printer_)) {
        const int answer = platform::seams::messageBox(
            this, platform::seams::Icon::Question, Title,
            QString::fromUtf16(platform::printing::NoPrinterText) + QStringLiteral("是否打印到文件(PDF)?"),
            platform::seams::Buttons::YesNo);
        // A yes leads to the printer dialog; a no, or a cancel there, ends without printing and
        // without an error message.
        if (answer != platform::seams::vbYes || !choosePrinter())
            return;
    }
    QString error;
    if (!doc_.print(printer_, from, to, &error))
        reportPrintError(error);
}

void frmPrintPre::mnuPrint_Click()
{
    const int n = doc_.pageCount();
    // A single page needs no question about the range.
    if (n < 2) {
        printPages(0, 0);
        return;
    }
    frmPrintPage range(this);
    // Must be set before the dialog is shown: showEvent displays it and the validators use it as
    // the upper limit.
    range.AllPages = n;
    platform::seams::showModal(&range);
    // OK tells a confirmed range from a cancelled one; the result of showModal is not used.
    if (range.OK) {
        if (range.StartPage == 0 && range.EndPage == 0)
            printPages(0, 0);
        else
            printPages(range.StartPage, range.EndPage);
    }
}

void frmPrintPre::mnuQuit_Click()
{
    const int answer = platform::seams::messageBox(this, platform::seams::Icon::Question, Title,
                                                   QStringLiteral("是否退出打印预览?"),
                                                   platform::seams::Buttons::YesNo);
    if (answer == platform::seams::vbYes)
        accept();
}

// Builds the range dialog with the whole document chosen. The boxes are checked when they are left
// and not while typing, so a half-typed number is not refused.
frmPrintPage::frmPrintPage(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrintPage"));
    setWindowTitle(QStringLiteral("打印范围"));
    optAll = new QRadioButton(QStringLiteral("全部"), this);
    optAll->setObjectName(QStringLiteral("optAll"));
    // There is no second radio button to switch to, so this one must be able to go off by itself,
    // by a click or from the validators.
    optAll->setAutoExclusive(false);
    optAll->setChecked(true);
    auto* from = new QLabel(QStringLiteral("从:"), this);
    txtStartPage = new QLineEdit(this);
    txtStartPage->setObjectName(QStringLiteral("txtStartPage"));
    auto* to = new QLabel(QStringLiteral("至"), this);
    txtEndPage = new QLineEdit(this);
    txtEndPage->setObjectName(QStringLiteral("txtEndPage"));
    lblAllPage = new QLabel(this);
    lblAllPage->setObjectName(QStringLiteral("lblAllPage"));
    cmdOk = new QPushButton(QStringLiteral("(&O)确定"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(QStringLiteral("(&C)取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Keeps Enter in a page box from pressing one of the buttons.
    cmdOk->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    // Lets the user cancel even while a box holds a number that its check would refuse.
    platform::desktop::ValidateOnLeave::setCausesValidation(cmdCancel, false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(optAll);
    auto* range = new QHBoxLayout;
    range->addWidget(from);
    range->addWidget(txtStartPage);
    range->addWidget(to);
    range->addWidget(txtEndPage);
    range->addWidget(lblAllPage);
    layout->addLayout(range);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    // The check answers through the signal's bool reference, where true refuses the entry. This
    // needs the slot to run as a direct call, as it does within one thread.
    auto* startCheck = new platform::desktop::ValidateOnLeave(txtStartPage);
    connect(startCheck, &platform::desktop::ValidateOnLeave::validate, this,
            &frmPrintPage::txtStartPage_Validate);
    auto* endCheck = new platform::desktop::ValidateOnLeave(txtEndPage);
    connect(endCheck, &platform::desktop::ValidateOnLeave::validate, this,
            &frmPrintPage::txtEndPage_Validate);
    connect(cmdOk, &QPushButton::clicked, this, &frmPrintPage::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPrintPage::cmdCancel_Click);
}

frmPrintPage::~frmPrintPage() = default;

// Filled in at show time, because AllPages is set only after construction.
void frmPrintPage::showEvent(QShowEvent* event)
{
    lblAllPage->setText(QStringLiteral("共%1页").arg(AllPages));
    QDialog::showEvent(event);
}

// Checks the first page when its box is left. An empty box passes and changes nothing, while a
// number switches off the choice of all pages. With 5 pages, 1 to 5 pass and 0, 6 or plain text is
// refused.
void frmPrintPage::txtStartPage_Validate(bool& cancel)
{
    const QString text = txtStartPage->text();
    if (text.trimmed().isEmpty())
        return;
    const std::optional<qint32> start = wholeNumber(text);
    if (!start) {
        cancel = true;
        return;
    }
    optAll->setChecked(false);
    StartPage = *start;
    if (StartPage < 1 || StartPage > AllPages)
        cancel = true;
}

// Checks the last page against the first page and the total. With a start of 3 in 5 pages, 3 to 5
// pass while 2 and 6 are refused.
void frmPrintPage::txtEndPage_Validate(bool& cancel)
{
    const QString text = txtEndPage->text();
    if (text.trimmed().isEmpty())
        return;
    const std::optional<qint32> end = wholeNumber(text);
    if (!end) {
        cancel = true;
        return;
    }
    optAll->setChecked(false);
    // Read again from the box, where a blank counts as 0; cmdOk_Click then sends the user back to
    // fill it in.
    StartPage = boxValue(txtStartPage->text());
    EndPage = *end;
    if (EndPage < StartPage || EndPage > AllPages)
        cancel = true;
}

// Closes with the range in the public fields. Unless all pages are chosen, both boxes need a
// number other than 0; the first one without it gets the focus and the dialog stays open.
void frmPrintPage::cmdOk_Click()
{
    if (!optAll->isChecked()) {
        if (boxValue(txtStartPage->text()) == 0) {
            txtStartPage->setFocus();
            return;
        }
        if (boxValue(txtEndPage->text()) == 0) {
            txtEndPage->setFocus();
            return;
        }
    }
    OK = true;
    // 0 and 0 stand for the whole document whatever the boxes hold, and printPages takes them in
    // the same sense.
    if (optAll->isChecked()) {
        StartPage = 0;
        EndPage = 0;
    } else {
        StartPage = boxValue(txtStartPage->text());
        EndPage = boxValue(txtEndPage->text());
    }
    accept();
}

void frmPrintPage::cmdCancel_Click()
{
    OK = false;
    reject();
}

#pragma once
// The print preview window that every printout of the workstation (the data reports aside)
// is laid out on. A printing form creates the window, sets the public flags, draws its whole
// document on vsPrint() between startDoc and endDoc, and shows the window modally. When the
// document ends the window stamps each page with the header line (group text, page head,
// "第i/n页") and, unless told not to, the footer (printing user and date). The user then
// pages, zooms, opens the printer and page set-up dialogs, and prints all pages or a range
// chosen in frmPrintPage.
//
// The pages are shown by a QPrintPreviewWidget over the window's printer, the program's
// printer (platform/printing/printer.h); printing goes to that printer, with the document's
// paper as a custom page size. The printer chosen in the printer set-up becomes the program's
// printer, so the prints that follow use it too; on a machine without a printer, 打印 offers
// a PDF file through that set-up. A step of printing or setting up that fails is reported
// through glbPublic::ReportError and the next one runs.
#include "platform/printing/document.h"

#include <QDialog>
#include <QPrinter>
#include <QString>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPrintPreviewWidget;
class QPushButton;
class QRadioButton;
class QToolBar;

class frmPrintPre : public QDialog {
    Q_OBJECT
public:
    explicit frmPrintPre(QWidget* parent = nullptr);
    ~frmPrintPre() override;

    // Set before the document ends; read by the page overlay.
    QString PageHead;
    QString PageFooter;
    bool NoLittleTital = false;  // counts only together with NoFooter
    bool NoFooter = false;
    bool NoFooterPrint = false;  // accepted, no effect
    bool noShowFooter = false;   // accepted, no effect
    QString PageHGroup;

    // The document callers draw on.
    platform::printing::Document& vsPrint() { return doc_; }
    // The program printer the window previews for and prints to.
    QPrinter& printer() { return printer_; }

    // Display-mode drop-down (code 0..5) and percentage drop-down ("150%").
    void ApplyZoomMode(qint16 code);
    void ApplyZoomPercent(const QString& text);

    // The state the window shows.
    int shownPage() const { return page_; }
    int zoomPercent() const { return zoom_; }
    int displayMode() const { return mode_; }

    // Commands (the menu entries and toolbar keys reach these).
    void mnuPaperSetup_Click();
    void mnuPrintSetup_Click();
    void mnuPrint_Click();
    void mnuQuit_Click();
    void mnuPreview_Click();  // the menu 预览 opening
    void mnuPrecious_Click();
    void mnuNext_Click();
    void mnuFirst_Click();
    void mnuLast_Click();

    QMenu* mnuSetUp;
    QMenu* mnuPreview;
    QAction* mnuPaperSetup;
    QAction* mnuPrintSetup;
    QAction* mnuPrint;
    QAction* mnuSetBar0;
    QAction* mnuQuit;
    QAction* mnuPrecious;
    QAction* mnuNext;
    QAction* mnuFirst;
    QAction* mnuLast;
    QToolBar* tbToolsBar;
    QPrintPreviewWidget* preview;

    // A toolbar button by its key ("Print", "Preciouse", "Next", "First", "Last", "Zoom",
    // "Percent", "Exit").
    QAction* button(const QString& key) const;

private:
    void pageOverlay();
    bool printerReady();  // reports when there is none
    // The printer set-up dialog; what it leaves becomes the program's printer. False when
    // cancelled.
    bool choosePrinter();
    void setNavigation(QAction* menuEntry, const QString& key, bool enabled);
    void showPage(int page);
    void printPages(int from, int to);
    void refresh();

    platform::printing::Document doc_;
    QPrinter printer_;
    int page_ = 1;
    int zoom_ = 150;
    int mode_ = 0;
};

// The page-range dialog of the preview's print command.
class frmPrintPage : public QDialog {
    Q_OBJECT
public:
    explicit frmPrintPage(QWidget* parent = nullptr);
    ~frmPrintPage() override;

    qint32 AllPages = 0;  // in
    bool OK = false;      // out
    qint32 StartPage = 0;
    qint32 EndPage = 0;

    QRadioButton* optAll;
    QLineEdit* txtStartPage;
    QLineEdit* txtEndPage;
    QLabel* lblAllPage;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

    void cmdOk_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void txtStartPage_Validate(bool& cancel);
    void txtEndPage_Validate(bool& cancel);
};

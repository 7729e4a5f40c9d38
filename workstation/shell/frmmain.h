#pragma once
// The workstation's frame: menus, the toolbar control with its standard band, shortcut bar
// and status bar, the critical-value poll, and the layout of the child windows, which are
// told the frame's client size by their role (the "Tag" property) through their invokable
// ContralSize. Every window of a later subsystem opens by name through Forms.

#include <QIcon>
#include <QMainWindow>

class QAction;
class QMdiArea;
class QMenu;
class QTimer;

namespace platform::desktop {
class ActionBar;
}

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The one frame of the program (null before it is made).
    static frmMain* instance();
    // The program's icon: the main window's, and the application's for every other window.
    static QIcon programIcon();

    QMdiArea* mdiArea;
    platform::desktop::ActionBar* actBar;
    QTimer* TmWjz;

    QMenu* mnuSys;
    QAction* MnuCf;
    QAction* MnuSetCliModel;
    QAction* mnuPass;
    QAction* MnuLabPrnSet;
    QAction* MnuExamPrnSet;
    QAction* MnuRegister;
    QAction* mnuSysSet;
    QAction* mnuExit;
    QMenu* mnuQuery;
    QAction* mnuQryDoctorWork;
    QAction* mnuQryCharge;
    QAction* mnuReportPic;
    QAction* mnuWjz;
    QMenu* mnuWindow;
    QAction* mnuWindowCascade;
    QAction* mnuWindowTileHorizontal;
    QAction* mnuWindowTileVertical;
    QAction* mnuWindowArrangeIcons;
    QMenu* mnuHelp;
    QAction* mnuContract;
    QAction* mnuAbout;
    QAction* MnuUpdate;
    QAction* MnuTnbsf;
    QAction* MnuGxySf;
    QAction* mnuPrint;
    QAction* MnuPrnTnb;
    QAction* MnuQuerySfjl;
    QAction* mnuTjb;
    QAction* mnuTjbcx;

    // Minutes between two critical-value checks, and minutes since the last.
    int pollInterval() const { return pollInterval_; }
    int minuteCounter() const { return minutes_; }

    // Public to the patient queue.
    void CloseWindow(const QString& frmTag);
    void ShowList();

    // The client area in twips, as the child windows read it.
    float ScaleWidth() const;
    float ScaleHeight() const;

    void TmWjz_Timer();
    void actBar_ToolClick(const QString& name);
    void MDIForm_Resize();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void MDIForm_Load();
    void reLogin();
    void showUserPane();
    void fillWindowList();

    int pollInterval_ = 0;
    int minutes_ = 0;
    QList<QAction*> windowEntries_;
    class QHBoxLayout* middle_ = nullptr;
};

namespace Maint {
// Registers the forms of the core that the frame opens by name.
void RegisterCoreForms();
}  // namespace Maint

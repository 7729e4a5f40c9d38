#pragma once
#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

// The install window: on its first timer tick it installs the stored copies of the main
// program from hiscomm.dbo.sys_update over the installed file, records them, reports success
// and starts the main program again, then closes.
//
// Installing never writes into the installed file: the archive's one entry is unpacked to a
// temporary file in the program folder, checked (name, size, CRC and, where the machine holds
// a publisher's key, its signature), given the installed file's mode and renamed over it. So
// the program file is always the old or the new one, whole, and a running program keeps its
// open copy. Two updaters on one folder take turns through a lock file there.
class Act_Download : public QWidget {
    Q_OBJECT
public:
    explicit Act_Download(QWidget* parent = nullptr);

    QString ExeFileName;  // the file to install and start: the main program's in install mode
    qint32 glScale = 1;   // five-byte blocks of stored data per step of the bars

    QLabel* Lbl_Main;
    QProgressBar* PrgBarMain;
    QLabel* Lbl_Sub;
    QProgressBar* PrgBarSub;
    QLabel* lblMsg;
    QTimer* Timer1;

    // The timer's one tick: the whole install, the message, the restart and the close.
    void Timer1_Timer();
    // True when every row was installed and nothing interrupted the pass.
    bool InstallFiles();
    // Step 1 backs up, 2 unpacks and replaces, 3 cleans up; others do nothing. False with the
    // error text set (and shown) on failure.
    bool RunFileStep(const QString& fileName, int step, QString& errorText);

    int InstalledCount() const { return installed_; }

    // T / 5 / 32000 rounded halves to even, at least 1.
    static qint32 ScaleFor(qint64 totalSize);
    // "Fennrow.exe" -> "Fennrow.bak"; a name without an extension gets ".bak".
    static QString BackupName(const QString& path);

private:
    QString version_;  // of the row in hand
    int installed_ = 0;
};

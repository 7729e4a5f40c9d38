#pragma once
// FrmMode: the document forms of one patient (health-check sheet, emergency observation
// record, dialysis record) filled from the kind's stored template, and their store. Users
// with the right "Z" design the templates instead: they insert fields and save the content as
// the kind's template. The kind is taken from gDocFormKind when the window is made.
#include "workstation/consultation/ports/tabs.h"

#include <QDialog>
#include <QString>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPrinter;
class QPushButton;
class QTextEdit;
class QWidget;

namespace platform::desktop {
class DatePicker;
}

namespace Records {

// Template name, document type, save file and default template of a kind.
struct DocKind {
    QString caption, modName, docType, saveFile, defaultFile;
};
const DocKind& docKind(int kind);

// Writes the default templates missing from the workstation folder.
void EnsureDefaultTemplates();

class FrmModeWindow : public QDialog, public Consultation::FrmMode {
    Q_OBJECT
public:
    explicit FrmModeWindow(QWidget* parent = nullptr);

    QString TjBh, Jzs;
    QString DocType;

    QTextEdit* TTxtMain;
    QTextEdit* TXTextControl2;
    QWidget* FrmButton;
    QLabel *Label1, *Label2, *Label3, *Label4;
    QLineEdit *TxtCardNo, *TxtDabh, *txtName;
    platform::desktop::DatePicker* DTPTjrq;
    QPushButton *CmdQuery, *cmdSave, *CmdPrint, *CmdExport, *cmdExit;
    QMenu* mnuFile;
    QAction *mnuOpen, *MnuSave, *mnuPrint, *mnuExit, *MnuAddField, *MnuSaveMode;

    int kind() const { return kind_; }
    bool designer() const;

    // Loading (on the first show) and filling.
    void Form_Load();
    void OpenTemplate();
    void Fill();
    void GetSbm();
    static QString RpStr(const QString& s);
    // Commands.
    void CmdQuery_Click();
    void cmdSave_Click();
    void Export();
    void OpenFile();
    void Print();
    // Prints pages first..last (1-based), copies times, each page on its own sheet.
    bool PrintPages(QPrinter& printer, int copies, int first, int last);
    void AddField();
    void ShowFieldInfo(int fieldId);
    void mnuExit_Click();

    // The store.
    void SetDocType();
    bool FetchTemplate(const QString& modName);
    bool SaveTemplate(const QString& fileName, const QString& modName);
    void LoadDocument(const QString& key, const QString& cardNo);
    bool SaveDocument(const QString& key, const QString& cardNo, const QString& fileName);
    bool SaveCurrent(bool asTemplate);
    void FindMember();

    // The document key of the kind: the check year (kind 0) or the visit.
    QString DocumentKey() const;
    bool LoadRtfFile(const QString& path);
    bool LoadRtf(const QByteArray& rtf);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void arrangeByKind();

    int kind_;
    bool loaded_ = false;
};

}  // namespace Records

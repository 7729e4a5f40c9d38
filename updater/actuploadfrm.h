#pragma once
#include "updater/mdlcommon.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class Act_UpdateFrm;

// The upload wizard: step 1 chooses the file, step 2 compares it with the stored one and
// stores it. Storing is one transaction: the row (inserted or replaced, decided inside the
// transaction) and its body are written together or not at all.
class Act_UploadFrm : public QDialog {
    Q_OBJECT
public:
    explicit Act_UploadFrm(Act_UpdateFrm* list = nullptr);

    bool IsNewFile = false;

    // The summary of a file's properties as the comparison shows it; time is the text of its
    // time line.
    static QString Summary(const Mdl_common::FileProperties& p, const QString& time);

    void ShowComparison();
    Mdl_common::FileProperties ReadStoredFile(const QString& path, QString& remark);
    bool UploadFile(const QString& path, const Mdl_common::FileProperties& props, const QString& remark);

    void Cmd_Locate_Click();
    void Cmd_prev_Click();
    void Cmd_Next_Click();

    QGroupBox* Fra_SelectFile;
    QLineEdit* Txt_FileName;
    QPushButton* Cmd_Locate;
    QGroupBox* Fra_FileCompare;
    QLabel* Lbl_FilePropOld;
    QLabel* Lbl_FileProp;
    QTextEdit* Txt_FilePropOld;
    QTextEdit* Txt_FileProp;
    QPushButton* Cmd_prev;
    QPushButton* Cmd_Next;
    QPushButton* Cmd_Cancel;

    // The texts the summary labels hold (lines separated by CR).
    QString summaryOld() const { return summaryOld_; }
    QString summaryNew() const { return summaryNew_; }

private:
    void setSummary(QLabel* label, QString& store, const QString& text);

    Act_UpdateFrm* list_;
    QString summaryOld_;
    QString summaryNew_;
};

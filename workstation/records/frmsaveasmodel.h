#pragma once
// frmSaveAsModel: the record of the consultation screen stored as a new record template, with
// a name, a code, an input code and a share property.
#include "workstation/consultation/ports/tabs.h"

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QPushButton;

namespace platform::desktop {
class OptionButton;
}

namespace Records {

class frmSaveAsModelDialog : public QDialog, public Consultation::frmSaveAsModel {
    Q_OBJECT
public:
    explicit frmSaveAsModelDialog(QWidget* parent = nullptr);

    QLineEdit *txtMdName, *txtMdNo, *txtInputCode;
    platform::desktop::OptionButton *opt1, *opt2, *opt3;
    QPushButton *cmdSave, *CmdCancel;
    QString NameAtFocus;

    // The 24 record texts in the order of the record tool.
    void GetMrContext(const QStringList& texts) override;
    const QStringList& context() const { return texts_; }

    void cmdSave_Click();

private:
    QStringList texts_;
};

}  // namespace Records

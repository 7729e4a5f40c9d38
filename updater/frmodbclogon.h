#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// The ODBC logon dialog, shown when the updater's own connection fails: the data sources and
// drivers of the ODBC configuration, the user, password, database and server. A connection
// text that opens is remembered without its password (setting "cnnstr") and used, with the
// password, for the rest of this run; then the window the command line asked for follows.
class frmODBCLogon : public QDialog {
    Q_OBJECT
public:
    explicit frmODBCLogon(QWidget* parent = nullptr);

    // Install mode: the logon was shown for "download <argument>"; a success goes on to the
    // install window, a cancel starts the main program again.
    bool InstallMode = false;

    QComboBox* cboDSNList;
    QLineEdit* txtUID;
    QLineEdit* txtPWD;
    QLineEdit* txtDatabase;
    QComboBox* cboDrivers;
    QLineEdit* txtServer;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    void GetDSNsAndDrivers();
    void cboDSNList_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    // The connection text of the dialog's values; withPassword false leaves out "PWD=…;".
    QString ConnectionText(bool withPassword) const;
    // The window shown after a successful logon (null before).
    QWidget* nextWindow() const { return next_; }

    static constexpr char16_t NoDataSource[] = u"(None)";

    void reject() override;  // Esc and closing the window are the cancel button

private:
    QWidget* next_ = nullptr;
};

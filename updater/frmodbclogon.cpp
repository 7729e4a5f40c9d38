/*
 * Asks for an ODBC connection, proves it by opening it, and then hands over to the install window
 * or the publishing list, depending on InstallMode. ConnectionText builds the text from the fields
 * for both uses: with the password for the test and this run, without it for the saved setting.
 * The first entry of the source list stands for no data source and switches the dialog to a driver
 * and server instead. InstallMode has to be set before OK or cancel is handled, since both branch
 * on it.
 */
#include "updater/frmodbclogon.h"

#include "platform/data/connection.h"
#include "platform/files/fileops.h"
#include "platform/seams/seams.h"
#include "platform/settings/appsettings.h"
#include "platform/settings/machine.h"
#include "updater/actdownload.h"
#include "updater/actupdatefrm.h"
#include "updater/globals.h"
#include "updater/modcnn.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// ConnectionText puts this in front of each text it returns; cmdOK_Click cuts it off again by its
// length, so the two must stay matched.
const QString kProvider = QStringLiteral("PROVIDER=MSDASQL;");

// A value as a connection text holds it: braced when it holds ";".
QString value(const QString& v)
{
    // Without braces a ";" inside a value would end it early and the rest would be read as another
    // key. A closing brace inside is doubled: a;b}c becomes {a;b}}c}.
    if (!v.contains(u';'))
        return v;
    return u'{' + QString(v).replace(QStringLiteral("}"), QStringLiteral("}}")) + u'}';
}
}  // namespace

frmODBCLogon::frmODBCLogon(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmODBCLogon"));
    setWindowTitle(QStringLiteral("ODBC登陆"));
    auto* layout = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("连接设置"), this);
    auto* form = new QFormLayout(frame);
    const auto edit = [&](const char* name) {
        auto* e = new QLineEdit(frame);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    const auto combo = [&](const char* name) {
        auto* c = new QComboBox(frame);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(false);
        return c;
    };
    const auto row = [&](const QString& text, QWidget* w) {
        auto* l = new QLabel(text, frame);
        l->setBuddy(w);
        form->addRow(l, w);
    };
    cboDSNList = combo("cboDSNList");
    txtUID = edit("txtUID");
    txtPWD = edit("txtPWD");
    txtPWD->setEchoMode(QLineEdit::Password);
    txtDatabase = edit("txtDatabase");
    cboDrivers = combo("cboDrivers");
    txtServer = edit("txtServer");
    row(QStringLiteral("&DSN:"), cboDSNList);
    row(QStringLiteral("&U用户名:"), txtUID);
    row(QStringLiteral("&P密码:"), txtPWD);
    row(QStringLiteral("&B数据库:"), txtDatabase);
    row(QStringLiteral("&V驱动:"), cboDrivers);
    row(QStringLiteral("&S服务器:"), txtServer);
    cboDrivers->setEnabled(false);
    txtServer->setEnabled(false);
    layout->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOK = new QPushButton(QStringLiteral("&O确定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("&C取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // With autoDefault off on both buttons, pressing Enter in a field presses neither of them.
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    // Connected after the fields exist, because filling the list below changes its index and so
    // calls the handler, which uses txtServer and cboDrivers.
    connect(cboDSNList, &QComboBox::currentIndexChanged, this, &frmODBCLogon::cboDSNList_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmODBCLogon::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmODBCLogon::cmdCancel_Click);
    // Takes the layout's own size but at least 340 wide: a hint of 300 by 200 becomes 340 by 200.
    // It is set before the centring, which uses the size.
    setFixedSize(sizeHint().expandedTo(QSize(340, 0)));
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    GetDSNsAndDrivers();
}

// The driver list is made up of the drivers named by the configured data sources. A source with a
// blank name is skipped along with its driver.
void frmODBCLogon::GetDSNsAndDrivers()
{
    QStringList names;
    QStringList drivers;
    for (const auto& ds : platform::settings::listDataSources()) {
        if (ds.name.trimmed().isEmpty())
            continue;
        names << ds.name;
        drivers << ds.driver;
    }
    std::sort(names.begin(), names.end());
    std::sort(drivers.begin(), drivers.end());
    // unique removes equal neighbours only, so it needs the sort above: B, A, B becomes A, B, B
    // and then A, B.
    drivers.erase(std::unique(drivers.begin(), drivers.end()), drivers.end());
    cboDSNList->clear();
    cboDrivers->clear();
    // Added after the names were sorted, so it stays at index 0 and is the preselected entry.
    cboDSNList->addItem(QString::fromUtf16(NoDataSource));
    cboDSNList->addItems(names);
    cboDrivers->addItems(drivers);
    cboDSNList->setCurrentIndex(0);
    // Setting an index that is already current sends no signal, so the handler is called directly
    // to bring the server and driver fields into the right state.
    cboDSNList_Click();
}

void frmODBCLogon::cboDSNList_Click()
{
    const bool none = cboDSNList->currentText() == QString::fromUtf16(NoDataSource);
    txtServer->setEnabled(none);
    cboDrivers->setEnabled(none);
}

// Driver and server are used just when no data source is chosen, and an empty database is left
// out. Source Lab with user u, no password and no database gives PROVIDER=MSDASQL;DSN=Lab;UID=u;
QString frmODBCLogon::ConnectionText(bool withPassword) const
{
    QString text;
    const QString dsn = cboDSNList->currentText();
    if (cboDSNList->currentIndex() >= 0 && dsn != QString::fromUtf16(NoDataSource))
        text = QStringLiteral("DSN=") + value(dsn) + u';';
    else
        text = QStringLiteral("Driver=") + value(cboDrivers->currentText()) + QStringLiteral(";Server=") +
               value(txtServer->text()) + u';';
    text += QStringLiteral("UID=") + value(txtUID->text()) + u';';
    if (withPassword)
        text += QStringLiteral("PWD=") + value(txtPWD->text()) + u';';
    if (!txtDatabase->text().isEmpty())
        text += QStringLiteral("Database=") + value(txtDatabase->text()) + u';';
    return kProvider + text;
}

void frmODBCLogon::cmdOK_Click()
{
    // The connection is opened with the plain ODBC text, without the provider prefix; the saved
    // setting keeps the prefix.
    const QString odbcText = ConnectionText(true).mid(kProvider.size());
    platform::data::Connection test;
    try {
        test.openConnectionString(odbcText);
    } catch (const std::exception&) {
        // The dialog stays open with its values, so they can be corrected and tried again. Nothing
        // has been saved at this point.
        platform::seams::messageBox(this, platform::seams::Icon::Critical, QStringLiteral("提示"),
                                    QStringLiteral("数据源连接失败，请检测网络或\r\n与系统管理员联系。"));
        return;
    }
    test.close();
    platform::settings::saveSetting(QString::fromUtf16(download::ProgramTitle), QStringLiteral("setting"),
                                    QStringLiteral("cnnstr"), ConnectionText(false));
    // Must come before the next window is created: the constructor of Act_UpdateFrm already opens
    // connections through Mod_cnn.
    Mod_cnn::SetLogonConnectionText(odbcText);
    hide();
    if (InstallMode)
        next_ = new Act_Download;
    else
        next_ = new Act_UpdateFrm;
    next_->show();
}

// Sends Esc and the window's close through the same path as the button.
void frmODBCLogon::reject() { cmdCancel_Click(); }

void frmODBCLogon::cmdCancel_Click()
{
    // The qualified call is needed: a plain reject() would come back here through the override and
    // never end.
    QDialog::reject();
    if (!InstallMode)
        return;
    const QString folder = download::ProgramFolder();
    const QString program = QDir(folder).filePath(download::MainProgramFile());
    // The main program is started only for this exact command line and only if its file is there;
    // otherwise cancel just closes the dialog.
    if (download::gCommandLine == QStringLiteral("ravod") && platform::files::fileExists(program))
        platform::seams::startProgram(program, {}, folder);
}

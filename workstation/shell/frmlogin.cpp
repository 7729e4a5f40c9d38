/*
 * Runs the login dialog and fills the global login state. The constructor wires the signals and
 * then calls load, which fills the departments, the names of one department and the remembered
 * values; OK sends the login id and password to Quillet.Users, saves the settings, copies the
 * returned row into the globals and calls CompleteLogin to add rights and the query level. Each
 * visible combo box has a hidden twin holding the codes, and the two are joined by index, so they
 * must be filled and cleared together. ReLogin empties the globals before it shows the dialog
 * again.
 */
#include "workstation/shell/frmlogin.h"

#include "platform/automation/classstore.h"
#include "platform/automation/variant.h"
#include "platform/data/connection.h"
#include "platform/desktop/focus.h"
#include "platform/files/fileops.h"
#include "platform/files/paths.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"
#include "platform/settings/appsettings.h"
#include "platform/settings/secrets.h"
#include "workstation/core/gateway.h"
#include "workstation/core/globals.h"
#include "workstation/core/update.h"
#include "workstation/shell/shellsql.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace seams = platform::seams;
using platform::data::Recordset;

namespace {
const QString kSection = QStringLiteral("Setting");
QString app() { return QString::fromUtf16(Fennrow::ProgramTitle); }

// An answer that is not a Recordset becomes a closed one, so callers need test just isOpen() and
// have no null pointer to handle.
std::shared_ptr<Recordset> recordsetOf(const QVariant& v)
{
    auto rs = std::dynamic_pointer_cast<Recordset>(platform::automation::toObject(v));
    return rs ? rs : Recordset::closed();
}

// A field assigned to a text: Null is the runtime's invalid use of Null.
QString textOf(const Recordset& rs, const QString& field) { return platform::runtime::CStr(rs.value(field)); }

// Saves the login's setting unless it holds the value already: each save rewrites and syncs
// the settings file, and a doctor mostly logs in as the one before.
void remember(const QString& key, const QString& value)
{
    // The default must differ from value, or a missing key would look as if it were already saved.
    // For the value 1 the default is empty; for an empty value it is a dash, so a missing key is
    // still written.
    const QString absent = value.isEmpty() ? QStringLiteral("-") : QString();
    if (platform::settings::getSetting(app(), kSection, key, absent) != value)
        platform::settings::saveSetting(app(), kSection, key, value);
}

void inform(QWidget* parent, const QString& text)
{
    seams::messageBox(parent, seams::Icon::Information, QStringLiteral("提示"), text);
}
}  // namespace

frmLogin::frmLogin(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QString::fromUtf16(Fennrow::ProgramTitle));

    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("picLogin"));
    cboDept = new QComboBox(this);
    cboDept->setObjectName(QStringLiteral("cboDept"));
    cboDeptCode = new QComboBox(this);
    cboDeptCode->setObjectName(QStringLiteral("cboDeptCode"));
    cboDeptCode->setVisible(false);
    cboName = new QComboBox(this);
    cboName->setObjectName(QStringLiteral("cboName"));
    cboLoginId = new QComboBox(this);
    cboLoginId->setObjectName(QStringLiteral("cboLoginId"));
    cboLoginId->setVisible(false);
    txtPwd = new QLineEdit(this);
    txtPwd->setObjectName(QStringLiteral("txtPwd"));
    txtPwd->setEchoMode(QLineEdit::Password);
    txtPwd->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    ChkJzMM = new QCheckBox(QStringLiteral("记住密码"), this);
    ChkJzMM->setObjectName(QStringLiteral("ChkJzMM"));
    cmdOK = new QPushButton(QStringLiteral("确认(&O)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdClose = new QPushButton(QStringLiteral("退出(&C)"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // QDialog makes its push buttons auto-default, and Return would then press one of them.
    // EnterAsTab below handles the Enter key in this dialog, so both properties are switched off.
    for (QPushButton* b : {cmdOK, cmdClose}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("科室:"), this), 0, 0);
    form->addWidget(cboDept, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("姓名:"), this), 1, 0);
    form->addWidget(cboName, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("密码:"), this), 2, 0);
    form->addWidget(txtPwd, 2, 1);
    form->addWidget(ChkJzMM, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdClose);
    auto* top = new QVBoxLayout(this);
    top->addWidget(picture_);
    top->addLayout(form);
    top->addLayout(buttons);

    new platform::desktop::EnterAsTab(this);
    // Choosing a department refills the names. The index is -1 when the box is emptied, and there
    // is no department to look up then.
    connect(cboDept, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            FillUserList(selectedDeptCode());
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });

    // Comes last because it uses the widgets and depends on the connection above for later
    // department changes.
    load();
}

frmLogin::~frmLogin() = default;

QString frmLogin::selectedDeptCode() const
{
    const int i = cboDept->currentIndex();
    // cboDeptCode is hidden and its own current index is not used; the code is the item at the
    // index of the chosen name.
    return i >= 0 ? cboDeptCode->itemText(i) : QString();
}

void frmLogin::load()
{
    using namespace platform;
    try {
        const QString pictureFile = files::joinPath(Fennrow::programFolder(), QStringLiteral("login.jpg"));
        if (files::fileExists(pictureFile))
            picture_->setPixmap(QPixmap(pictureFile));
        // Without a picture the empty label would show as a strip above the fields.
        picture_->setVisible(!picture_->pixmap().isNull());

        const QString deptCode = settings::getSetting(app(), kSection, QStringLiteral("DeptCode"));
        const QString loginId = settings::getSetting(app(), kSection, QStringLiteral("LoginId"));
        const QString savePwd = settings::getSetting(app(), kSection, QStringLiteral("SavePwd"), QStringLiteral("0"));
        const QString pwd = settings::loadSecret(app(), kSection, QStringLiteral("Pwd")).value_or(QString());

        automation::ObjectPtr depts = automation::createObject(u"Quillet.Depts");
        // The mode picks which service call supplies the departments; both answers are read
        // through the same two fields.
        auto rs = glbPublic::gLoginDeptMode ? recordsetOf(depts->call(u"FindOutpDept"))
                                            : recordsetOf(depts->call(u"FindByClinicattr", 0));
        {
            // Adding the first item to an empty combo box makes it current and emits
            // currentIndexChanged. Unblocked, that would call FillUserList before the matching
            // code is in cboDeptCode, and so with an empty department code.
            const QSignalBlocker block(cboDept);
            cboDept->clear();
            cboDeptCode->clear();
            if (rs->isOpen()) {
                for (; !rs->eof(); rs->moveNext()) {
                    cboDept->addItem(rs->text(u"dept_name"));
                    cboDeptCode->addItem(rs->text(u"dept_Code"));
                }
            }
        }
        if (cboDept->count() > 0) {
            {
                // Blocked again so that going to the first department and then to the remembered
                // one does not fetch the names twice; the single call to FillUserList follows the
                // block.
                const QSignalBlocker block(cboDept);
                cboDept->setCurrentIndex(0);
                // The remembered code is searched in the hidden list and the index applied to the
                // visible one. If it is no longer there, the first department stays selected.
                const int remembered = cboDeptCode->findText(deptCode, Qt::MatchExactly);
                if (remembered >= 0)
                    cboDept->setCurrentIndex(remembered);
            }
            FillUserList(selectedDeptCode());
            // Needs the names just loaded by FillUserList. A login id not found in this department
            // leaves the first name selected.
            const int user = cboLoginId->findText(loginId, Qt::MatchExactly);
            if (user >= 0)
                cboName->setCurrentIndex(user);
        }
        if (savePwd == u"1") {
            ChkJzMM->setChecked(true);
            txtPwd->setText(pwd);
        } else {
            ChkJzMM->setChecked(false);
            txtPwd->clear();
        }
    } catch (const std::exception&) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void frmLogin::FillUserList(const QString& /*deptCode*/)
{
    try {
        // Both lists are emptied before the service is called, so after a failure no names of the
        // previous department remain, and OK then asks for a name.
        cboName->clear();
        cboLoginId->clear();
        platform::automation::ObjectPtr users = platform::automation::createObject(u"Quillet.Users");
        auto rs = recordsetOf(users->call(u"FindByDept", selectedDeptCode()));
        if (rs->isOpen()) {
            for (; !rs->eof(); rs->moveNext()) {
                cboName->addItem(rs->text(u"user_name"));
                cboLoginId->addItem(rs->text(u"login_id"));
            }
        }
        if (cboName->count() > 0)
            cboName->setCurrentIndex(0);
    } catch (const std::exception&) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void frmLogin::cmdOK_Click()
{
    using namespace glbPublic;
    using namespace platform;
    try {
        // The index is shared with cboLoginId, which supplies the login id below; -1 means that no
        // name is selected.
        const int user = cboName->currentIndex();
        if (user < 0) {
            inform(this, QStringLiteral("请选择登录人员姓名!"));
            cboName->setFocus();
            return;
        }
        const QString loginId = cboLoginId->itemText(user);
        const QString password = runtime::Trim(txtPwd->text());
        automation::ObjectPtr users = automation::createObject(u"Quillet.Users");
        auto rs = recordsetOf(users->call(u"Login", loginId, password, QStringLiteral("outpdoctor")));
        if (!rs->isOpen() || rs->eof()) {
            // Counted when the service answers without a row; an exception goes to the handler
            // below instead. The first two refusals return to the dialog, the third shows a second
            // message and ends the program.
            ++failedAttempts_;
            inform(this, QStringLiteral("密码错，请输入正确的密码!"));
            txtPwd->setFocus();
            if (failedAttempts_ >= 3) {
                inform(this, QStringLiteral("对不起，只能重试三次密码！"));
                cmdClose_Click();
            }
            return;
        }

        remember(QStringLiteral("DeptCode"), selectedDeptCode());
        remember(QStringLiteral("LoginId"), loginId);
        // The secret is stored just when the box is ticked, and SavePwd becomes 1 only after
        // storing succeeded. An unticked box or a failed store empties Pwd and sets SavePwd to 0,
        // so load does not fill in an outdated password.
        if (ChkJzMM->isChecked() && settings::storeSecret(app(), kSection, QStringLiteral("Pwd"), password)) {
            remember(QStringLiteral("SavePwd"), QStringLiteral("1"));
        } else {
            remember(QStringLiteral("Pwd"), QString());
            remember(QStringLiteral("SavePwd"), QStringLiteral("0"));
        }

        gStaffNo = rs->text(u"casher_no");
        gUserDeptCode = textOf(*rs, QStringLiteral("user_dept"));
        gUserDeptName = textOf(*rs, QStringLiteral("dept_name"));
        gLoginId = textOf(*rs, QStringLiteral("login_id"));
        // The capability text is taken over for this application's row alone; otherwise gRights
        // keeps its previous content, which ReLogin has emptied beforehand.
        if (textOf(*rs, QStringLiteral("application")).toLower() == u"outpdoctor")
            gRights = rs->text(u"capability");
        gUserName = textOf(*rs, QStringLiteral("user_name"));
        gUserPassword = textOf(*rs, QStringLiteral("password"));

        // Must follow the assignments above: it looks the staff row up by these two values,
        // appends to gRights and may replace gStaffNo.
        Common::CompleteLogin(gUserDeptCode, gUserName);

        rs->close();
        OK = true;
        accept();
    } catch (const std::exception&) {
        // Shown, not logged; the attempt is not counted.
        const ErrorRecord err = CaughtError();
        seams::messageBox(this, seams::Icon::None, err.Source, MaskSecrets(err.Description));
    }
}

// Ends the whole program, not just the dialog; the third refused password comes through here too.
void frmLogin::cmdClose_Click() { seams::endProgram(0); }

namespace Common {

void CompleteLogin(const QString& deptCode, const QString& userName)
{
    using namespace glbPublic;
    try {
        // Runs before the staff query. An exception here, as in any later step, skips the rest of
        // the block, so gQueryLevel then keeps its earlier value.
        ModUpDate::UpgradeSchema();
        auto conn = fennrow_core::RequireConnection();
        auto rs = ShellSql::loginStaff(*conn, userName, deptCode);
        if (rs->isOpen() && !rs->eof()) {
            gStaffNo = fennrow_core::TrimmedText(*rs, QStringLiteral("ID_NO"));
            // A non-blank field grants the right. With a capability of AB, both fields filled give
            // ABJM and Mzcfq alone gives ABM.
            if (!fennrow_core::TrimmedText(*rs, QStringLiteral("Jscfq")).isEmpty())
                gRights += u'J';
            if (!fennrow_core::TrimmedText(*rs, QStringLiteral("Mzcfq")).isEmpty())
                gRights += u'M';
        }
        // Derived after the letters are appended and also when no staff row was found, so it
        // reflects the final rights.
        gQueryLevel = QueryLevelOf(gRights);
        rs->close();
    } catch (const std::exception&) {
        ReportError(CaughtError());
    }
}

}  // namespace Common

namespace mdiProc {

void ReLogin()
{
    using namespace glbPublic;
    // The rights have to be emptied before a new login, because cmdOK_Click may leave gRights
    // alone and CompleteLogin appends to it; the previous user's letters would otherwise carry
    // over.
    gUserDeptCode.clear();
    gUserDeptName.clear();
    gLoginId.clear();
    gUserName.clear();
    gOperatorNo.clear();
    gStaffNo.clear();
    gRights.clear();
    gQueryLevel.clear();
    // A fresh dialog starts with OK false and a failure count of 0, and its constructor loads the
    // lists again.
    frmLogin dialog;
    seams::showModal(&dialog);
    if (!dialog.OK)
        seams::endProgram(0);
}

}  // namespace mdiProc

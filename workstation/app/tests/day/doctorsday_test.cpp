// The doctor's day on the real workstation, one road per test, each from a fresh home and a
// fresh demo data folder, driven only by keys and clicks (dayfixture.h).
#include "workstation/app/tests/day/dayfixture.h"

#include "platform/settings/appsettings.h"
#include "platform/desktop/actionbar.h"
#include "workstation/core/frmmain.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QLocale>
#include <QRegularExpression>

using namespace day;

TEST_F(DoctorsDay, Login)
{
    // a wrong password first: the dialog says so and stays for the next try
    d.whenModal(QStringLiteral("frmLogin"), [&](QWidget*) {
        EXPECT_EQ(d.find<QComboBox>(QStringLiteral("cboName"))->currentText(), QStringLiteral("张三"));
        d.click(QStringLiteral("txtPwd"));
        d.type(QStringLiteral("2"));
        d.answerBox(QStringLiteral("密码错，请输入正确的密码!"), QStringLiteral("确定"));
        d.click(QStringLiteral("cmdOK"));
        EXPECT_TRUE(d.modalsDone());
        d.key(Qt::Key_A, Qt::ControlModifier);
        d.type(QStringLiteral("1"));
        d.click(QStringLiteral("cmdOK"));
    });
    ASSERT_TRUE(d.start());
    d.shot(QStringLiteral("main"));

    frmMain* main = frmMain::instance();
    static const QRegularExpression caption(QStringLiteral("^门诊医生站 {10}本版最后修改时间：\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
    EXPECT_TRUE(caption.match(main->windowTitle()).hasMatch()) << main->windowTitle().toStdString();
    const auto pane = [&](const char* name) { return main->actBar->paneText(QStringLiteral("sb"), QString::fromLatin1(name)); };
    EXPECT_EQ(pane("sbStatus"), QStringLiteral("就绪"));
    EXPECT_EQ(pane("sbDept"), QStringLiteral("内科(张三)"));
    EXPECT_EQ(pane("tDate"), QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
    EXPECT_EQ(d.boxTexts(), QStringList{QStringLiteral("密码错，请输入正确的密码!")});
    // the login is remembered for the next start, the password not
    const auto remembered = [](const char* key) {
        return platform::settings::getSetting(QStringLiteral("门诊医生站"), QStringLiteral("Setting"), QString::fromLatin1(key));
    };
    EXPECT_EQ(remembered("LoginId"), QStringLiteral("zhangs"));
    EXPECT_EQ(remembered("DeptCode"), d.query(QStringLiteral("select dept_code from hiscomm.dbo.dept_dict where dept_name = '内科'")).toString());
    EXPECT_EQ(remembered("SavePwd"), QStringLiteral("0"));
    EXPECT_EQ(d.query(QStringLiteral("select version from hiscomm.dbo.xt_version")).toString(), QStringLiteral("20170402"));
}

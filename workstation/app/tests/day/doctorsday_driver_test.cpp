// The driver's login after a login that remembered the password (记住密码): the remembered
// password stands in the box, and the driver types over it as a person would.
#include "workstation/app/tests/day/driver.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace day;

TEST(DayDriver, LogsInAgainOverARememberedPassword)
{
    QStringList failures;
    Driver d([&](const QString& what) { failures << what; });
    d.makeHome(QStringLiteral("remembered"));
    ASSERT_FALSE(d.makeDemoFolder().isEmpty());
    d.whenModal(QStringLiteral("frmLogin"), [&d](QWidget*) {
        // on its box: the check box is wider than its caption
        if (QWidget* remember = d.find(QStringLiteral("ChkJzMM")))
            d.click(remember, QPoint(8, remember->height() / 2));
        d.fillLogin(QStringLiteral("zhangs"), QStringLiteral("1"));
    });
    ASSERT_TRUE(d.start()) << failures.join(u'|').toStdString();
    QString shown;
    d.whenModal(QStringLiteral("frmLogin"), [&d, &shown](QWidget*) {
        if (auto* box = d.find<QLineEdit>(QStringLiteral("txtPwd")))
            shown = box->text();
        d.fillLogin(QStringLiteral("zhangs"), QStringLiteral("1"));
    });
    EXPECT_TRUE(d.start());
    EXPECT_EQ(shown.toStdString(), "1");  // the password remembered
    EXPECT_EQ(failures, QStringList());
    d.quit();
}

#include "workstation/consultation/insurance/tests/insurancefixture.h"

using namespace insurancetest;

namespace {

class PrefectureTest : public InsuranceTest {
protected:
    void SetUp() override
    {
        InsuranceTest::SetUp();
        setMachine("PrefInsProgId", QStringLiteral("FnTest.PrefInsurance"));
        cf->CobChargeType->setCurrentText(QStringLiteral("州医保"));
        cf->lblChargeType->setText(QStringLiteral("居民医保"));  // the label does not route
        // The outer blanks and the markup characters are deliberate: the first test expects the
        // blanks kept and the characters escaped in the input.
        cf->txtSFZ->setText(QStringLiteral(" 1101<&>X "));
    }
    // Reading also deletes the log, so each call returns only the steps since the previous one. A
    // bare call serves to discard earlier steps.
    static QStringList calls()
    {
        QStringList out = QString::fromUtf8(readBytes(workstation() + "/pref-calls")).split('\n', Qt::SkipEmptyParts);
        QFile::remove(workstation() + "/pref-calls");
        return out;
    }
    // The text holds the result code on its first line and the message on its second, as in
    // "-5\n卡未插入\n".
    static void scriptPref(const char* name, const QByteArray& text) { writeBytes(workstation() + '/' + name, text); }
};

}  // namespace

TEST_F(PrefectureTest, SendsTheQueryAndKeepsTheComponent)
{
    cf->cmdSYBQuery->click();
    EXPECT_EQ(calls(), (QStringList{"create", "init", "call Q50B"}));
    EXPECT_EQ(readBytes(workstation() + "/pref-input"),
              "<?xml version=\"1.0\" encoding=\"GBK\" standalone=\"yes\" ?>\r\n<input>\r\n"
              " 1101&lt;&amp;&gt;X \r\n</input>");
    EXPECT_TRUE(session.messages().isEmpty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Made and initialised once; an empty charge type selects the same interface.
    cf->CobChargeType->setCurrentIndex(cf->CobChargeType->findText(QString()));
    // The second click logs only the call, without "create" or "init", which shows that the first
    // object is still in use.
    cf->cmdSYBQuery->click();
    EXPECT_EQ(calls(), (QStringList{"call Q50B"}));
    EXPECT_TRUE(session.messages().isEmpty());
    EXPECT_TRUE(QFile::exists(workstation() + "/pref-input"));
}

TEST_F(PrefectureTest, ARefusalReleasesTheComponentAndTheNextQueryMakesItAgain)
{
    scriptPref("pref-init", "-5\n卡未插入\n");
    // Two rounds are needed: the second sees "create" again only because the refusal cleared
    // gPrefInsObject, and a component kept after the refusal would log no "create".
    for (int i = 0; i < 2; ++i) {
        cf->cmdSYBQuery->click();
        EXPECT_EQ(calls(), (QStringList{"create", "init"}));
        ASSERT_EQ(session.messages().size(), i + 1);
        EXPECT_EQ(session.messages()[i].text, "初始化失败！卡未插入");
        EXPECT_EQ(session.messages()[i].title, "州医保初始化");
        EXPECT_EQ(session.messages()[i].icon, platform::seams::Icon::Critical);
        EXPECT_EQ(modZYB::gPrefInsObject, nullptr);
    }
    // With the scripted refusal gone, the same screen recovers without a restart, and the message
    // count stays at two.
    QFile::remove(workstation() + "/pref-init");
    cf->cmdSYBQuery->click();
    EXPECT_EQ(calls(), (QStringList{"create", "init", "call Q50B"}));
    EXPECT_EQ(session.messages().size(), 2);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(PrefectureTest, AComponentThatCannotBeMadeIsNamed)
{
    // An empty and an unknown identifier take the same path: the message carries the identifier as
    // configured, even when that leaves the name blank, and nothing is logged.
    for (const char* progId : {"", "No.Such"}) {
        session.clearRecords();
        setMachine("PrefInsProgId", QString::fromLatin1(progId));
        cf->cmdSYBQuery->click();
        ASSERT_EQ(session.messages().size(), 1);
        EXPECT_EQ(session.messages()[0].text, QStringLiteral("不能创建对象%1!").arg(QLatin1String(progId)));
        EXPECT_EQ(session.messages()[0].title, "州医保初始化");
        EXPECT_TRUE(calls().isEmpty());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

TEST_F(PrefectureTest, AFailedTransactionShowsItsMessage)
{
    scriptPref("pref-call", "-2\n无记录\n");
    cf->cmdSYBQuery->click();
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].text, "查询失败：[无记录]");
    EXPECT_EQ(session.messages()[0].title, "慢性病历史结算记录查询");
    EXPECT_EQ(session.messages()[0].icon, platform::seams::Icon::Critical);

    // No ID number: the dispatch's own message, nothing made.
    calls();
    cf->txtSFZ->clear();
    cf->cmdSYBQuery->click();
    // value(1) yields an empty record when there is no second message, so the test fails here
    // instead of reading past the list.
    EXPECT_EQ(session.messages().value(1).text, "请输入身份证号码！");
    EXPECT_EQ(session.messages().value(1).title, "提示");
    EXPECT_TRUE(calls().isEmpty());
}

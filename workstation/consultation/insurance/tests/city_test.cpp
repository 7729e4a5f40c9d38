/*
 * Clicks the city insurance button of a consultation screen against a loopback server, then checks
 * what was posted, which messages appeared and which addresses were opened. The fixture prepares a
 * visit that passes the checks, with its settings and ini file, and the tests start from that
 * state and spoil or vary parts of it. Messages, posts and opened addresses accumulate within a
 * test unless it clears the session's records, so several checks count from earlier clicks.
 */
#include "workstation/consultation/insurance/tests/cityserver.h"
#include "workstation/consultation/insurance/tests/insurancefixture.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <QXmlStreamReader>

using namespace insurancetest;

namespace {

const QString Key = QStringLiteral("AB12CD34E");

// The argument texts of a posted envelope, in order.
QStringList sentArgs(const QByteArray& body)
{
    QStringList out;
    QXmlStreamReader r(body);
    // Counts open elements: envelope 1, body 2, operation 3, so the arguments are at 4.
    int depth = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && ++depth == 4) {
            out << r.readElementText();
            // readElementText has already consumed the argument's end tag, so the level is taken
            // back here. Otherwise the next argument would count as 5 and be missed.
            --depth;
        } else if (r.isEndElement()) {
            --depth;
        }
    }
    return out;
}

class CityTest : public InsuranceTest {
protected:
    void SetUp() override
    {
        InsuranceTest::SetUp();
        writeIni("[agent]\r\nDEPTNO=H0001\r\n");
        useServer(server);
        // Differs from the localhost default, so the address check also shows that the setting was
        // read.
        setMachine("CityInsPageUrl", QStringLiteral("http://city.example:9001/myhelper/myapp/index.html"));
        setMachine("CityInsAccessKey", Key);
        cf->lblChargeType->setText(QStringLiteral("市医保"));
        cf->lblVisitNo->setText(QStringLiteral("R100"));
        // The "&" has to survive both the XML of the envelope and the query string of the page
        // address.
        cf->lblName->setText(QStringLiteral("张&三"));
        cf->txtSFZ->setText(QStringLiteral("11010119900101123X"));
    }
    void useServer(const CityServer& s) { setMachine("CityInsServiceUrl", s.wsdlUrl()); }

    // The client fetches the service description with a GET, so this counts how often a client was
    // made.
    int gets() const
    {
        int n = 0;
        for (const auto& r : server.requests)
            n += r.method == "GET";
        return n;
    }

    // Listens from construction on, so its port is known by the time SetUp stores the address.
    CityServer server;
};

}  // namespace

TEST_F(CityTest, AnnouncesTheVisitAndOpensThePage)
{
    for (const char* chargeType : {"市医保", "居民医保"}) {
        SCOPED_TRACE(chargeType);
        cf->lblChargeType->setText(QString::fromUtf8(chargeType));
        // The posted time has whole seconds. A click at 5.7 s is sent as 5 s, which would be
        // earlier than an unpadded lower bound.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        cf->cmdClear->click();
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

        ASSERT_FALSE(server.posts().isEmpty());
        const QStringList args = sentArgs(server.posts().back().body);
        ASSERT_EQ(args.size(), 10);
        EXPECT_EQ(args.mid(0, 4), (QStringList{"R100", "张&三", "11010119900101123X", "H0001"}));
        const QDateTime at = QDateTime::fromString(args[4], "yyyyMMdd HH:mm:ss");
        EXPECT_TRUE(at.isValid() && at >= before && at <= after) << args[4].toStdString();
        // Compared with the posted time and not with today's date, so the check also holds when
        // the click falls at midnight.
        EXPECT_EQ(args[5], at.toString("yyyyMMdd"));
        EXPECT_EQ(args.mid(6), (QStringList{"0101", "内科", "王医生", "S017"}));
    }
    // The client was made once; each click announced and opened the page.
    EXPECT_EQ(gets(), 1);
    EXPECT_EQ(server.posts().size(), 2);
    EXPECT_TRUE(texts().isEmpty()) << texts().join('/').toStdString();
    ASSERT_EQ(session.openedUrls().size(), 2);

    // Strict mode refuses characters that should have been percent-encoded, which the default
    // tolerant mode would repair.
    const QUrl url(session.openedUrls()[0], QUrl::StrictMode);
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.toString(QUrl::RemoveQuery), "http://city.example:9001/myhelper/myapp/index.html");
    const QUrlQuery q(url);
    // An unencoded "&" in the name would split funparm and give a fifth item.
    EXPECT_EQ(q.queryItems(QUrl::FullyDecoded).size(), 4);
    EXPECT_EQ(q.queryItemValue("userinfo", QUrl::FullyDecoded), "王医生|S017|H0001");
    EXPECT_EQ(q.queryItemValue("functioninfo", QUrl::FullyDecoded), "chronicquery");
    EXPECT_EQ(q.queryItemValue("safekey", QUrl::FullyDecoded), Key);
    EXPECT_EQ(q.queryItemValue("funparm", QUrl::FullyDecoded), "张&三|11010119900101123X");
}

TEST_F(CityTest, TheGatesSendNothing)
{
    cf->txtSFZ->clear();
    cf->cmdClear->click();
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].text, "请输入身份证号码！");
    EXPECT_EQ(session.messages()[0].title, "市医保电子处方查询");
    EXPECT_EQ(session.messages()[0].icon, platform::seams::Icon::Information);

    // With an ID number filled in, the charge type is all that can stop these clicks. They end
    // silently, so the message count stays at 1.
    cf->txtSFZ->setText("110");
    for (const char* other : {"自费", "州医保", ""}) {
        cf->lblChargeType->setText(QString::fromUtf8(other));
        cf->cmdClear->click();
    }
    EXPECT_EQ(session.messages().size(), 1);

    // A page value holding the page's separator is refused by name.
    cf->lblChargeType->setText("市医保");
    // The page receives name and ID number joined by "|", so a "|" inside the name would shift the
    // fields.
    cf->lblName->setText("张|三");
    cf->cmdClear->click();
    EXPECT_EQ(texts().value(1), "姓名中不能含有“|”！");
    EXPECT_TRUE(server.posts().isEmpty());
    EXPECT_TRUE(session.openedUrls().isEmpty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(CityTest, AResultOtherThanOneOpensNoPage)
{
    struct Case {
        // Used only as the trace label; the server's reply is built from http and body.
        QByteArray status;
        int http;
        QByteArray body;
        QString message;
    } cases[] = {
        {"0", 200, CityServer::resultEnvelope("0"), "医保挂号失败"},
        {"-1", 200, CityServer::resultEnvelope("-1"), "医保挂号失败"},
        {"fault", 500, CityServer::faultEnvelope("Server busy"), "Server busy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status.constData());
        session.clearRecords();
        // The lambda refers to the loop's case, which is valid because it is called during the
        // click of the same pass.
        server.answer = [&](const HttpRequest&) { return CityServer::Answer{c.http, c.body}; };
        cf->cmdClear->click();
        ASSERT_EQ(session.messages().size(), 1);
        EXPECT_TRUE(session.messages()[0].text.contains(c.message)) << session.messages()[0].text.toStdString();
        EXPECT_TRUE(session.openedUrls().isEmpty());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

TEST_F(CityTest, AFailedConnectionIsTriedAgainAtTheNextClick)
{
    quint16 port;
    {
        // Destroyed at the end of this block, which leaves a port number with no listener behind
        // it.
        CityServer gone;
        port = gone.port();
    }
    setMachine("CityInsServiceUrl", QStringLiteral("http://127.0.0.1:%1/ws?wsdl").arg(port));
    cf->cmdClear->click();
    // A failed connection shows two messages: the error's description from
    // ConnectCityInsuranceService, then the screen's own request to reconnect.
    ASSERT_EQ(session.messages().size(), 2);
    EXPECT_FALSE(session.messages()[0].text.isEmpty());
    EXPECT_EQ(session.messages()[1].text, "连接市医保服务器失败，请重新连接！");
    EXPECT_EQ(session.messages()[1].title, "提示");
    EXPECT_EQ(session.messages()[1].icon, platform::seams::Icon::Exclamation);
    EXPECT_FALSE(ModJMYB::gCitySoapReady);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // A description that is no WSDL fails the same way.
    CityServer html;
    html.description = "<html/>";
    useServer(html);
    cf->cmdClear->click();
    // Each failed click adds two messages, so the second failure's closing message has index 3.
    EXPECT_EQ(texts().value(3), "连接市医保服务器失败，请重新连接！");

    // The failed attempts left no client behind, so this click connects afresh and uses the
    // changed address.
    useServer(server);
    cf->cmdClear->click();
    EXPECT_TRUE(ModJMYB::gCitySoapReady);
    EXPECT_EQ(ModJMYB::gCitySoapUrl, server.wsdlUrl());
    EXPECT_EQ(server.posts().size(), 1);
    EXPECT_EQ(session.openedUrls().size(), 1);
}

TEST_F(CityTest, TheKeyStaysOutOfMessagesAndTheLog)
{
    // Makes opening the page fail after the announcement has gone out, which is why one post is
    // already counted at the end of this test.
    session.setUrlsOpen(false);
    cf->cmdClear->click();
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].icon, platform::seams::Icon::Critical);
    EXPECT_FALSE(session.messages()[0].text.contains(Key));
    EXPECT_FALSE(readBytes(glbPublic::ErrorLogPath()).contains(Key.toLatin1()));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // A missing institution-code file is reported and nothing is announced.
    ModJMYB::gInsInstitutionCode.clear();
    // With the remembered code cleared and the file gone, the next click has to read the file and
    // fails.
    QFile::remove(workstation() + "/eapagent.ini");
    session.clearRecords();
    cf->cmdClear->click();
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_TRUE(session.messages()[0].text.contains("eapagent.ini"));
    EXPECT_EQ(server.posts().size(), 1);
}

TEST_F(CityTest, SettingsDefaultToTheLocalHost)
{
    // Writes blank values, which machineValue treats like missing ones.
    ASSERT_TRUE(platform::settings::writeMachineValue(QString::fromUtf16(ModJMYB::SettingsKey), "CityInsServiceUrl", ""));
    ASSERT_TRUE(platform::settings::writeMachineValue(QString::fromUtf16(ModJMYB::SettingsKey), "CityInsPageUrl", ""));
    ASSERT_TRUE(platform::settings::writeMachineValue(QString::fromUtf16(ModJMYB::SettingsKey), "CityInsAccessKey", ""));
    EXPECT_EQ(ModJMYB::CityInsServiceUrl(), "http://localhost:9001/myhelper_webservice/services/wsinterface?wsdl");
    EXPECT_EQ(ModJMYB::CityInsPageUrl(), "http://localhost:9001/myhelper/myapp/index.html");
    EXPECT_EQ(ModJMYB::CityInsAccessKey(), "");
}

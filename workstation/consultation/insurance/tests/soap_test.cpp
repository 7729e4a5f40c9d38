/*
 * The SOAP client is tested here against a small local HTTP server that serves a service
 * description and records what is posted. Each test calls init with the address of the
 * description, which sets the endpoint and the operations, and then call, which posts an envelope
 * and returns the result as text. Failures in either step surface as platform::automation::Error,
 * and ready() tells whether init succeeded.
 */
#include "platform/soap/soapclient.h"
#include "workstation/consultation/insurance/tests/cityserver.h"

#include "platform/automation/error.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace insurancetest;
using platform::soap::Client;

namespace {

// Names and values run in parallel, one pair per argument. The typed flag is set as soon as one
// argument carries an xsi:type attribute.
struct Sent {
    QString operationNs, operation;
    QStringList names, values;
    bool typed = false;
};

// The operation element of a posted envelope and its arguments.
Sent parseEnvelope(const QByteArray& body)
{
    Sent out;
    QXmlStreamReader r(body);
    // Depth counts open elements: 1 is the envelope, 2 the body, 3 the operation and 4 an
    // argument.
    int depth = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++depth;
            if (depth == 3) {
                out.operationNs = r.namespaceUri().toString();
                out.operation = r.name().toString();
            } else if (depth == 4) {
                out.names << r.name().toString();
                out.typed = out.typed || r.attributes().hasAttribute(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("type"));
                // readElementText consumes the closing tag as well, so the end branch below does
                // not see it and the depth is lowered here by hand. The attributes have to be read
                // before this call, which moves the reader on.
                out.values << r.readElementText();
                --depth;
            }
        } else if (r.isEndElement()) {
            --depth;
        }
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}

// Ten values, matching the ten input parts of the operation. The ampersand and angle brackets show
// that escaping survives the round trip, since the parsed values must equal these.
const QStringList Args{"R1", "张&三", "<id>", "H01", "20261227 08:00:00", "20261227", "0101", "内科", "王医生", "S1"};

}  // namespace

// In RPC style the action is the quoted name from the description and the arguments carry types;
// in document style it is a quoted empty string and they carry none. The operation's namespace
// differs too, while the endpoint, argument order and values are the same.
TEST(SoapClient, CallsTheFirstPortInBothStyles)
{
    struct Case {
        Style style;
        const char* action;
        const char* ns;
        const char* firstName;
        bool typed;
    } cases[] = {
        {Style::RpcEncoded, "\"urn:city-ins#guahao_save\"", "urn:city-ins:rpc", "zyh", true},
        {Style::DocumentLiteral, "\"\"", "urn:city-doc:types", "zyh", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.style));
        CityServer server(c.style);
        Client client;
        client.setTimeout(10000);
        client.init(server.wsdlUrl());
        EXPECT_EQ(client.endpoint(), server.base() + "/myhelper_webservice/services/wsinterface");
        ASSERT_EQ(client.operations().size(), 1);
        EXPECT_EQ(client.operations()[0].inputParts.size(), 10);

        EXPECT_EQ(client.call("guahao_save", Args), "1");
        ASSERT_EQ(server.posts().size(), 1);
        const HttpRequest& req = server.posts()[0];
        EXPECT_EQ(req.path, "/myhelper_webservice/services/wsinterface");
        EXPECT_EQ(req.header("SOAPAction"), c.action);
        EXPECT_TRUE(req.header("Content-Type").startsWith("text/xml"));
        const Sent sent = parseEnvelope(req.body);
        EXPECT_EQ(sent.operation, "guahao_save");
        EXPECT_EQ(sent.operationNs, c.ns);
        EXPECT_EQ(sent.names.value(0), c.firstName);
        EXPECT_EQ(sent.names.size(), 10);
        EXPECT_EQ(sent.values, Args);
        EXPECT_EQ(sent.typed, c.typed);
    }
}

TEST(SoapClient, FailuresRaiseWithTheirDescription)
{
    struct Case {
        const char* what;
        std::function<void(CityServer&)> arrange;
        bool failsAtInit;
        const char* description;  // part of it
    } cases[] = {
        {"fault", [](CityServer& s) { s.answer = [](const HttpRequest&) {
             return CityServer::Answer{500, CityServer::faultEnvelope("挂号信息不完整")}; }; },
         false, "挂号信息不完整"},
        {"http error", [](CityServer& s) { s.answer = [](const HttpRequest&) {
             return CityServer::Answer{404, "missing"}; }; },
         false, "404"},
        {"closed mid-reply", [](CityServer& s) { s.answer = [](const HttpRequest&) {
             // An empty expected text is contained in every string, so for this case only the
             // check for a non-empty description has weight.
             return CityServer::Answer{200, CityServer::resultEnvelope("1"), true}; }; },
         false, ""},
        {"no wsdl", [](CityServer& s) { s.description = "<html><body>It works</body></html>"; }, true, "WSDL"},
        {"not xml", [](CityServer& s) { s.description = "plain text"; }, true, "XML"},
        {"description missing", [](CityServer& s) { s.descriptionStatus = 404; }, true, "404"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CityServer server;
        c.arrange(server);
        Client client;
        client.setTimeout(10000);
        try {
            client.init(server.wsdlUrl());
            // If a case that should fail in init gets past it, the test stops here instead of
            // blaming the call.
            ASSERT_FALSE(c.failsAtInit);
            client.call("guahao_save", Args);
            ADD_FAILURE() << "no error";
        } catch (const platform::automation::Error& e) {
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.description))) << e.description().toStdString();
            EXPECT_FALSE(e.description().isEmpty());
            // A failed call leaves the client ready, and only a failed init leaves it not ready.
            EXPECT_EQ(client.ready(), !c.failsAtInit);
        }
    }
}

TEST(SoapClient, RefusedConnectionAndWrongArgumentsRaise)
{
    quint16 port;
    {
        CityServer gone;
        // The port is remembered beyond the server's life, so that the connection goes to a port
        // where nobody listens any more.
        port = gone.port();
    }
    Client client;
    client.setTimeout(10000);
    EXPECT_THROW(client.init(QStringLiteral("http://127.0.0.1:%1/x?wsdl").arg(port)), platform::automation::Error);
    EXPECT_FALSE(client.ready());

    // A server that takes the request and never answers: the wait ends at the time-out.
    QTcpServer silent;
    // Connections are accepted by the listening socket itself, but no code here reads or answers
    // them, so only the 300 ms limit can end the wait.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    client.setTimeout(300);
    try {
        client.init(QStringLiteral("http://127.0.0.1:%1/x?wsdl").arg(silent.serverPort()));
        ADD_FAILURE() << "no time-out";
    } catch (const platform::automation::Error& e) {
        EXPECT_TRUE(e.description().contains("超时")) << e.description().toStdString();
    }

    CityServer server;
    client.setTimeout(10000);
    // The same client is used again after two failed inits, so a failure must not spoil a later
    // init.
    client.init(server.wsdlUrl());
    // A wrong argument count and an unknown operation are both caught against the description
    // before anything is sent; the server records no post.
    EXPECT_THROW(client.call("guahao_save", {"only one"}), platform::automation::Error);
    EXPECT_THROW(client.call("no_such", Args), platform::automation::Error);
    EXPECT_TRUE(server.posts().isEmpty());
}

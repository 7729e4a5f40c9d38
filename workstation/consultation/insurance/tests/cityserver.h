/*
 * Accepts connections on a free loopback port and gathers each one's bytes until a whole HTTP
 * request is present. The request is parsed and recorded, then answered: a GET with the
 * description, other methods through the answer callback, after which the connection is closed.
 * Tests steer it by replacing description, descriptionStatus or answer between requests. The work
 * is done in Qt signal handlers, so the server's thread has to run its event loop for a reply to
 * go out.
 */
#pragma once
// A stand-in for the city insurance web service on loopback: it serves a service description
// (rpc/encoded or document/literal) and answers posted envelopes as scripted, recording
// every request.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

namespace insurancetest {

struct HttpRequest {
    QByteArray method, path;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Compares names without regard to case, as HTTP requires. The first match wins, and a missing
    // header gives a null array.
    QByteArray header(const char* name) const
    {
        for (const auto& [k, v] : headers)
            if (k.compare(name, Qt::CaseInsensitive) == 0)
                return v;
        return {};
    }
};

// Chooses which description wsdl() builds; the reply envelopes are the same for both.
enum class Style { RpcEncoded, DocumentLiteral };

class CityServer : public QObject {
public:
    // What the server does with a post: answer with a status and body, or close halfway.
    struct Answer {
        // closeMidway overrides a normal reply: the head and half of the body are sent before the
        // connection is cut.
        int status = 200;
        QByteArray body;
        bool closeMidway = false;
    };

    explicit CityServer(Style style = Style::RpcEncoded) : style_(style)
    {
        // No port is given, so the system picks a free one and several servers can run side by
        // side. Addresses are therefore valid only after construction.
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket* s = server_.nextPendingConnection())
                serve(s);
        });
        // Answers "1" by default, the result that lets the page open. Tests replace the callback
        // for other outcomes.
        answer = [](const HttpRequest&) { return Answer{200, resultEnvelope("1")}; };
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    QString wsdlUrl() const { return base() + QStringLiteral("/myhelper_webservice/services/wsinterface?wsdl"); }
    quint16 port() const { return server_.serverPort(); }

    // The description served (GET); replace to serve something else.
    QByteArray description;
    int descriptionStatus = 200;
    std::function<Answer(const HttpRequest&)> answer;
    QList<HttpRequest> requests;

    QList<HttpRequest> posts() const
    {
        QList<HttpRequest> out;
        for (const auto& r : requests)
            if (r.method == "POST")
                out << r;
        return out;
    }

    QByteArray wsdl() const
    {
        // Contains the port chosen by the system, so the description is built anew for each
        // request.
        const QByteArray endpoint = (base() + QStringLiteral("/myhelper_webservice/services/wsinterface")).toUtf8();
        // The order counts: clients send the values in this order, and the tests check them by
        // position.
        const QByteArray args[] = {"zyh", "xm", "sfzh", "yljgbm", "sj", "rq", "ksbm", "ksmc", "ysxm", "gh"};
        QByteArray parts, seq;
        for (const QByteArray& a : args) {
            parts += "<wsdl:part name=\"" + a + "\" type=\"xsd:string\"/>";
            seq += "<xsd:element name=\"" + a + "\" type=\"xsd:string\"/>";
        }
        // A description with detours. The first port has no address and the second service points
        // to an unreachable one, so a post arrives only when the client takes the addressed port
        // of the first service. The body namespace also differs from the target namespace, so the
        // two cannot be swapped unnoticed.
        if (style_ == Style::RpcEncoded)
            return "<?xml version=\"1.0\"?>"
                   "<wsdl:definitions xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\" "
                   "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" "
                   "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:tns=\"urn:city-ins\" "
                   "targetNamespace=\"urn:city-ins\">"
                   "<wsdl:message name=\"guahao_saveRequest\">" +
                   parts +
                   "</wsdl:message>"
                   "<wsdl:message name=\"guahao_saveResponse\"><wsdl:part name=\"return\" type=\"xsd:short\"/>"
                   "</wsdl:message>"
                   "<wsdl:portType name=\"WsInterface\"><wsdl:operation name=\"guahao_save\">"
                   "<wsdl:input message=\"tns:guahao_saveRequest\"/><wsdl:output message=\"tns:guahao_saveResponse\"/>"
                   "</wsdl:operation></wsdl:portType>"
                   "<wsdl:binding name=\"WsInterfaceBinding\" type=\"tns:WsInterface\">"
                   "<soap:binding style=\"rpc\" transport=\"http://schemas.xmlsoap.org/soap/http\"/>"
                   "<wsdl:operation name=\"guahao_save\"><soap:operation soapAction=\"urn:city-ins#guahao_save\"/>"
                   "<wsdl:input><soap:body use=\"encoded\" namespace=\"urn:city-ins:rpc\" "
                   "encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"/></wsdl:input>"
                   "<wsdl:output><soap:body use=\"encoded\" namespace=\"urn:city-ins:rpc\"/></wsdl:output>"
                   "</wsdl:operation></wsdl:binding>"
                   "<wsdl:service name=\"WsInterfaceService\">"
                   "<wsdl:port name=\"Other\" binding=\"tns:WsInterfaceBinding\"/>"
                   "<wsdl:port name=\"WsInterface\" binding=\"tns:WsInterfaceBinding\">"
                   "<soap:address location=\"" +
                   endpoint +
                   "\"/></wsdl:port></wsdl:service>"
                   "<wsdl:service name=\"Second\"><wsdl:port name=\"P\" binding=\"tns:WsInterfaceBinding\">"
                   "<soap:address location=\"http://127.0.0.1:1/never\"/></wsdl:port></wsdl:service>"
                   "</wsdl:definitions>";
        // The document form differs in more than style: WSDL elements carry no prefix, the
        // arguments come from a schema sequence instead of message parts, and soapAction is empty.
        // The binding names no style, which WSDL reads as document. The service address is
        // relative and has to be resolved against the address of the description.
        return "<?xml version=\"1.0\"?>"
               "<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" "
               "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" "
               "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:tns=\"urn:city-doc\" "
               "xmlns:s=\"urn:city-doc:types\" targetNamespace=\"urn:city-doc\">"
               "<types><xsd:schema targetNamespace=\"urn:city-doc:types\" elementFormDefault=\"qualified\">"
               "<xsd:element name=\"guahao_save\"><xsd:complexType><xsd:sequence>" +
               seq +
               "</xsd:sequence></xsd:complexType></xsd:element>"
               "<xsd:element name=\"guahao_saveResponse\"><xsd:complexType><xsd:sequence>"
               "<xsd:element name=\"guahao_saveReturn\" type=\"xsd:short\"/></xsd:sequence></xsd:complexType>"
               "</xsd:element></xsd:schema></types>"
               "<message name=\"In\"><part name=\"parameters\" element=\"s:guahao_save\"/></message>"
               "<message name=\"Out\"><part name=\"parameters\" element=\"s:guahao_saveResponse\"/></message>"
               "<portType name=\"PT\"><operation name=\"guahao_save\"><input message=\"tns:In\"/>"
               "<output message=\"tns:Out\"/></operation></portType>"
               "<binding name=\"B\" type=\"tns:PT\"><soap:binding transport=\"http://schemas.xmlsoap.org/soap/http\"/>"
               "<operation name=\"guahao_save\"><soap:operation soapAction=\"\"/>"
               "<input><soap:body use=\"literal\"/></input><output><soap:body use=\"literal\"/></output>"
               "</operation></binding>"
               "<service name=\"S\"><port name=\"P\" binding=\"tns:B\">"
               "<soap:address location=\"/myhelper_webservice/services/wsinterface\"/></port></service>"
               "</definitions>";
    }

    // The value goes in unescaped, so it has to be valid XML text. The result element is
    // guahao_saveReturn while the rpc description calls the part "return", so a client cannot find
    // it by the part name.
    static QByteArray resultEnvelope(const QByteArray& value)
    {
        return "<?xml version=\"1.0\"?><soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\">"
               "<soapenv:Body><ns1:guahao_saveResponse xmlns:ns1=\"urn:city-ins\"><guahao_saveReturn>" +
               value + "</guahao_saveReturn></ns1:guahao_saveResponse></soapenv:Body></soapenv:Envelope>";
    }
    // The text is inserted as it is and must not contain markup characters. The HTTP status is set
    // separately in Answer; the tests pair this envelope with 500.
    static QByteArray faultEnvelope(const QByteArray& text)
    {
        return "<?xml version=\"1.0\"?><soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\">"
               "<soapenv:Body><soapenv:Fault><faultcode>soapenv:Server</faultcode><faultstring>" +
               text + "</faultstring></soapenv:Fault></soapenv:Body></soapenv:Envelope>";
    }

private:
    void serve(QTcpSocket* s)
    {
        // Lives on the heap because both handlers use it after serve() has returned. The
        // disconnected handler deletes it along with the socket.
        auto* buffer = new QByteArray;
        QObject::connect(s, &QTcpSocket::disconnected, s, [s, buffer] {
            delete buffer;
            s->deleteLater();
        });
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
            *buffer += s->readAll();
            // A request can arrive in several pieces. Until the blank line that ends the headers
            // is there, the handler waits for the next signal.
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            HttpRequest req;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            // "GET /ws?wsdl HTTP/1.1" gives method "GET" and path "/ws?wsdl", query included.
            // trimmed() removes the "\r" left by splitting at "\n".
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            req.method = first.value(0);
            req.path = first.value(1);
            // Stays 0 without a Content-Length header, so a plain GET is complete once its headers
            // are.
            qsizetype length = 0;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon < 0)
                    continue;
                req.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
                if (req.headers.back().first.compare("Content-Length", Qt::CaseInsensitive) == 0)
                    length = req.headers.back().second.toLongLong();
            }
            // The 4 is the length of the blank-line separator. With the headers ending at 100 and
            // a body of 50, 154 bytes are needed; with fewer, the next signal parses the request
            // from the start.
            if (buffer->size() < end + 4 + length)
                return;
            req.body = buffer->mid(end + 4, length);
            buffer->clear();
            // Recorded before the answer is made, so a callback already finds its own request in
            // the list.
            requests << req;
            Answer a;
            if (req.method == "GET")
                a = Answer{descriptionStatus, description.isNull() ? wsdl() : description};
            else
                a = answer(req);
            QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\nContent-Type: text/xml\r\n"
                              "Content-Length: " + QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n";
            if (a.closeMidway) {
                // The head still announces the full length, so the client can tell that the body
                // was cut short: of 7 bytes it gets 3.
                s->write(head + a.body.left(a.body.size() / 2));
                // abort() discards whatever is still waiting to be written, so the half reply is
                // pushed out first.
                s->flush();
                s->abort();
                return;
            }
            s->write(head + a.body);
            // Closes only after the pending bytes have been written, unlike the abort above.
            s->disconnectFromHost();
        });
    }

    Style style_;
    QTcpServer server_;
};

}  // namespace insurancetest

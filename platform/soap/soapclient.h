#pragma once
// A small SOAP 1.1 client: reads a service description (WSDL 1.1) by URL, takes its first
// service and port, and calls the port's operations with text arguments, waiting for the
// answer. Failures (network, HTTP, a description that is no WSDL, a SOAP fault) raise
// platform::automation::Error with a description of what went wrong.

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace platform::soap {

namespace detail {
class Transport;
struct Reply;
}  // namespace detail

// One operation of the port as the description binds it.
struct Operation {
    QString name;
    QString soapAction;
    bool rpc = false;           // rpc style (else document)
    bool encoded = false;       // encoded use (else literal)
    QString bodyNamespace;      // rpc: the body's namespace; document: the wrapper element's
    QString wrapperElement;     // document: the element of the input part
    bool qualifiedChildren = false;  // document: the wrapper's children carry its namespace
    QStringList inputParts;     // argument names in order
};

class Client {
public:
    Client();
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Reads the description at url and binds the first port of its first service.
    void init(const QString& url);
    bool ready() const { return ready_; }

    // Milliseconds the client waits for a description or an answer.
    void setTimeout(int ms) { timeoutMs_ = ms; }
    int timeout() const { return timeoutMs_; }

    QString endpoint() const { return endpoint_; }
    const QList<Operation>& operations() const { return operations_; }

    // Calls an operation with its arguments as texts, in the order of its input parts, and
    // returns the text of the answer's first result element.
    QString call(const QString& operation, const QStringList& args);

    // The envelope call() posts (for tests of the exact form).
    QByteArray envelope(const Operation& op, const QStringList& args) const;
    // The result text of an answer; a fault raises.
    static QString resultOf(const QByteArray& response);
    // The binding of a description (raises when it is none).
    static void parseDescription(const QByteArray& wsdl, QString& endpoint, QList<Operation>& ops);

private:
    detail::Reply transfer(const QString& url, const QByteArray* post, const QString& soapAction);

    std::unique_ptr<detail::Transport> net_;  // made by the module fn_soaphttp on the first exchange
    QString endpoint_;
    QList<Operation> operations_;
    int timeoutMs_ = 30000;
    bool ready_ = false;
};

}  // namespace platform::soap

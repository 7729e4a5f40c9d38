#pragma once
// The client's HTTP exchange, kept in the module `fn_soaphttp` with the network stack it needs
// (platform/runtime/modules.h): the program maps that stack only when a service is called.
#include <QByteArray>
#include <QString>

namespace platform::soap::detail {

struct Reply {
    int status = 0;
    QByteArray body;
};

class Transport {
public:
    virtual ~Transport() = default;
    // Posts `post` as a SOAP request (or gets url when it is null) and waits at most timeoutMs
    // for the answer; a network failure or a timeout raises platform::automation::Error.
    virtual Reply transfer(const QString& url, const QByteArray* post, const QString& soapAction, int timeoutMs) = 0;
};

// The module's entry: a new transport, owned by the caller.
using NewTransport = Transport* (*)();
inline constexpr char TransportModule[] = "fn_soaphttp";
inline constexpr char TransportEntry[] = "fennrowSoapTransport";

}  // namespace platform::soap::detail

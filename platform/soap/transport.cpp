// The module fn_soaphttp: the SOAP client's HTTP exchange over the network stack.
#include "platform/soap/transport_p.h"

#include "platform/automation/error.h"
#include "platform/automation/hresult.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

using platform::soap::detail::Reply;

// Every failure here leaves as the automation Error with the source "SoapClient", so callers of
// transfer() need to catch only one type.
[[noreturn]] void fail(const QString& description)
{
    throw platform::automation::Error(platform::automation::hr::Exception, description, QStringLiteral("SoapClient"));
}

// Keeps one network manager for its lifetime and turns Qt's asynchronous exchange into a blocking
// call.
class HttpTransport final : public platform::soap::detail::Transport {
public:
    Reply transfer(const QString& url, const QByteArray* post, const QString& soapAction, int timeoutMs) override
    {
        QNetworkRequest req{QUrl(url)};
        // Zero switches off Qt's own transfer timeout, which leaves the timer below as the single
        // limit on the wait.
        req.setTransferTimeout(0);
        QNetworkReply* reply = nullptr;
        if (post) {
            req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/xml; charset=utf-8"));
            req.setRawHeader("SOAPAction", '"' + soapAction.toUtf8() + '"');
            reply = net_.post(req, *post);
        } else {
            reply = net_.get(req);
        }
        // The wait takes no user input, so nothing on the screen runs meanwhile.
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        bool timedOut = false;
        QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
            timedOut = true;
            loop.quit();
        });
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // A reply that is already finished would not signal again, and the loop would then run
        // until the timer fired.
        if (!reply->isFinished()) {
            timer.start(timeoutMs);
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
        // From here on the reply is released on each way out, the throws of fail() included.
        std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(reply, [](QNetworkReply* p) { p->deleteLater(); });
        if (timedOut) {
            reply->abort();
            fail(QStringLiteral("等待服务器回答超时"));
        }
        Reply out;
        out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        out.body = reply->readAll();
        // HTTP refusals such as 404 or 500 have error codes from ContentAccessDenied up and pass
        // through with their body, because a SOAP fault arrives with status 500. Lower codes, or
        // no status at all, mean that no usable answer came.
        if (out.status == 0 || (reply->error() != QNetworkReply::NoError &&
                                reply->error() < QNetworkReply::ContentAccessDenied))
            fail(QStringLiteral("连接服务器失败：") + reply->errorString());
        return out;
    }

private:
    QNetworkAccessManager net_;
};

}  // namespace

// C linkage keeps the name unmangled; it must stay equal to TransportEntry.
extern "C" Q_DECL_EXPORT platform::soap::detail::Transport* fennrowSoapTransport()
{
    return new HttpTransport;
}

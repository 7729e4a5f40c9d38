/*
 * Holds the insurance state in globals and works through two back ends: a SOAP client made from a
 * URL, and a native library whose two entries are called with GBK text. A sign-in needs the
 * institution code first, because both the serial and the request contain it, so it is read from
 * the ini file when still empty. The request then goes through the library and the number is cut
 * from the reply. Initialising the library is a separate call that signing in does not make.
 * Raised errors pass to the caller, except those of the SOAP connection, which are shown here.
 */
#include "workstation/consultation/insurance/modjmyb.h"

#include "platform/automation/error.h"
#include "platform/files/paths.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"
#include "platform/settings/machine.h"
#include "platform/text/gbk.h"
#include "workstation/core/gateway.h"
#include "workstation/core/glbpublic.h"

#include <QDateTime>
#include <QFile>
#include <QLibrary>

#include <cstring>
#include <vector>

namespace ModJMYB {

std::unique_ptr<platform::soap::Client> gCitySoapClient;
// ConnectCityInsuranceService and Reset change this together with gCitySoapClient, so true means
// that the client's init succeeded.
bool gCitySoapReady = false;
QString gCitySoapUrl;

QString gInsInstitutionCode;
QString gInsHospitalName;
QString gInsSignInNo;
QList<Consultation::InsuranceCode> gInsCodeTable;
QString gInsSerialNo;
QString gInsReply;
QString gInsRequest;
// Written by both the initialisation and the sign-in, as is gInsReply, so the two describe
// whichever call ran last.
qint16 gInsResult = 0;

namespace {

namespace rt = platform::runtime;
namespace seams = platform::seams;
using platform::automation::Error;

const QString Source = QStringLiteral("ModJMYB");

// ---- the agent's library ----
using InitFn = short (*)(char*);
using BusinessFn = short (*)(char*, char*);

// The members are set together once both entries are found, so a non-null lib means that both
// pointers can be called.
struct Agent {
    std::unique_ptr<QLibrary> lib;
    InitFn init = nullptr;
    BusinessFn business = nullptr;
};

Agent& agent()
{
    static Agent a;
    return a;
}

void requireAgent()
{
    Agent& a = agent();
    if (a.lib)
        return;
    // The library stays in a local until both entries resolve. A failure raises with the Agent
    // still empty, and the next call starts again from the load.
    auto lib = std::make_unique<QLibrary>(platform::files::joinPath(Fennrow::programFolder(),
                                                                    QStringLiteral("SiInterface")));
    if (!lib->load())
        throw Error(48, QStringLiteral("不能加载居民医保接口库 SiInterface：") + lib->errorString(), Source);
    auto init = reinterpret_cast<InitFn>(lib->resolve("INIT"));
    auto business = reinterpret_cast<BusinessFn>(lib->resolve("BUSINESS_HANDLE"));
    if (!init || !business)
        throw Error(453, QStringLiteral("居民医保接口库 SiInterface 中找不到入口 ") +
                             QLatin1StringView(!init ? "INIT" : "BUSINESS_HANDLE"),
                    Source);
    a.init = init;
    a.business = business;
    a.lib = std::move(lib);
}

// The text of a NUL-filled reply buffer: up to the first NUL, never past the buffer.
QString replyText(const std::vector<char>& buffer)
{
    // A reply that fills the whole buffer has no NUL. The bounded search then gives the buffer's
    // size, for example 1024, instead of reading on.
    const std::size_t n = strnlen(buffer.data(), buffer.size());
    return platform::text::decodeGbk(QByteArrayView(buffer.data(), qsizetype(n)));
}

// A failed read and a value of blanks both count as unset and give the fallback. Other values come
// back trimmed.
QString machineValue(const QString& name, const QString& fallback)
{
    QString out;
    if (platform::settings::readMachineValue(platform::settings::RootKey::LocalMachine,
                                             QString::fromUtf16(SettingsKey), name, out) != 0 ||
        rt::Trim(out).isEmpty())
        return fallback;
    return rt::Trim(out);
}

}  // namespace

qint16 AgentInit(QString& reply)
{
    requireAgent();
    // The entry is not told the buffer's size, so InitReplySize has to cover the longest reply it
    // writes.
    std::vector<char> buffer(InitReplySize, '\0');
    const short r = agent().init(buffer.data());
    reply = replyText(buffer);
    return r;
}

qint16 AgentBusiness(const QString& request, QString& reply, int replySize)
{
    requireAgent();
    QByteArray in = platform::text::encodeGbk(request);
    // The entry takes a non-const char*, so it gets a writable copy. The copied range has no
    // terminator, hence the NUL added after it.
    std::vector<char> inBuffer(in.begin(), in.end());
    inBuffer.push_back('\0');
    std::vector<char> buffer(std::size_t(replySize), '\0');
    const short r = agent().business(inBuffer.data(), buffer.data());
    reply = replyText(buffer);
    return r;
}

// The unload has to be explicit, because destroying a QLibrary does not unload it. Clearing the
// Agent also drops the entry pointers, which are invalid once the library is gone.
void UnloadAgent()
{
    Agent& a = agent();
    if (a.lib)
        a.lib->unload();
    a = Agent{};
}

bool ConnectCityInsuranceService(const QString& url)
{
    try {
        // The new client replaces the global one only after init succeeds. When init raises, the
        // earlier client is dropped too, while gCitySoapUrl keeps the last address that worked.
        auto client = std::make_unique<platform::soap::Client>();
        client->setTimeout(CitySoapTimeoutMs);
        client->init(url);
        gCitySoapClient = std::move(client);
        gCitySoapUrl = url;
        gCitySoapReady = true;
        return true;
    } catch (const Error& e) {
        gCitySoapClient.reset();
        gCitySoapReady = false;
        seams::msgBox(nullptr, e.description(), seams::vbOKOnly);
        return false;
    }
}

// With code H0001 the serial is 14 digits of local time followed by "-H0001-99". Calls within the
// same second give the same serial.
QString SerialNo()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) + u'-' + gInsInstitutionCode +
           QStringLiteral("-99");
}

bool ParseSignInReply(qint16 result, const QString& reply, QString& signInNo)
{
    if (result > 0 || rt::Trim(reply).isEmpty())
        return true;
    const qsizetype first = reply.indexOf(u'^');
    if (first < 0)
        return false;
    const qsizetype second = reply.indexOf(u'^', first + 1);
    if (second < 0)
        return false;
    const qsizetype bar = reply.indexOf(u'|', second + 1);
    if (bar < 0)
        return false;
    // For "0^ok^S123|x" the separators are at 1, 4 and 9, so four characters from position 5 give
    // "S123". This is the only write to signInNo, so a reply without the separators leaves it as
    // it was.
    signInNo = reply.mid(second + 1, bar - second - 1);
    return true;
}

bool InitResidentsInsurance()
{
    gInsResult = AgentInit(gInsReply);
    // Only 0 is success here. The sign-in differs: it fails on negative results and accepts
    // positive ones.
    if (gInsResult == 0)
        return true;
    seams::msgBox(nullptr, QStringLiteral("居民医保初始化失败：") + gInsReply, seams::vbOKOnly);
    return false;
}

bool SignInResidentsInsurance()
{
    if (gInsInstitutionCode.isEmpty())
        ReadInstitutionCode();
    // Built after the code has been read, since the serial contains it. With H0001 the request
    // below becomes "9100^H0001^99^^", the serial, then "^0000^^1^".
    gInsSerialNo = SerialNo();
    gInsRequest = QStringLiteral("9100^") + gInsInstitutionCode + QStringLiteral("^99^^") + gInsSerialNo +
                  QStringLiteral("^0000^^1^");
    gInsResult = AgentBusiness(gInsRequest, gInsReply, InitReplySize);
    if (gInsResult < 0) {
        seams::msgBox(nullptr, QStringLiteral("居民医保签到失败：") + gInsReply, seams::vbOKOnly);
        return false;
    }
    return ParseSignInReply(gInsResult, gInsReply, gInsSignInNo);
}

void ReadInstitutionCode()
{
    const QString name = QStringLiteral("eapagent.ini");
    const auto path = platform::files::resolvePath(platform::files::joinPath(Fennrow::programFolder(), name));
    // An unresolved path becomes an empty name just so that the QFile can be constructed; the test
    // below stops before trying to open it.
    QFile f(path.value_or(QString()));
    if (!path || !f.open(QIODevice::ReadOnly))
        throw Error(53, QStringLiteral("文件未找到：") + name, Source);
    const QString text = platform::text::decodeGbk(f.readAll());
    QString code;
    bool found = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Search and cut both use the upper-cased line, so "deptno=h0001" gives "H0001". The loop
        // does not stop at a match, so the last matching line wins.
        const QString upper = line.toString().toUpper();
        if (!upper.contains(u"DEPTNO"))
            continue;
        const qsizetype eq = upper.indexOf(u'=');
        code = rt::Trim(eq < 0 ? upper : upper.mid(eq + 1));
        found = true;
    }
    // A missing or blank entry is reported without raising, and the code and hospital name already
    // held stay unchanged.
    if (!found || code.isEmpty()) {
        seams::messageBox(nullptr, seams::Icon::Critical, QStringLiteral("居民医保初始化"),
                          QStringLiteral("居民医保医疗机构编码没有得到，eapagent.ini文件。"));
        return;
    }
    // Stored before the query, so the code is kept even when no hospital row matches; the name
    // then keeps its earlier value.
    gInsInstitutionCode = code;
    auto gateway = fennrow_core::NewGateway();
    auto rs = fennrow_core::ExecuteSQLText(
        *gateway, QStringLiteral("SELECT HospitalName FROM hiscomm.dbo.JMYBHospitalInfo WHERE HospitalNo = '") +
                      glbPublic::EscapeQuotes(code) + u'\'');
    if (rs->isOpen() && !rs->eof())
        gInsHospitalName = fennrow_core::TrimmedText(*rs, QStringLiteral("HospitalName"));
}

void LoadInsuranceCodeTable()
{
    auto gateway = fennrow_core::NewGateway();
    auto rs = fennrow_core::ExecuteSQLText(*gateway, QStringLiteral("SELECT * FROM HISCOMM..JMYB_BMDZ"));
    if (!rs->isOpen() || rs->eof())
        return;
    // Filled locally and assigned at the end, so an empty result or an error while reading leaves
    // the previous table in place.
    QList<Consultation::InsuranceCode> table;
    for (; !rs->eof(); rs->moveNext())
        table << Consultation::InsuranceCode{fennrow_core::TrimmedText(*rs, QStringLiteral("TypeCode")),
                                             fennrow_core::TrimmedText(*rs, QStringLiteral("Code")),
                                             fennrow_core::TrimmedText(*rs, QStringLiteral("CodeName"))};
    // A blank entry closes the list: three rows give four entries.
    table << Consultation::InsuranceCode{};
    gInsCodeTable = table;
}

QString CityInsServiceUrl()
{
    return machineValue(QStringLiteral("CityInsServiceUrl"),
                        QStringLiteral("http://localhost:9001/myhelper_webservice/services/wsinterface?wsdl"));
}

QString CityInsPageUrl()
{
    return machineValue(QStringLiteral("CityInsPageUrl"),
                        QStringLiteral("http://localhost:9001/myhelper/myapp/index.html"));
}

// Has no built-in default, unlike the two addresses: an unset key comes back empty.
QString CityInsAccessKey() { return machineValue(QStringLiteral("CityInsAccessKey"), QString()); }

QString PrefInsProgId() { return machineValue(QStringLiteral("PrefInsProgId"), QString()); }

// Puts each global of this module back to its starting value. A new global has to be added here,
// or its value carries over into the next run.
void Reset()
{
    gCitySoapClient.reset();
    gCitySoapReady = false;
    gCitySoapUrl.clear();
    gInsInstitutionCode.clear();
    gInsHospitalName.clear();
    gInsSignInNo.clear();
    gInsCodeTable.clear();
    gInsSerialNo.clear();
    gInsReply.clear();
    gInsRequest.clear();
    gInsResult = 0;
    UnloadAgent();
}

}  // namespace ModJMYB

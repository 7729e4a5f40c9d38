#pragma once
// The insurance module: the city insurance office's SOAP client, and the residents'
// insurance agent (its library, sign-in, institution code and code table). State lives for
// the program run.

#include "platform/soap/soapclient.h"
#include "workstation/consultation/ports/tabs.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace ModJMYB {

// ---- city insurance ----
extern std::unique_ptr<platform::soap::Client> gCitySoapClient;
extern bool gCitySoapReady;
extern QString gCitySoapUrl;

// Milliseconds the city service is waited for.
inline constexpr int CitySoapTimeoutMs = 999999;

// Makes and initialises the city client from the description at url; shows the failure's
// description and returns false when that fails (the next call tries again).
bool ConnectCityInsuranceService(const QString& url);

// ---- residents' insurance ----
extern QString gInsInstitutionCode;
extern QString gInsHospitalName;
extern QString gInsSignInNo;
extern QList<Consultation::InsuranceCode> gInsCodeTable;
extern QString gInsSerialNo;
extern QString gInsReply;
extern QString gInsRequest;
extern qint16 gInsResult;

inline constexpr int InitReplySize = 1024;
inline constexpr int QueryReplySize = 10240;

// The agent's library in the workstation folder, loaded on first use. Requests go in GBK;
// replies come back in NUL-filled buffers of the given size and are read up to the first
// NUL (or to the buffer's end). A missing library or entry raises.
qint16 AgentInit(QString& reply);
qint16 AgentBusiness(const QString& request, QString& reply, int replySize);
// Unloads the library (the next call loads it again).
void UnloadAgent();

// The serial of a request at this moment: "YYYYMMDDHHMMSS-" + code + "-99".
QString SerialNo();
// The outcome of a sign-in that did not fail: a positive result or a blank reply keeps
// signInNo; result 0 takes it from after the reply's second "^" up to the next "|", and is
// false when the reply has none of them.
bool ParseSignInReply(qint16 result, const QString& reply, QString& signInNo);

bool InitResidentsInsurance();
bool SignInResidentsInsurance();
// Reads the institution code from "eapagent.ini" in the workstation folder; raises when
// the file is missing or unreadable.
void ReadInstitutionCode();
void LoadInsuranceCodeTable();

// ---- settings of the installation ----
QString CityInsServiceUrl();
QString CityInsPageUrl();
QString CityInsAccessKey();
QString PrefInsProgId();
// The machine settings key the four values live under.
inline constexpr char16_t SettingsKey[] = u"Software\\Fennrow\\Insurance";

// Forgets the module state (a new program run).
void Reset();

}  // namespace ModJMYB

/*
 * Gives the workstation's process-wide variables their storage and fills them from two sources:
 * the settings store in Maint::LoadSettings and the hospital's parameter table in
 * Common::LoadGlobalParameters. The parameter load sends its queries through one gateway object,
 * and the fennrow_core helpers turn the gateway's answers into recordsets. gRights must be set
 * before that load, because the query level is derived from it there. CaughtError turns the
 * exception being handled into the record that ReportError takes.
 */
#include "workstation/core/globals.h"
#include "workstation/core/reportserver.h"

#include "platform/automation/classstore.h"
#include "platform/automation/error.h"
#include "platform/automation/variant.h"
#include "platform/data/connection.h"
#include "platform/runtime/conversions.h"
#include "platform/settings/appsettings.h"
#include "workstation/core/database.h"
#include "workstation/core/gateway.h"

#include <optional>

namespace glbPublic {

QString gLoginId;
QString gUserName;
QString gUserDeptCode;
QString gUserDeptName;
QString gUserPassword;
QString gStaffNo;
QString gRights;
// Does not follow gRights by itself: a change of rights shows here only after LoadGlobalParameters
// has run again.
QString gQueryLevel;
QString gOperatorNo;

QString gPubTxtPath;
QString gDtJk;
QString gWestPharmacyCode;
QString gWestPharmacyName;
QString gChinesePharmacyCode;
QString gChinesePharmacyName;
QString gEmergencyDeptCode;
QString gEmergencyDeptName;
QString gEmergencyMode;
bool gExamCriticalOn = false;
QString gRisReportUrl;
bool gLabCriticalOn = false;
bool gPacsOn = false;
bool gCityInsShowHistory = false;
PrescTypeSetting gDefaultPrescType;
QString gPrescPaperHeight;
QString gPrescPaperWidth;
QString gPrescPaperLeft;
QString gPrescPaperRight;
QString gPrescPaperTop;
QString gPrescPaperBottom;

QString gExeName;

// Starts empty; the fallback "1" comes from LoadGlobalParameters, so a first load that fails at
// its first query leaves it empty.
QString gVisitListDays;
bool gPrescSecondAudit = false;
float gAgeDisplayMode = 0;
bool gAuditAutoPrompt = false;
// Zero, which an absent parameter also gives, means off: glbPublic::SelectClinicMasters joins the
// patient table for every other value.
float gOneCardMode = 0;
bool gGeneralPracticeMode = false;
bool gAutoCardNo = false;
float gVisitCardType = 0;
bool gGpRegistration = false;
bool gHealthRoomEdition = false;
bool gFastCopyUpdate = false;
bool gAutoPrintPresc = false;
bool gLoginDeptMode = false;
bool gAutoPrintPhysio = false;
QString gPhysioRcptClass;
QString gHospitalName;
int gDocFormKind = 0;
QString gLastPrescNo;
QString gLastRequestNo;
QString gVisitOtherDoctor;
QString gClinicId;
QString gClinicType;

// Rethrows the current exception to sort it by type. With no exception being handled, `throw;`
// would end the program through std::terminate. The two specific handlers stand before
// std::exception because the first match wins, and only they have a number of their own to pass
// on.
ErrorRecord CaughtError()
{
    const QString program = Fennrow::programTitle();
    try {
        throw;
    } catch (const platform::automation::Error& e) {
        ErrorRecord r(e);
        if (r.Source.isEmpty())
            r.Source = program;
        return r;
    } catch (const platform::runtime::ConversionError& e) {
        // the desk's runtime says a Null in its own words
        const QString text = e.kind == platform::runtime::ConversionError::InvalidUseOfNull
                                 ? QStringLiteral("无效使用 Null")
                                 : QString::fromLatin1(e.what());
        return ErrorRecord(e.number(), program, text);
    } catch (const std::exception& e) {
        // A plain std::exception has no number, so the general failure code stands in. Its text is
        // read in the local code page, unlike the Latin-1 text of a conversion error.
        return ErrorRecord(platform::automation::hr::Fail, program, QString::fromLocal8Bit(e.what()));
    }
}

}  // namespace glbPublic

namespace fennrow_core {

// Callers here dereference the result without a null test, so they rely on a failed creation
// raising an error.
platform::automation::ObjectPtr NewGateway()
{
    return platform::automation::createObject(u"Quillet.SQLExcute");
}

// Puts a closed recordset in place of an answer that is no Recordset. Callers therefore need no
// null test, but must ask isOpen() before eof() or a field.
platform::data::RecordsetPtr ExecuteSQLText(platform::automation::Object& gateway, const QString& sql)
{
    auto rs = std::dynamic_pointer_cast<platform::data::Recordset>(
        platform::automation::toObject(gateway.call(u"ExecuteSQLText", sql)));
    return rs ? rs : platform::data::Recordset::closed();
}

platform::data::RecordsetPtr ExecuteOnNewGateway(const QString& sql) { return ExecuteSQLText(*NewGateway(), sql); }

// Turns a missing connection into error 91, so that callers can use the result at once and their
// catch block reports the failure.
std::shared_ptr<platform::data::Connection> RequireConnection()
{
    auto conn = Maint::OpenAdoConnection();
    if (!conn)
        throw platform::automation::Error(91, QStringLiteral("Object variable or With block variable not set"),
                                          Fennrow::programTitle());
    return conn;
}

QString TrimmedText(const platform::data::Recordset& rs, const QString& field)
{
    return platform::runtime::Trim(rs.text(field));
}

}  // namespace fennrow_core

namespace Common {

// The tests are separate ifs, so the highest letter wins wherever it stands: "CA" is first given
// "0", skips the B test and ends as "2".
QString QueryLevelOf(const QString& rights)
{
    QString level;
    if (rights.contains(u'A', Qt::CaseInsensitive))
        level = QStringLiteral("0");
    if (rights.contains(u'B', Qt::CaseInsensitive))
        level = QStringLiteral("1");
    if (rights.contains(u'C', Qt::CaseInsensitive))
        level = QStringLiteral("2");
    return level;
}

namespace {

// The value of the parameter's first row; nullopt when there is no row or its value is Null.
std::optional<QString> parameter(platform::automation::Object& gateway, const QString& name)
{
    // The name goes into a quoted SQL literal, so its apostrophes are doubled.
    auto rs = fennrow_core::ExecuteSQLText(
        gateway, QStringLiteral("select * from hiscomm.dbo.global_parame_setup where parame_name = '") +
                     glbPublic::EscapeQuotes(name) + u'\'');
    // The order matters: a closed recordset has no position to test, and one at its end has no row
    // to read.
    if (!rs->isOpen() || rs->eof() || rs->isNull(u"parame_value"))
        return std::nullopt;
    return rs->value(u"parame_value").toString();
}

// "on when the value is 1": a text comparison (" 1", "01" and "true" are off).
bool isOne(const std::optional<QString>& v) { return v && *v == u"1"; }
// "on unless the value is 0".
bool notZero(const std::optional<QString>& v) { return v && *v != u"0"; }
// The leading number of the text, single precision; 0 when absent.
float number(const std::optional<QString>& v)
{
    return v ? platform::runtime::toSingle(platform::runtime::Val(*v)) : 0.0f;
}

}  // namespace

// Fills the variables in sequence, and an error stops it at that point without reaching the
// caller. If the query for 病人年龄显示 fails, gPrescSecondAudit already has its new value while
// gAgeDisplayMode keeps the old one.
void LoadGlobalParameters()
{
    using namespace glbPublic;
    try {
        platform::automation::ObjectPtr gateway = fennrow_core::NewGateway();
        auto& g = *gateway;

        if (auto v = parameter(g, QStringLiteral("门诊医生站下就诊列表")))
            gVisitListDays = *v;
        else
            gVisitListDays = QStringLiteral("1");
        // Cleared first so that a failing query leaves the switch off instead of at the value of
        // an earlier load. The other switches below follow the same pattern; the numbers are not
        // cleared and keep their old value.
        gPrescSecondAudit = false;
        // Only "0" or an absent value switches this off. An empty text in the row differs from "0"
        // and counts as on.
        gPrescSecondAudit = notZero(parameter(g, QStringLiteral("门诊医生站下处方二次审核")));
        gAgeDisplayMode = number(parameter(g, QStringLiteral("病人年龄显示")));
        gAuditAutoPrompt = false;
        gAuditAutoPrompt = notZero(parameter(g, QStringLiteral("处方需审核是否自动提示审核")));

        // Needs no query, but stands after four of them: an error in one of those leaves the
        // previous level in force.
        gQueryLevel = QueryLevelOf(gRights);

        gOneCardMode = number(parameter(g, QStringLiteral("门诊使用一卡通程序")));
        gGeneralPracticeMode = false;
        gGeneralPracticeMode = isOne(parameter(g, QStringLiteral("门诊医生站使用全科")));
        gAutoCardNo = false;
        // Tests the number, not the text: "01" and "2" switch this on, while the isOne switches
        // accept "1" alone.
        gAutoCardNo = number(parameter(g, QStringLiteral("一卡通卡号自动生成"))) != 0.0f;
        gVisitCardType = number(parameter(g, QStringLiteral("使用就诊卡类型")));
        gGpRegistration = false;
        gGpRegistration = isOne(parameter(g, QStringLiteral("全科模式时是否门诊医生站挂号")));
        gHealthRoomEdition = false;
        gHealthRoomEdition = isOne(parameter(g, QStringLiteral("门诊医生站连队卫生室版")));

        gFastCopyUpdate = false;
        gFastCopyUpdate = isOne(parameter(g, QStringLiteral("门诊医生站升级方式")));
        gAutoPrintPresc = false;
        gAutoPrintPresc = isOne(parameter(g, QStringLiteral("门诊医生站保存后自动打印处方")));

        auto hospital = fennrow_core::ExecuteSQLText(g, QStringLiteral("select * from hiscomm..hospital_config"));
        // Only the first row counts; without a row the name stays as it was.
        if (hospital->isOpen() && !hospital->eof())
            gHospitalName = fennrow_core::TrimmedText(*hospital, QStringLiteral("hospital"));

        gLoginDeptMode = false;
        gLoginDeptMode = isOne(parameter(g, QStringLiteral("门诊医生站登陆取科室方式")));
        gAutoPrintPhysio = false;
        gAutoPrintPhysio = isOne(parameter(g, QStringLiteral("门诊医生站自动打印门诊理疗单")));
        // Cleared first, so an absent parameter gives an empty text and not the class of an
        // earlier load.
        gPhysioRcptClass.clear();
        if (auto v = parameter(g, QStringLiteral("门诊医生站打印理疗单的门诊收据类别")))
            gPhysioRcptClass = platform::runtime::Trim(*v);
    } catch (const std::exception&) {
        ReportError(CaughtError());
    }
}

}  // namespace Common

namespace Maint {

namespace {

QString setting(const QString& key, const QString& defaultValue)
{
    return platform::settings::getSetting(QString::fromUtf16(glbPublic::SettingsApp), QStringLiteral("Setting"), key,
                                          defaultValue);
}

// A flag setting is on when its text, taken as a number, equals 1; a text that is no number is off.
bool flag(const QString& key)
{
    // The default "0" makes a missing key read as off.
    const QString v = setting(key, QStringLiteral("0"));
    try {
        // IsNumeric guards the conversion. The comparison is by number, so "1.0" is on here,
        // though Common's isOne would call it off; "2" is off.
        return platform::runtime::IsNumeric(v) && platform::runtime::CDbl(v) == 1.0;
    } catch (const platform::runtime::ConversionError&) {
        // A text that passes IsNumeric but still cannot be converted counts as off, so one bad
        // entry does not stop LoadSettings.
        return false;
    }
}

}  // namespace

// Has no handler of its own, so an error from the settings store goes to the caller. Each run
// overwrites every variable it covers. The key texts mix upper and lower case (PPaperWidth,
// PpaperLeft, pPaperTop); keep them equal to those under which the settings are saved.
void LoadSettings()
{
    using namespace glbPublic;
    gPubTxtPath = setting(QStringLiteral("PubTxt"), QString());
    gDtJk = setting(QStringLiteral("DtJk"), QStringLiteral("0"));
    gWestPharmacyCode = setting(QStringLiteral("WestCode"), QString());
    gWestPharmacyName = setting(QStringLiteral("WestName"), QString());
    gChinesePharmacyCode = setting(QStringLiteral("ChineseCode"), QString());
    gChinesePharmacyName = setting(QStringLiteral("ChineseName"), QString());
    gEmergencyDeptCode = setting(QStringLiteral("JzCode"), QString());
    gEmergencyDeptName = setting(QStringLiteral("JzName"), QString());
    gEmergencyMode = setting(QStringLiteral("JZK"), QStringLiteral("0"));
    gExamCriticalOn = flag(QStringLiteral("BjxwRis"));
    // The default is an argument, so DefaultRisReportUrl runs on each load, even when the key is
    // present.
    gRisReportUrl = setting(QStringLiteral("BjxwRisDz"), DefaultRisReportUrl());
    gLabCriticalOn = flag(QStringLiteral("JdLIS"));
    gPacsOn = flag(QStringLiteral("NjccPACS"));
    gCityInsShowHistory = flag(QStringLiteral("SYBDZCF"));
    // Name and Id come from separate keys and nothing here checks that they match; whoever saves
    // one must save the other.
    gDefaultPrescType.Name = setting(QStringLiteral("Presctype"), QStringLiteral("普通处方"));
    gDefaultPrescType.Id = setting(QStringLiteral("PresctypeID"), QStringLiteral("1"));
    // The paper measures stay texts as stored; a reader that needs numbers must convert them and
    // cope with a text that is none.
    gPrescPaperHeight = setting(QStringLiteral("PPaperHeight"), QStringLiteral("184"));
    gPrescPaperWidth = setting(QStringLiteral("PPaperWidth"), QStringLiteral("130"));
    gPrescPaperLeft = setting(QStringLiteral("PpaperLeft"), QStringLiteral("0"));
    gPrescPaperRight = setting(QStringLiteral("pPaperRight"), QStringLiteral("0"));
    gPrescPaperTop = setting(QStringLiteral("pPaperTop"), QStringLiteral("15"));
    gPrescPaperBottom = setting(QStringLiteral("pPaperBottom"), QStringLiteral("126"));
}

}  // namespace Maint

/*
 * Checks how the workstation's global variables are filled, by writing the sources first, running
 * a loader and reading the globals back. LoadSettings takes its values from saved application
 * settings and one machine value, while LoadGlobalParameters reads a parameter table, the hospital
 * table and the user's rights. The globals outlive a single test, so tests plant stale values or
 * load a second time to show that a variable was really assigned. The fixture's session collects
 * the messages shown to the user, which tells a silent fallback from a reported failure.
 */
#include "workstation/core/globals.h"

#include "platform/settings/appsettings.h"
#include "platform/settings/machine.h"
#include "workstation/core/tests/corefixture.h"

#include <functional>
#include <optional>

using namespace glbPublic;
using coretest::CoreTest;

namespace {
// Writes to the application and section that LoadSettings reads, so a call takes effect at the
// next LoadSettings and not before.
void setSetting(const QString& key, const QString& value)
{
    platform::settings::saveSetting(QStringLiteral("Fennrow"), QStringLiteral("Setting"), key, value);
}
}  // namespace

// Nothing is saved here first, so the expected values are the ones LoadSettings falls back to.
// They hold as long as the settings store starts without these keys.
TEST(LoadSettings, DefaultsOfAFreshWorkstation)
{
    Maint::LoadSettings();
    EXPECT_EQ(gPubTxtPath, QString());
    EXPECT_EQ(gDtJk, u"0");
    EXPECT_EQ(gWestPharmacyCode, QString());
    EXPECT_EQ(gChinesePharmacyName, QString());
    // This switch is kept as text, so off is "0" and not an empty string. The four flags that
    // follow are real booleans.
    EXPECT_EQ(gEmergencyMode, u"0");
    EXPECT_FALSE(gExamCriticalOn);
    EXPECT_FALSE(gLabCriticalOn);
    EXPECT_FALSE(gPacsOn);
    EXPECT_FALSE(gCityInsShowHistory);
    // Without a configured report server the host is localhost. Port, path and query are fixed
    // text around it, and the address ends right after the last equals sign.
    EXPECT_EQ(gRisReportUrl, u"http://localhost:8080/remoteweb/remoteAction.action?ColID0=3078&ColValue0=");
    EXPECT_EQ(gDefaultPrescType.Name, u"普通处方");
    EXPECT_EQ(gDefaultPrescType.Id, u"1");
    EXPECT_EQ(gPrescPaperHeight, u"184");
    EXPECT_EQ(gPrescPaperWidth, u"130");
    EXPECT_EQ(gPrescPaperLeft, u"0");
    EXPECT_EQ(gPrescPaperRight, u"0");
    EXPECT_EQ(gPrescPaperTop, u"15");
    EXPECT_EQ(gPrescPaperBottom, u"126");
}

// The comparison is numeric: "1.0" and " 1" equal one and switch the flag on, while "2" is a
// number but stays off. The whole text must be a number, so "1x" is off, and so is the empty text.
TEST(LoadSettings, FlagsAreOnWhenTheTextIsTheNumberOne)
{
    const struct {
        const char* value;
        bool on;
    } cases[] = {{"1", true}, {"1.0", true}, {" 1", true}, {"0", false}, {"2", false},
                 {"abc", false}, {"1x", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Four keys feed the four flags checked below. They get the same text, so one loading
        // tests the parsing rule on all of them.
        for (const char* key : {"BjxwRis", "JdLIS", "NjccPACS", "SYBDZCF"})
            setSetting(QString::fromLatin1(key), QString::fromLatin1(c.value));
        // The flags still hold the result of the previous case here. When the table goes from " 1"
        // to "0", the loading has to switch them off again.
        Maint::LoadSettings();
        EXPECT_EQ(gExamCriticalOn, c.on);
        EXPECT_EQ(gLabCriticalOn, c.on);
        EXPECT_EQ(gPacsOn, c.on);
        EXPECT_EQ(gCityInsShowHistory, c.on);
    }
}

// The keys are written in mixed, lower and upper case, and the loader must still find them
// whatever spelling it uses itself.
TEST(LoadSettings, KeysAreMatchedWithoutRegardToCase)
{
    setSetting(QStringLiteral("PpaperHeight"), QStringLiteral("200"));
    setSetting(QStringLiteral("ppaperbottom"), QStringLiteral("99"));
    // The code stays text, so its leading zero survives the loading.
    setSetting(QStringLiteral("WESTCODE"), QStringLiteral("0201"));
    setSetting(QStringLiteral("JZK"), QStringLiteral("1"));
    // The report server comes from a machine value and not from the application settings. It
    // replaces only the host, so "ris.local" takes the place of localhost and the port 8080 stays.
    platform::settings::writeMachineValue(QStringLiteral("Software\\Fennrow\\Deployment"), QStringLiteral("ReportServer"),
                                          QStringLiteral("ris.local"));
    Maint::LoadSettings();
    EXPECT_EQ(gPrescPaperHeight, u"200");
    EXPECT_EQ(gPrescPaperBottom, u"99");
    EXPECT_EQ(gWestPharmacyCode, u"0201");
    EXPECT_EQ(gEmergencyMode, u"1");
    EXPECT_EQ(gRisReportUrl, u"http://ris.local:8080/remoteweb/remoteAction.action?ColID0=3078&ColValue0=");
}

// The result is the level of the highest of the letters A, B and C found in the rights: A gives
// "0", B gives "1", C gives "2". Without one of them the level is empty, which differs from "0".
TEST(QueryLevel, CBeatsBBeatsAAndCaseIsIgnored)
{
    // Position does not matter, so "AB" and "BA" both give "1". Other letters are skipped: in
    // "BJM" only the B counts, and "JMZ" has nothing that counts.
    const struct {
        const char* rights;
        const char* level;
    } cases[] = {{"", ""}, {"A", "0"}, {"a", "0"}, {"AB", "1"}, {"BA", "1"}, {"ABC", "2"}, {"cz", "2"},
                 {"JMZ", ""}, {"BJM", "1"}, {"zA", "0"}};
    for (const auto& c : cases)
        EXPECT_EQ(Common::QueryLevelOf(QString::fromLatin1(c.rights)), QString::fromLatin1(c.level)) << c.rights;
}

namespace {

class GlobalParameters : public CoreTest {
protected:
    // The row of one parameter: nullopt removes it, a Null value is written as SQL null.
    void setParameter(const QString& name, const std::optional<QString>& value, bool null = false)
    {
        // Deleting first keeps at most one row for a name, and on its own it is the whole script
        // for nullopt. Name and value are pasted between apostrophes, so callers must pass text
        // that contains none.
        QString script = QStringLiteral("delete from global_parame_setup where parame_name = '%1';").arg(name);
        // The null flag is tested first and wins over a value, so the cases for SQL null pass
        // nullopt beside it.
        if (null)
            script += QStringLiteral("insert into global_parame_setup values ('%1', null);").arg(name);
        else if (value)
            script += QStringLiteral("insert into global_parame_setup values ('%1', '%2');").arg(name, *value);
        run(QStringLiteral("hiscomm"), script);
    }
};

// One row of the table below: what is stored for a parameter, and the check to run once it has
// been loaded.
struct ParameterCase {
    // Goes into the failure trace, since several cases share the same parameter name.
    const char* label;
    // Held as UTF-8 bytes and converted with fromUtf8 before use. Latin-1 would garble the Chinese
    // names.
    const char* name;
    std::optional<QString> value;  // nullopt: no row
    bool null;
    // Runs after the loading and reads the globals directly, so it needs no captures.
    std::function<void()> expect;
};

// The variables as a first run finds them before the loading.
void startValues()
{
    // "stale" and 99 are not expected by any case, so a variable that the loading skips fails its
    // check. The switches start as true for the same reason: cases for off, absent or null must
    // see them reset to false.
    gVisitListDays = QStringLiteral("stale");
    gAgeDisplayMode = gOneCardMode = gVisitCardType = 99;
    gPrescSecondAudit = gAuditAutoPrompt = gGeneralPracticeMode = gAutoCardNo = gGpRegistration = gHealthRoomEdition =
        gFastCopyUpdate = gAutoPrintPresc = gLoginDeptMode = gAutoPrintPhysio = true;
    gPhysioRcptClass = QStringLiteral("stale");
}

}  // namespace

// Each case stores one parameter, spoils the globals, loads and checks one variable. Between them
// the cases show that the parameters do not share one rule for absent, null and odd texts.
TEST_F(GlobalParameters, EachRuleOnAbsentNullAndWrittenValues)
{
    const QString none;
    // Visit days keep the written text as it is, even " 3" or empty, and become "1" without a
    // value. The second audit is on for empty text and "2", off for "0", absent or null. Age
    // display and card type take the leading number, so "2x" is 2 and "abc" is 0. The automatic
    // card number is on for a number other than zero, so "0.0" is off and "3" is on. The general
    // practice and fast copy switches want exactly "1", so "01" leaves them off.
    const std::vector<ParameterCase> cases = {
        {"visit days absent", "门诊医生站下就诊列表", std::nullopt, false, [] { EXPECT_EQ(gVisitListDays, u"1"); }},
        {"visit days null", "门诊医生站下就诊列表", std::nullopt, true, [] { EXPECT_EQ(gVisitListDays, u"1"); }},
        {"visit days text", "门诊医生站下就诊列表", QStringLiteral(" 3"), false, [] { EXPECT_EQ(gVisitListDays, u" 3"); }},
        {"visit days empty", "门诊医生站下就诊列表", QString(""), false, [] { EXPECT_EQ(gVisitListDays, u""); }},
        {"second audit empty", "门诊医生站下处方二次审核", QString(""), false, [] { EXPECT_TRUE(gPrescSecondAudit); }},
        {"second audit 2", "门诊医生站下处方二次审核", QStringLiteral("2"), false, [] { EXPECT_TRUE(gPrescSecondAudit); }},
        {"second audit 0", "门诊医生站下处方二次审核", QStringLiteral("0"), false, [] { EXPECT_FALSE(gPrescSecondAudit); }},
        {"second audit absent", "门诊医生站下处方二次审核", std::nullopt, false, [] { EXPECT_FALSE(gPrescSecondAudit); }},
        {"second audit null", "门诊医生站下处方二次审核", std::nullopt, true, [] { EXPECT_FALSE(gPrescSecondAudit); }},
        {"audit prompt 1", "处方需审核是否自动提示审核", QStringLiteral("1"), false, [] { EXPECT_TRUE(gAuditAutoPrompt); }},
        {"age 2x", "病人年龄显示", QStringLiteral("2x"), false, [] { EXPECT_EQ(gAgeDisplayMode, 2.0f); }},
        {"age words", "病人年龄显示", QStringLiteral("abc"), false, [] { EXPECT_EQ(gAgeDisplayMode, 0.0f); }},
        {"age 1.5", "病人年龄显示", QStringLiteral("1.5"), false, [] { EXPECT_EQ(gAgeDisplayMode, 1.5f); }},
        {"age null", "病人年龄显示", std::nullopt, true, [] { EXPECT_EQ(gAgeDisplayMode, 0.0f); }},
        {"one card absent", "门诊使用一卡通程序", std::nullopt, false, [] { EXPECT_EQ(gOneCardMode, 0.0f); }},
        {"one card 1", "门诊使用一卡通程序", QStringLiteral("1"), false, [] { EXPECT_EQ(gOneCardMode, 1.0f); }},
        {"general practice 1", "门诊医生站使用全科", QStringLiteral("1"), false, [] { EXPECT_TRUE(gGeneralPracticeMode); }},
        {"general practice 01", "门诊医生站使用全科", QStringLiteral("01"), false, [] { EXPECT_FALSE(gGeneralPracticeMode); }},
        {"auto card 0.0", "一卡通卡号自动生成", QStringLiteral("0.0"), false, [] { EXPECT_FALSE(gAutoCardNo); }},
        {"auto card 3", "一卡通卡号自动生成", QStringLiteral("3"), false, [] { EXPECT_TRUE(gAutoCardNo); }},
        {"auto card null", "一卡通卡号自动生成", std::nullopt, true, [] { EXPECT_FALSE(gAutoCardNo); }},
        {"card type 2x", "使用就诊卡类型", QStringLiteral("2x"), false, [] { EXPECT_EQ(gVisitCardType, 2.0f); }},
        {"gp registration 1", "全科模式时是否门诊医生站挂号", QStringLiteral("1"), false, [] { EXPECT_TRUE(gGpRegistration); }},
        {"health room true", "门诊医生站连队卫生室版", QStringLiteral("true"), false, [] { EXPECT_FALSE(gHealthRoomEdition); }},
        {"health room 1", "门诊医生站连队卫生室版", QStringLiteral("1"), false, [] { EXPECT_TRUE(gHealthRoomEdition); }},
        {"fast copy 1", "门诊医生站升级方式", QStringLiteral("1"), false, [] { EXPECT_TRUE(gFastCopyUpdate); }},
        {"fast copy blank 1", "门诊医生站升级方式", QStringLiteral(" 1"), false, [] { EXPECT_FALSE(gFastCopyUpdate); }},
        {"fast copy 01", "门诊医生站升级方式", QStringLiteral("01"), false, [] { EXPECT_FALSE(gFastCopyUpdate); }},
        {"fast copy null", "门诊医生站升级方式", std::nullopt, true, [] { EXPECT_FALSE(gFastCopyUpdate); }},
        {"auto print 1", "门诊医生站保存后自动打印处方", QStringLiteral("1"), false, [] { EXPECT_TRUE(gAutoPrintPresc); }},
        {"login depts 1", "门诊医生站登陆取科室方式", QStringLiteral("1"), false, [] { EXPECT_TRUE(gLoginDeptMode); }},
        {"physio print 1", "门诊医生站自动打印门诊理疗单", QStringLiteral("1"), false, [] { EXPECT_TRUE(gAutoPrintPhysio); }},
        {"physio class trimmed", "门诊医生站打印理疗单的门诊收据类别", QStringLiteral(" 理疗 "), false,
         [] { EXPECT_EQ(gPhysioRcptClass, u"理疗"); }},
        {"physio class null", "门诊医生站打印理疗单的门诊收据类别", std::nullopt, true,
         [] { EXPECT_EQ(gPhysioRcptClass, u""); }},
    };
    for (const ParameterCase& c : cases) {
        SCOPED_TRACE(c.label);
        const QString name = QString::fromUtf8(c.name);
        // Read before setParameter deletes the row. The text is written back at the end of the
        // loop body, so a case does not leave its own value to the later ones.
        const QVariant before = coretest::scalar(QStringLiteral("select parame_value from hiscomm.dbo.global_parame_setup "
                                                                "where parame_name = '%1'").arg(name));
        setParameter(name, c.value, c.null);
        // Must come directly before the loading, because the previous case left its loaded values
        // in the globals.
        startValues();
        Common::LoadGlobalParameters();
        c.expect();
        setParameter(name, before.toString());
    }
    // Null values and unreadable numbers fall back silently, so the whole table must pass without
    // a message.
    EXPECT_TRUE(session.messages().isEmpty());
}

// Two parameters are null and two others hold values. The values must arrive although the nulls
// are met in the same loading.
TEST_F(GlobalParameters, ANullValueDoesNotStopTheLoading)
{
    setParameter(QStringLiteral("门诊医生站下就诊列表"), std::nullopt, true);
    setParameter(QStringLiteral("病人年龄显示"), std::nullopt, true);
    setParameter(QStringLiteral("门诊医生站自动打印门诊理疗单"), QStringLiteral("1"));
    setParameter(QStringLiteral("门诊医生站打印理疗单的门诊收据类别"), QStringLiteral("E"));
    startValues();
    Common::LoadGlobalParameters();
    EXPECT_EQ(gVisitListDays, u"1");
    EXPECT_EQ(gAgeDisplayMode, 0.0f);
    // This parameter is not written here. The false comes from the fixture's own data and replaces
    // the true set by startValues.
    EXPECT_FALSE(gFastCopyUpdate);
    EXPECT_TRUE(gAutoPrintPhysio);
    EXPECT_EQ(gPhysioRcptClass, u"E");
    // The hospital name comes from another table, also filled by the fixture, so the loading got
    // past the parameters as well.
    EXPECT_EQ(gHospitalName, u"示范医院");
    EXPECT_TRUE(session.messages().isEmpty());
}

// The second loading runs without startValues, so the true from the first is still there. A
// removed row must reset the switch and not leave the last value standing.
TEST_F(GlobalParameters, ARerunReflectsTheRowsAsTheyAreNow)
{
    setParameter(QStringLiteral("门诊医生站使用全科"), QStringLiteral("1"));
    Common::LoadGlobalParameters();
    EXPECT_TRUE(gGeneralPracticeMode);
    setParameter(QStringLiteral("门诊医生站使用全科"), std::nullopt);
    Common::LoadGlobalParameters();
    EXPECT_FALSE(gGeneralPracticeMode);
}

// The level is worked out during the loading from gRights as it stands then, so the rights have to
// be set before the call.
TEST_F(GlobalParameters, QueryLevelFollowsTheCurrentRights)
{
    Common::LoadGlobalParameters();
    EXPECT_EQ(gQueryLevel, u"");
    // B gives level "1" and J is skipped.
    gRights = QStringLiteral("BJ");
    Common::LoadGlobalParameters();
    EXPECT_EQ(gQueryLevel, u"1");
}

// One sequence on purpose: each step depends on the name the previous one left in the global.
TEST_F(GlobalParameters, HospitalNameIsTheFirstRowTrimmedAndKeptWithoutRows)
{
    // Of two rows the first one counts, and the blanks around its name are cut off.
    run(QStringLiteral("hiscomm"), QStringLiteral("delete from hospital_config;"
                                                  "insert into hospital_config (hospital) values ('  第一医院  ');"
                                                  "insert into hospital_config (hospital) values ('第二医院');"));
    Common::LoadGlobalParameters();
    EXPECT_EQ(gHospitalName, u"第一医院");
    // An empty table leaves the name from the last loading in place. Parameters behave
    // differently, as a missing row resets them to their default.
    run(QStringLiteral("hiscomm"), QStringLiteral("delete from hospital_config;"));
    Common::LoadGlobalParameters();
    EXPECT_EQ(gHospitalName, u"第一医院");
    // A row holding null still counts as a row, so it overwrites the name with empty text.
    run(QStringLiteral("hiscomm"), QStringLiteral("insert into hospital_config (hospital) values (null);"));
    Common::LoadGlobalParameters();
    EXPECT_EQ(gHospitalName, u"");
}

// With its table renamed the parameter query fails. The globals get values beforehand that loading
// would change, so finding them untouched shows that nothing was assigned.
TEST_F(GlobalParameters, AFailingQueryIsReportedAndEndsTheLoading)
{
    run(QStringLiteral("hiscomm"), QStringLiteral("alter table global_parame_setup rename to parame_gone;"));
    gVisitListDays = QStringLiteral("7");
    gAutoPrintPhysio = true;
    // The hospital table is still intact, so this name would be replaced if the loading went on
    // after the failed query.
    gHospitalName = QStringLiteral("旧名");
    Common::LoadGlobalParameters();
    EXPECT_EQ(gVisitListDays, u"7");
    EXPECT_TRUE(gAutoPrintPhysio);
    EXPECT_EQ(gHospitalName, u"旧名");
    // One message in total: the loading stops at the first failure and does not report once per
    // parameter. The assertion also guards the index used below.
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].icon, platform::seams::Icon::Critical);
    EXPECT_EQ(session.messages()[0].title, u"Quillet.SQLExcute.1");
}

// Prescribing rights over real master data, and the drug-safety kit hooks over a stand-in
// library loaded from the program folder.
#include "workstation/core/glbpublic.h"
#include "workstation/data/drugsafety.h"
#include "workstation/data/tests/lookupfixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace lookuptest;

namespace {

// Adds two drugs whose classes test the comparison itself. D9 holds the narcotic class with two
// blanks before it and one after, and D10 holds a class one character longer than the "精神药" form.
class Rights : public LookupTest {
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        run(QStringLiteral("phamstorenew"),
            QStringLiteral("insert into Pham_Basic_info (Pham_Code, Pham_Spec, toxi_property) values "
                           "('D9', '1ml', '  麻醉药 '), ('D10', '1ml', '精神药品');"));
    }
};

// The 药 in brackets is the drug name that the calls pass in, so the text shows that the message is
// built from the argument and not from a name read out of the master data.
const QString kNarcotic = QStringLiteral("药品【药】是麻醉药品,您没有开麻醉药品的权限。");
const QString kPsychotropic = QStringLiteral("药品【药】是精神药品,您没有开精神药品的权限。");

// Each case runs through both forms of CheckDrugRight. The first is checked for its verdict and
// its message box, the second for the same verdict and for the class it hands back.
TEST_F(Rights, NarcoticsNeedMAndPsychotropicsNeedJInAnyCase)
{
    struct Case {
        const char* code;
        const char* drugSpec;
        const char* rights;
        bool allowed;
        // Left empty where no message box may appear; otherwise the whole text of the single box
        // expected.
        QString message;
    } cases[] = {
        {"D2", "10mg", "M", true, {}},
        {"D3", "5mg", "M", false, kPsychotropic},
        {"D3", "5mg", "Aj", true, {}},
        {"D2", "10mg", "m", true, {}},
        {"D2", "10mg", "", false, kNarcotic},
        {"D3", "5mg", "", false, kPsychotropic},
        {"D1", "0.25g", "", true, {}},   // 抗菌药品
        {"D4", "1g", "", true, {}},      // 毒性药
        {"D'6", "x'y", "", true, {}},    // a Null class: ordinary
        {"NONE", "1g", "", true, {}},    // no row
        {"D9", "1ml", "J", false, kNarcotic},  // the class trimmed
        {"D10", "1ml", "", true, {}},    // classes compared exactly
        {"D2", "10mg ", "", false, kNarcotic},  // trailing blanks of the drugSpec ignored by the database
        {"x' or '1'='1", "1", "", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " / " + c.rights);
        // The message count below is per case, so boxes from the case before have to go first.
        session.clearRecords();
        EXPECT_EQ(Common::CheckDrugRight(QString::fromUtf8(c.code), QStringLiteral("药"), QString::fromUtf8(c.drugSpec),
                                         QString::fromUtf8(c.rights)),
                  c.allowed);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(session.messages().isEmpty());
        } else {
            // An ASSERT, because the next line reads element 0 and an empty list must stop the
            // test there.
            ASSERT_EQ(session.messages().size(), 1);
            const auto& m = session.messages()[0];
            EXPECT_EQ(m.text, c.message);
            EXPECT_EQ(m.title, "门诊医生站");
            EXPECT_EQ(m.buttons, platform::seams::Buttons::OK);
        }
        // The form that also gives the class: the same verdict, and the class as the look-up reads it.
        QString drugClass = QStringLiteral("stale");
        // The out argument starts as "stale", so a form that left it untouched would fail the
        // comparison below, for instance for NONE, whose class is the empty string.
        EXPECT_EQ(Common::CheckDrugRight(QString::fromUtf8(c.code), QStringLiteral("药"), QString::fromUtf8(c.drugSpec),
                                         QString::fromUtf8(c.rights), drugClass),
                  c.allowed);
        EXPECT_EQ(drugClass, Common::GetDrugToxiProperty(QString::fromUtf8(c.code), QString::fromUtf8(c.drugSpec)));
    }
    // Stored as '  麻醉药 ' and read back without its blanks, which is why right J alone was refused
    // for D9 above.
    EXPECT_EQ(Common::GetDrugToxiProperty(QStringLiteral("D9"), QStringLiteral("1ml")), "麻醉药");
    EXPECT_EQ(Common::GetDrugToxiProperty(QStringLiteral("NONE"), QStringLiteral("1ml")), "");
}

// With no connection the class cannot be read, and an unknown class must refuse. D1 needs no right
// in the table of cases above, yet here it is refused even with both M and J.
TEST_F(Rights, AFailedLookupRefusesAfterOneReport)
{
    writertest::withoutConnection();
    EXPECT_EQ(Common::GetDrugToxiProperty(QStringLiteral("D2"), QStringLiteral("10mg")), "");
    EXPECT_EQ(criticalBoxes(), 1);
    EXPECT_FALSE(Common::CheckDrugRight(QStringLiteral("D1"), QStringLiteral("药"), QStringLiteral("0.25g"),
                                        QStringLiteral("MJ")));
    // The counts run on through the test because nothing clears the records: one box for each
    // failed look-up.
    EXPECT_EQ(criticalBoxes(), 2);
    // The total equals the count of critical boxes, so the refusal adds no message about a missing
    // right to the report of the failure.
    EXPECT_EQ(session.messages().size(), 2);
    QString drugClass = QStringLiteral("stale");
    EXPECT_FALSE(Common::CheckDrugRight(QStringLiteral("D9"), QStringLiteral("药"), QStringLiteral("1ml"),
                                        QStringLiteral("MJ"), drugClass));
    // On failure the out argument is emptied and does not keep the caller's old value.
    EXPECT_EQ(drugClass, "");
    EXPECT_EQ(criticalBoxes(), 3);
}

// Works in the real program folder, because that is where the kit is looked for. The tests put a
// library there, drive it through glbPublic and read what reached it from a log file.
class Kit : public ::testing::Test {
protected:
    void SetUp() override
    {
        coretest::noOdbcConfiguration();
        folder = Fennrow::programFolder();
        QDir().mkpath(folder);
        // A library left by an earlier test would be found by the "missing" check, and it would
        // also make place() fail, since QFile::copy does not overwrite.
        for (const QString& name : QDir(folder).entryList({QStringLiteral("*.dll"), QStringLiteral("*.DLL")}))
            QFile::remove(QDir(folder).filePath(name));
        log = logDir.filePath(QStringLiteral("kit.log"));
        qputenv("KIT_STANDIN_LOG", log.toLocal8Bit());
    }
    // The loaded kit belongs to glbPublic and not to the fixture, so it would outlive the test.
    // Closing it here also comes before logDir is removed.
    void TearDown() override { glbPublic::CloseDrugSafetyKit(); }

    void place(const QString& from, const QString& name)
    {
        ASSERT_TRUE(QFile::copy(from, QDir(folder).filePath(name)));
    }
    // A log that cannot be opened counts as no calls, so a test in which the library was never
    // entered gets an empty list.
    QStringList calls() const
    {
        QFile f(log);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    QString folder, log;
    QTemporaryDir logDir;
    platform::seams::TestSession session;
};

TEST_F(Kit, TheSitesLibraryIsLoadedInitialisedOnceAndUnloaded)
{
    place(QStringLiteral(STANDIN_KIT), QStringLiteral("DTYWZXui.DLL"));
    EXPECT_EQ(glbPublic::DrugSafetyKitFlag(), 0);
    glbPublic::IsDrugSafetyKitPresent();
    ASSERT_EQ(glbPublic::DrugSafetyKitFlag(), 1);
    // Initialised twice with a second presence check in between; the log below must still show one
    // initialisation.
    glbPublic::InitDrugSafetyKit();
    glbPublic::IsDrugSafetyKitPresent();  // before a save: still loaded
    glbPublic::InitDrugSafetyKit();
    EXPECT_EQ(glbPublic::CallDrugSafetyKit(5, 1, QStringLiteral("阿莫西林")), 51);
    // Only one line stands before the 5 1 call. The four characters of the drug name arrive as 16
    // hex digits, two bytes each, so the text is not passed as UTF-8, which would take twelve
    // bytes.
    EXPECT_EQ(calls(), QStringList({"3 0 ", "5 1 B0A2C4AACEF7C1D6"}));
    glbPublic::CloseDrugSafetyKit();
    EXPECT_EQ(glbPublic::DrugSafetyKitFlag(), 0);
    // After closing, a call answers 0 and leaves the log at its two lines, so it never enters the
    // library.
    EXPECT_EQ(glbPublic::CallDrugSafetyKit(5, 1, QStringLiteral("x")), 0);
    EXPECT_EQ(calls().size(), 2);
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(Kit, AMissingUnloadableOrEntrylessLibraryIsNotPresent)
{
    glbPublic::IsDrugSafetyKitPresent();
    EXPECT_EQ(glbPublic::DrugSafetyKitFlag(), 0) << "missing";
    {
        // The inner block closes the file, and so writes its content out, before the library is
        // looked for.
        QFile f(QDir(folder).filePath(QStringLiteral("dtywzxUI.dll")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("MZ not a library");
    }
    glbPublic::IsDrugSafetyKitPresent();
    EXPECT_EQ(glbPublic::DrugSafetyKitFlag(), 0) << "unloadable";
    // The broken file has to go first, since place() cannot copy over an existing name.
    QFile::remove(QDir(folder).filePath(QStringLiteral("dtywzxUI.dll")));
    place(QStringLiteral(NOENTRY_KIT), QStringLiteral("dtywzxUI.dll"));
    glbPublic::IsDrugSafetyKitPresent();
    EXPECT_EQ(glbPublic::DrugSafetyKitFlag(), 0) << "without its entry";
    // With the flag at 0 initialising must do nothing: no call is logged and no message appears.
    glbPublic::InitDrugSafetyKit();
    EXPECT_TRUE(calls().isEmpty());
    EXPECT_TRUE(session.messages().isEmpty());
}

}  // namespace

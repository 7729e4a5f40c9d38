// The drug-safety texts byte by byte, their cleaning, and the kit calls of the entry, the
// save and the check button through the site's library (a native stand-in in the program
// folder), also when no kit can be called.
#include "workstation/consultation/prescription/tests/orderlines_fixture.h"

#include "platform/seams/testsession.h"
#include "platform/settings/appsettings.h"
#include "platform/testing/testenv.h"

#include <QPushButton>
#include <QRegularExpression>

using namespace orderlinestest;
using platform::seams::Buttons;
using platform::seams::Icon;

namespace {

// The prescription text of the two rows of SafetyTest::fill in code page 936, as the kit
// receives it, with the server time 2026-01-02 03:04:05.
const char* const kGoldenPrescription =
    "3C736166653E3C646F63746F725F696E666F726D6174696F6E206A6F625F6E756D6265723D277A68616E677331272064"
    "617465203D27323032362D30312D30322030333A30343A3035272F3E3C646F63746F725F6E616D653ED5C5C8FD3C2F64"
    "6F63746F725F6E616D653E3C646F63746F725F747970653E3C2F646F63746F725F747970653E3C6465706172746D656E"
    "745F636F64653E303130313C2F6465706172746D656E745F636F64653E3C6465706172746D656E745F6E616D653EC4DA"
    "BFC63C2F6465706172746D656E745F6E616D653E3C636173655F69643E303C2F636173655F69643E3C696E686F735F63"
    "6F64653E52203030313C2F696E686F735F636F64653E3C6265645F6E6F3E3C2F6265645F6E6F3E3C70617469656E745F"
    "696E666F726D6174696F6E207765696768743D2727206865696768743D27272062697274683D27313939362D30312D30"
    "32273E3C70617469656E745F6E616D653EC0EE28CBC4293C2F70617469656E745F6E616D653E3C70617469656E745F73"
    "65783EC4D03C2F70617469656E745F7365783E203C70687973696F6C6F676963616C5F737461746D733E3C2F70687973"
    "696F6C6F676963616C5F737461746D733E3C626F6163746572696F73636F70795F6566666563743E3C2F626F61637465"
    "72696F73636F70795F6566666563743E3C626C6F6F6470726573737572653E3C2F626C6F6F6470726573737572653E3C"
    "6C697665725F636C65616E3E3C2F6C697665725F636C65616E3E3C616C6C65726769635F686973746F72793E3C636173"
    "653E3C636173655F636F64653E3C2F636173655F636F64653E3C636173655F6E616D653E3C2F636173655F6E616D653E"
    "3C2F636173653E3C636173653E3C636173655F636F64653E3C2F636173655F636F64653E3C636173655F6E616D653E3C"
    "2F636173655F6E616D653E3C2F636173653E3C636173653E3C636173655F636F64653E3C2F636173655F636F64653E3C"
    "636173655F6E616D653E3C2F636173655F6E616D653E3C2F636173653E3C2F616C6C65726769635F686973746F72793E"
    "3C646961676E6F7365733E3C646961676E6F73653E4A30362E393C2F646961676E6F73653E3C646961676E6F73653E52"
    "35303C2F646961676E6F73653E3C646961676E6F73653E3C2F646961676E6F73653E3C646961676E6F73653EC9CFBAF4"
    "CEFCB5C0B8D0C8BE3C2F646961676E6F73653E3C646961676E6F73653EB7A2C8C8BFC8CBD43C2F646961676E6F73653E"
    "3C646961676E6F73653E3C2F646961676E6F73653E3C2F646961676E6F7365733E3C2F70617469656E745F696E666F72"
    "6D6174696F6E3E3C707265736372697074696F6E733E3C707265736372697074696F6E202069643D2731323334353637"
    "382720747970653D276D7A272063757272656E743D2731273E3C6D65646963696E652073757370656E73696F6E3D2766"
    "616C736527206A756467653D2774727565273E3C67726F75705F6E756D6265723E313C2F67726F75705F6E756D626572"
    "3E3C67656E6572616C5F6E616D653ECEACC9FACBD843283130306D6729C6AC3C2F67656E6572616C5F6E616D653E3C6C"
    "6963656E73655F6E756D6265723E5930303132302E3235672A32343C2F6C6963656E73655F6E756D6265723E3C6D6564"
    "6963696E655F6E616D653ECEACC9FACBD843283130306D6729C6AC3C2F6D65646963696E655F6E616D653E3C73696E67"
    "6C655F646F736520636F65663D2731273E302E353C2F73696E676C655F646F73653E3C74696D65733ED2BBC8D5C8FDB4"
    "CE3C2F74696D65733E3C646179733E333C2F646179733E3C756E69743E673C2F756E69743E3C61646D696E6973746572"
    "5F64727567733EBFDAB7FE3C2F61646D696E69737465725F64727567733E3C2F6D65646963696E653E3C2F7072657363"
    "72697074696F6E3E3C707265736372697074696F6E202069643D2731323334353637382720747970653D276D7A272063"
    "757272656E743D2731273E3C6D65646963696E652073757370656E73696F6E3D2766616C736527206A756467653D2774"
    "727565273E3C67726F75705F6E756D6265723E323C2F67726F75705F6E756D6265723E3C67656E6572616C5F6E616D65"
    "3EB0A2C4AACEF7C1D6BDBAC4D23C2F67656E6572616C5F6E616D653E3C6C6963656E73655F6E756D6265723E59303030"
    "31302E3235672A3234C1A33C2F6C6963656E73655F6E756D6265723E3C6D65646963696E655F6E616D653EB0A2C4AACE"
    "F7C1D6BDBAC4D23C2F6D65646963696E655F6E616D653E3C73696E676C655F646F736520636F65663D2731273E302E35"
    "3C2F73696E676C655F646F73653E3C74696D65733ED2BBC8D5C8FDB4CE3C2F74696D65733E3C646179733E333C2F6461"
    "79733E3C756E69743E673C2F756E69743E3C61646D696E69737465725F64727567733EBFDAB7FE3C2F61646D696E6973"
    "7465725F64727567733E3C2F6D65646963696E653E3C2F707265736372697074696F6E3E3C2F70726573637269707469"
    "6F6E733E3C2F736166653E";

// The drug-information text of 维生素C <100mg> & 片 with the licence Y00120.25g*24.
const char* const kGoldenDrugInfo =
    "3C736166653E3C67656E6572616C5F6E616D653ECEACC9FACBD843283130306D6729C6AC3C2F67656E6572616C5F6E616D653E"
    "3C6C6963656E73655F6E756D6265723E5930303132302E3235672A32343C2F6C6963656E73655F6E756D6265723E3C74797065"
    "3E303C2F747970653E0D0A3C2F736166653E";

// One wording covers three failures: no file, a file that cannot be loaded, and a library without
// the entry. MissingKitReported compares it in full for the first two.
const QString kMissingKit = QStringLiteral("合理用药组件dtywzxUI不能调用：库文件不存在、不能加载或没有dtywzxUI入口！");

// The text with its server time replaced by the golden one; the time must have the form.
QString withGoldenTime(const QString& text)
{
    // Only the time between the quotes is captured. The pattern asks for the exact "date ='" with
    // its blank and for a time of day, so a plain date such as the birth date cannot match.
    static const QRegularExpression time(QStringLiteral("date ='(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d)'"));
    const auto m = time.match(text);
    // The expectation does not stop the test: a text without the time comes back unchanged, and
    // the caller's comparison with the golden bytes then fails as well.
    EXPECT_TRUE(m.hasMatch()) << text.left(120).toStdString();
    QString t = text;
    // Without a match the captured start is -1, which is no position to replace at.
    if (m.hasMatch())
        t.replace(m.capturedStart(1), m.capturedLength(1), QStringLiteral("2026-01-02 03:04:05"));
    return t;
}

// Upper-case hexadecimal, because both the golden constants and the kit's log are written that way
// and the comparison is by character.
QByteArray hexOf(const QString& text) { return platform::text::encodeGbk(text).toHex().toUpper(); }

// Fixture for the kit's texts and calls. SetUp turns the kit switch on, and a test that wants the
// kit calls placeKit before makeScreen, since the screen already calls the kit while it is made.
// fill then gives the content behind kGoldenPrescription, and the log helpers read back what
// arrived.
class SafetyTest : public OrderLinesTest {
protected:
    void SetUp() override
    {
        OrderLinesTest::SetUp();
        glbPublic::gDefaultPrescType.Name = QStringLiteral("普通处方");
        glbPublic::gDtJk = QStringLiteral("1");
    }

    // The visit, the doctor and two western rows of the golden text.
    void fill()
    {
        // The values below carry blanks, @, angle brackets and & in several places, so the golden
        // bytes also depend on how those characters are treated. A change to any value that
        // reaches the text needs a new kGoldenPrescription.
        glbPublic::gLoginId = QStringLiteral("zhang s@1");
        glbPublic::gUserName = QStringLiteral("张 三");
        // Zero stands for a visit whose record is not saved yet; SafetyTextBytes later sets 42 to
        // see the id appear in case_id.
        cf().state().mMrId = 0;
        cf().lblVisitNo->setText(QStringLiteral("R 001"));
        cf().lblBirth->setText(QStringLiteral("1996-01-02"));
        cf().lblName->setText(QStringLiteral("李<四>"));
        cf().lblSex->setText(QStringLiteral("男"));
        cf().txtDiagnosis->setText(QStringLiteral("上呼吸道感染"));
        // A diagnosis is held in two places: its name is the box's text and its code the box's
        // tag. Both must be set for the golden text.
        Consultation::setTag(cf().txtDiagnosis, QStringLiteral("J06.9"));
        cf().TxtDiag2->setText(QStringLiteral("发热 & 咳嗽"));
        Consultation::setTag(cf().TxtDiag2, QStringLiteral("R50"));
        // Row 1 differs from the fixture's standard western row in its name, code, specification,
        // dose, group and usage; row 2 stays standard, so the golden text holds one awkward row
        // and one plain row.
        Cells first = westernRow(1);
        first[C::Name] = QStringLiteral("维生素C <100mg> & 片");
        first[C::Code] = QStringLiteral("Y0012");
        first[C::DrugSpec] = QStringLiteral("0.25g*24");
        first[C::Dose] = QStringLiteral(" 0.5 ");
        first[C::GroupNo] = QStringLiteral(" 1 ");
        first[C::Usage] = QStringLiteral("口 服");
        // Kind 1 is western, the kind whose prescription goes to the kit here; HerbalNeverSent
        // switches to 2 and 3 after fill.
        setKind(1);
        setDoseCount(QStringLiteral("1"));
        setDrugRows({first, westernRow(2)});
    }

    // The text of the last call of a command, decoded, with the golden time.
    QString sentText(const QString& command)
    {
        // Each match overwrites the one before, so the last call wins. A line splits at its blanks
        // into command, flag and bytes: "4 0 D2A9" has command 4 and decodes to 药. A command that
        // was not sent gives an empty text, which withGoldenTime reports.
        QString found;
        for (const QString& c : kitCalls())
            if (c.section(u' ', 0, 0) == command)
                found = platform::text::decodeGbk(QByteArray::fromHex(c.section(u' ', 2).toLatin1()));
        return found;
    }
    QByteArray sentBytes(const QString& command)
    {
        // The same search as sentText, but the hexadecimal stays undecoded so that a test can look
        // at single bytes such as the line break.
        QByteArray found;
        for (const QString& c : kitCalls())
            if (c.section(u' ', 0, 0) == command)
                found = c.section(u' ', 2).toLatin1();
        return found;
    }
    // The kit appends to its log, so without this the calls of earlier steps, the one at load
    // included, would be counted again. The next call creates the file anew.
    void forgetCalls() { QFile::remove(kitLog); }
};

}  // namespace

TEST_F(SafetyTest, SafetyTextBytes)
{
    makeScreen();
    fill();
    // The build leaves the prescription body in mSafetyXml, and BuildSafetyXml wraps it in the
    // envelope; without a successful build there is nothing to compare.
    ASSERT_TRUE(tab().BuildOrderDetail(true));
    const QString xml = tab().BuildSafetyXml(cf().state().mSafetyXml);
    EXPECT_EQ(hexOf(withGoldenTime(xml)), QByteArray(kGoldenPrescription));
    EXPECT_TRUE(session.messages().isEmpty());

    // A visit whose record is saved gives its id; an empty body still makes the envelope.
    cf().state().mMrId = 42;
    const QString empty = tab().BuildSafetyXml(QString());
    EXPECT_TRUE(empty.contains(QStringLiteral("<case_id>42</case_id>")));
    EXPECT_TRUE(empty.endsWith(QStringLiteral("<prescriptions></prescriptions></safe>")));
    // The number of diagnose elements is fixed: six appear although fill gives only two diagnoses,
    // the unused ones being empty.
    EXPECT_EQ(empty.count(QStringLiteral("<diagnose>")), 6);

    // The server time cannot be read: the failure is reported once and the text is empty.
    {
        // The data source is replaced by one whose driver file does not exist, so a connection
        // through it must fail. The inner block closes the file, and so writes it out, before the
        // setting below points the program to that source.
        QFile f(platform::testing::homeDir() + QStringLiteral("/odbc/odbc.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[ODBC Data Sources]\nbroken=Nowhere\n[broken]\nDriver=/nonexistent/driver.so\n");
    }
    platform::settings::saveSetting(QStringLiteral("Quillet"), QStringLiteral("Connection"), QStringLiteral("DataSource"),
                                    QStringLiteral("broken"));
    EXPECT_EQ(tab().BuildSafetyXml(cf().state().mSafetyXml), "");
    // The messages were empty before and are not cleared in between, so this count of one also
    // shows that the empty-body call reported nothing.
    EXPECT_EQ(session.messages().size(), 1);
}

// Angle brackets turn into round ones, while @, & and the ASCII blank are dropped. An entity is
// not decoded: "&lt;b&gt;" only loses its two & and becomes "lt;bgt;". In "@<&> " everything but
// the brackets goes, which leaves "()".
TEST_F(SafetyTest, CleaningOrder)
{
    makeScreen();
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"维生素C <100mg> & 片", "维生素C(100mg)片"},
        {"a@b@@c", "abc"},
        {"<<x>>", "((x))"},
        {"&lt;b&gt;", "lt;bgt;"},
        {"@<&> ", "()"},
        {"A b\tC", "Ab\tC"},       // only the ASCII blank goes
        {"全角　空格", "全角　空格"},  // an ideographic space stays
        {"（）＜＞＆＠", "（）＜＞＆＠"},  // full-width forms stay
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tab().CleanSafetyText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// The save asks command 4 first. Answers 0 and 1 let it go on silently; answer 2 raises a
// question, where Yes sends command 13 and goes on, and No stops the save without a further call.
TEST_F(SafetyTest, KitSaveRule)
{
    placeKit();
    makeScreen();
    fill();
    // Command 3 comes from making the screen, which is why the loop below forgets the log before
    // it counts commands.
    EXPECT_EQ(kitCommands(), QStringList{"3"}) << "initialised once when the screen is made";
    struct Case {
        const char* answer4;
        int reply;
        bool goesOn;
        QStringList commands;
    } cases[] = {
        {"0", platform::seams::vbYes, true, {"4"}},
        {"0", platform::seams::vbNo, true, {"4"}},
        {"1", platform::seams::vbNo, true, {"4"}},
        {"2", platform::seams::vbYes, true, {"4", "13"}},
        {"2", platform::seams::vbNo, false, {"4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answer4) + " / " + std::to_string(c.reply));
        // The kit reads its answer from the environment at every call, so the next round gets a
        // new answer without the library being loaded again.
        qputenv("PRESC_KIT_ANSWER_4", c.answer4);
        forgetCalls();
        session.clearRecords();
        const bool serious = QByteArray(c.answer4) == "2";
        // A reply is queued only for answer 2, the one case that opens a box; for 0 and 1 the
        // table's reply is not used.
        if (serious)
            session.answerMessage(c.reply);
        // PrescriptionSafetyAllowsSave takes no argument and works from what the build left in the
        // screen, so each round builds again first.
        ASSERT_TRUE(tab().BuildOrderDetail(true));
        EXPECT_EQ(tab().PrescriptionSafetyAllowsSave(), c.goesOn);
        EXPECT_EQ(kitCommands(), c.commands);
        // Command 13 must carry the same whole prescription as command 4. Only the server time may
        // differ, hence the replacement on both.
        for (const QString& command : c.commands)
            EXPECT_EQ(hexOf(withGoldenTime(sentText(command))), QByteArray(kGoldenPrescription)) << command.toStdString();
        if (serious) {
            ASSERT_EQ(session.messages().size(), 1);
            const auto& m = session.messages()[0];
            EXPECT_EQ(m.text, "处方存在严重配伍问题！确认保存吗！点【是】继续保存！");
            EXPECT_EQ(m.title, "门诊医生工作站");
            EXPECT_EQ(m.icon, Icon::Question);
            EXPECT_EQ(m.buttons, Buttons::YesNo);
        } else {
            EXPECT_TRUE(session.messages().isEmpty());
        }
    }
    // Without the kit switch nothing is sent and nothing is asked.
    glbPublic::gDtJk = QStringLiteral("0");
    forgetCalls();
    session.clearRecords();
    // The kit would now answer 2, so a call made in spite of the switch would show in the log and
    // also raise the question.
    qputenv("PRESC_KIT_ANSWER_4", "2");
    EXPECT_TRUE(tab().PrescriptionSafetyAllowsSave());
    EXPECT_TRUE(kitCalls().isEmpty());
    EXPECT_TRUE(session.messages().isEmpty());
}

// The check button sends both commands whatever the answer to 4 is; answer 2 only adds a plain
// box. Unlike the save, it asks no question and sends no 13.
TEST_F(SafetyTest, CheckButtonSends4Then4109)
{
    placeKit();
    makeScreen();
    fill();
    for (const char* answer : {"2", "0"}) {
        SCOPED_TRACE(answer);
        qputenv("PRESC_KIT_ANSWER_4", answer);
        forgetCalls();
        session.clearRecords();
        // click() does nothing on a disabled button, so the button is enabled first in each round.
        cf().CmdDtpw->setEnabled(true);
        cf().CmdDtpw->click();
        EXPECT_EQ(kitCommands(), (QStringList{"4", "4109"}));
        EXPECT_EQ(hexOf(withGoldenTime(sentText("4"))), QByteArray(kGoldenPrescription));
        EXPECT_EQ(hexOf(withGoldenTime(sentText("4109"))), QByteArray(kGoldenPrescription));
        if (QByteArray(answer) == "2") {
            ASSERT_EQ(session.messages().size(), 1);
            EXPECT_EQ(session.messages()[0].text, "处方存在严重配伍问题！请检查！");
            EXPECT_EQ(session.messages()[0].buttons, Buttons::OK);
            EXPECT_EQ(session.messages()[0].title, "门诊医生站");
        } else {
            EXPECT_TRUE(session.messages().isEmpty());
        }
        // The button empties the body when it is done. The second round still sends the full text
        // because the click builds it again by itself.
        EXPECT_EQ(cf().state().mSafetyXml, "");
        EXPECT_EQ(lines(), 2) << "the lines of the build stay";
    }
    // A row that fails: its message, no call, the body emptied.
    cf().vsFc->setTextMatrix(2, C::Retail, QStringLiteral("0"));
    forgetCalls();
    session.clearRecords();
    tab().CmdDtpw_Click();
    EXPECT_TRUE(kitCalls().isEmpty());
    EXPECT_EQ(messageTexts(session), QStringList{"名细项中有错！"});
    EXPECT_EQ(cf().state().mSafetyXml, "");
    // The caption row only: nothing at all.
    cf().vsFc->setRows(1);
    // The marker shows that with no drug rows the handler returns before it touches the body,
    // whereas the failed build above empties it.
    cf().state().mSafetyXml = QStringLiteral("kept");
    session.clearRecords();
    tab().CmdDtpw_Click();
    EXPECT_TRUE(kitCalls().isEmpty());
    EXPECT_TRUE(session.messages().isEmpty());
    EXPECT_EQ(cf().state().mSafetyXml, "kept");
}

TEST_F(SafetyTest, HerbalNeverSent)
{
    placeKit();
    makeScreen();
    fill();
    setKind(2);
    setDrugRows({herbalRow(1), herbalRow(2)});
    forgetCalls();
    // With answer 2 set, a call that should not happen would also show up as a message box.
    qputenv("PRESC_KIT_ANSWER_4", "2");
    ASSERT_TRUE(tab().BuildOrderDetail(true));
    // Herbal rows still give order lines, but no body for the kit.
    EXPECT_EQ(cf().state().mSafetyXml, "");
    EXPECT_TRUE(tab().PrescriptionSafetyAllowsSave());
    tab().CmdDtpw_Click();
    EXPECT_EQ(lines(), 2);
    // Patent kind with western rows: lines and body built, nothing sent.
    setKind(3);
    setDrugRows({westernRow(1)});
    ASSERT_TRUE(tab().BuildOrderDetail(true));
    // The body is filled here, so it is the kind and not an empty text that keeps the prescription
    // from the kit.
    EXPECT_FALSE(cf().state().mSafetyXml.isEmpty());
    EXPECT_TRUE(tab().PrescriptionSafetyAllowsSave());
    tab().CmdDtpw_Click();
    EXPECT_EQ(cf().state().mSafetyXml, "");
    // The log was last forgotten before the herbal build, so this covers the save step and the
    // button for both kinds.
    EXPECT_TRUE(kitCalls().isEmpty());
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(SafetyTest, BridgePassesGbkBuffer)
{
    placeKit();
    makeScreen();
    fill();
    // The bytes in code page 936 up to the terminator, nothing after it.
    tab().SendDrugInfoToSafetyKit(QStringLiteral("维生素C <100mg> & 片"), QStringLiteral("Y0012") + QStringLiteral("0.25g*24"));
    // The licence is the drug code and the specification joined without a separator: Y0012 and
    // 0.25g*24 give Y00120.25g*24. last() needs a non-empty list.
    EXPECT_EQ(kitCalls().last(), QStringLiteral("12 0 ") + QString::fromLatin1(kGoldenDrugInfo));
    EXPECT_TRUE(sentBytes("12").endsWith("0D0A3C2F736166653E")) << "CR LF before </safe>";
    qputenv("PRESC_KIT_ANSWER_4", "2");
    // The text goes out as it was given, with no envelope: 药 is the two bytes D2 A9 in code page
    // 936. The kit's answer comes back unchanged.
    EXPECT_EQ(tab().CheckPrescriptionSafety(QStringLiteral("药")), 2);
    EXPECT_EQ(kitCalls().last(), QStringLiteral("4 0 D2A9"));
    // An empty text still makes a call, logged with nothing after the flag's blank. The result is
    // 0 because no answer is set for command 13.
    EXPECT_EQ(tab().ConfirmPrescriptionSafety(QString()), 0);
    EXPECT_EQ(kitCalls().last(), QStringLiteral("13 0 "));
    tab().SendSafetyCommand4109(QStringLiteral("x"));
    EXPECT_EQ(kitCalls().last(), QStringLiteral("4109 0 78"));
    // Without the switch the entry sends nothing.
    glbPublic::gDtJk = QStringLiteral("0");
    // The calls are counted instead of forgotten, so an unchanged number proves that the
    // switched-off entry sent nothing.
    const int before = int(kitCalls().size());
    tab().SendDrugInfoToSafetyKit(QStringLiteral("a"), QStringLiteral("b"));
    EXPECT_EQ(int(kitCalls().size()), before);
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(SafetyTest, KitMayFillA64KiBBuffer)
{
    placeKit();
    makeScreen();
    fill();
    // The kit now writes 65536 bytes at every call, 65535 letters and a terminator, however short
    // the text was. The buffer handed over must therefore hold at least 64 KiB and not just the
    // text's own length.
    qputenv("PRESC_KIT_WRITE", QByteArray::number(64 * 1024));
    EXPECT_EQ(tab().CheckPrescriptionSafety(QStringLiteral("药")), 0);
    tab().CmdDtpw_Click();
    // mid(1) skips command 3 from the load. The first 4 is the direct call above; the second 4 and
    // the 4109 come from the button, so each command's buffer was filled.
    EXPECT_EQ(kitCommands().mid(1), (QStringList{"4", "4", "4109"}));
}

TEST_F(SafetyTest, MissingKitReported)
{
    makeScreen();  // no library: nothing at load
    EXPECT_TRUE(session.messages().isEmpty());
    fill();
    // The check button names the failure in a plain box and ends.
    tab().CmdDtpw_Click();
    // One message although the button normally sends two commands: it ends after the first failure
    // and does not try 4109.
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].text, kMissingKit);
    EXPECT_EQ(session.messages()[0].buttons, Buttons::OK);
    EXPECT_EQ(cf().state().mSafetyXml, "");
    // The save's step reports it and stops the save.
    session.clearRecords();
    // The button has just emptied the body, so the prescription is built again before the save's
    // step is tried.
    ASSERT_TRUE(tab().BuildOrderDetail(true));
    // A kit that is switched on but cannot be called stops the save, while KitSaveRule shows that
    // a switched-off kit lets it pass.
    EXPECT_FALSE(tab().PrescriptionSafetyAllowsSave());
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].text, kMissingKit);
    EXPECT_EQ(session.messages()[0].icon, Icon::Critical);
    // The entry's command reports it and returns.
    session.clearRecords();
    tab().SendDrugInfoToSafetyKit(QStringLiteral("阿莫西林胶囊"), QStringLiteral("Y00010.25g*24粒"));
    EXPECT_EQ(messageTexts(session), QStringList{kMissingKit});
    // A file that is not a library is no kit either.
    {
        // The folder need not exist yet. The block ends before the next click so that the file is
        // closed and its bytes are on disk when loading is tried.
        QDir().mkpath(Fennrow::programFolder());
        QFile f(QDir(Fennrow::programFolder()).filePath(QStringLiteral("dtywzxUI.dll")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("MZ not a library");
    }
    session.clearRecords();
    tab().CmdDtpw_Click();
    EXPECT_EQ(messageTexts(session), QStringList{kMissingKit});
    EXPECT_TRUE(kitCalls().isEmpty());
}

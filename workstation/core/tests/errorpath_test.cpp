/*
 * Checks how an error is turned into a log record and a message box, and how values in SQL text
 * are masked on the way. ReportError is run with a TestSession that records the boxes, and the log
 * is read back as raw bytes and decoded from GBK where its text matters. MaskSecrets replaces
 * password values and MaskLiterals replaces the remaining literals by their length; both are
 * tested alone through tables of input and expected text, then together through ReportError. The
 * ReportError tests share the log path and the workstation folder setting, and those that count or
 * search records rely on a log without older ones.
 */
#include "workstation/core/glbpublic.h"

#include "platform/files/folders.h"
#include "platform/seams/testsession.h"
#include "platform/settings/machine.h"
#include "platform/testing/testenv.h"
#include "platform/text/gbk.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace glbPublic;
namespace seams = platform::seams;

namespace {
// A log that does not exist reads as empty, so a test that needs a record must check for its
// content.
QByteArray logBytes()
{
    QFile f(ErrorLogPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

// The function does not recognise text that is already escaped: a''b becomes a''''b. It must
// therefore be applied once to each value. Double quotes pass unchanged, and a null string
// compares equal to an empty one.
TEST(EscapeQuotes, DoublesEveryApostropheOnly)
{
    EXPECT_EQ(EscapeQuotes(QStringLiteral("O'Neil")), QStringLiteral("O''Neil"));
    EXPECT_EQ(EscapeQuotes(QStringLiteral("a''b")), QStringLiteral("a''''b"));
    EXPECT_EQ(EscapeQuotes(QStringLiteral("张三 \"x\"")), QStringLiteral("张三 \"x\""));
    EXPECT_EQ(EscapeQuotes(QString()), QString());
    EXPECT_EQ(EscapeQuotes(QStringLiteral("'")), QStringLiteral("''"));
}

TEST(ReportError, LogsTheCallersTextAndShowsTheDescription)
{
    // The session must exist before ReportError runs, because the box is checked through its
    // recorded messages.
    seams::TestSession session;
    // The second argument replaces the description in the log only; the box still shows the
    // record's own "x".
    ReportError(ErrorRecord(-1, QStringLiteral("Quillet.SQLExcute.1"), QStringLiteral("x")), QStringLiteral("获得版本"));
    const QByteArray bytes = logBytes();
    ASSERT_TRUE(bytes.startsWith("\"") && bytes.endsWith("\"\r\n"));
    // Cuts the opening quote and, at the end, the closing quote with CR and LF: one byte and
    // three, hence size minus 4.
    const QString line = platform::text::decodeGbk(bytes.mid(1, bytes.size() - 4));
    EXPECT_TRUE(line.startsWith(QStringLiteral("错误Source:Quillet.SQLExcute.1 时间:")));
    EXPECT_TRUE(line.endsWith(QStringLiteral("错误号:-1 错误描述:获得版本"))) << line.toStdString();
    // The clock's value is unknown, so only the length is compared. The sample time fills the 19
    // characters of the real one, which fixes its format's width and the missing space after it.
    EXPECT_EQ(line.size(), QStringLiteral("错误Source:Quillet.SQLExcute.1 时间:2026-01-01 00:00:00错误号:-1 错误描述:获得版本").size());
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].icon, seams::Icon::Critical);
    EXPECT_EQ(session.messages()[0].title, QStringLiteral("Quillet.SQLExcute.1"));
    EXPECT_EQ(session.messages()[0].text, QStringLiteral("x"));
}

TEST(ReportError, AppendsQuotedRecordsAndKeepsInnerQuotes)
{
    // Without a second argument the log takes the record's own description. Both calls write to
    // one file, so the second must append and not truncate.
    seams::TestSession session;
    ReportError(ErrorRecord(5, QStringLiteral("s"), QStringLiteral("say \"hi\"")));
    ReportError(ErrorRecord(6, QStringLiteral("s"), QStringLiteral("two")));
    // Splitting at LF leaves the CR at the end of each record, which is why the expected endings
    // below include it.
    const QList<QByteArray> records = logBytes().split('\n');
    ASSERT_EQ(records.size(), 3);  // two records and the empty rest after the last CR LF
    // The quote after hi is followed directly by the record's closing quote: inner quotes are
    // neither doubled nor removed. The log is GBK while the literal's Chinese text is UTF-8, so
    // the ASCII ending is accepted too.
    EXPECT_TRUE(records[0].endsWith("错误描述:say \"hi\"\"\r") || records[0].endsWith("say \"hi\"\"\r"));
    EXPECT_TRUE(records[1].endsWith("错误号:6 错误描述:two\"\r") ||
                platform::text::decodeGbk(records[1]).endsWith(QStringLiteral("错误号:6 错误描述:two\"\r")));
}

TEST(ReportError, LogAtAFolderRootHasNoDoubledSeparatorAndAnUnwritableLogIsSkipped)
{
    // The root already ends in a separator, so joining the file name must not add a second one.
    platform::files::setWorkstationFolder(QStringLiteral("/"));
    EXPECT_EQ(ErrorLogPath(), QStringLiteral("/门诊医生站.log"));
    // The folder does not exist, so the log cannot be opened there.
    platform::files::setWorkstationFolder(platform::testing::homeDir() + QStringLiteral("/no/such/folder"));
    seams::TestSession session;
    ReportError(ErrorRecord(1, QStringLiteral("src"), QStringLiteral("still shown")));
    ASSERT_EQ(session.messages().size(), 1);  // the box comes although the log could not be written
    EXPECT_EQ(session.messages()[0].text, QStringLiteral("still shown"));
}

TEST(ReportError, PasswordLiteralsAreMaskedInLogAndBox)
{
    // The first password is a plain literal; the second has spaces around the equals sign and a
    // doubled apostrophe inside, where a mask ending at the first apostrophe would leave the rest
    // readable.
    seams::TestSession session;
    const QString sql = QStringLiteral(
        "update hiscomm.dbo.users set password='n3w' where login_id='zhangs' and password = 'o''ld' Error:bad");
    ReportError(ErrorRecord(1, QStringLiteral("Quillet.Users.1"), sql));
    const QString logged = platform::text::decodeGbk(logBytes());
    EXPECT_FALSE(logged.contains(QStringLiteral("n3w")));
    EXPECT_FALSE(logged.contains(QStringLiteral("o''ld")));
    // Other literals are reduced to their length, here six characters, while a password gets a
    // fixed mark that does not tell its length.
    EXPECT_TRUE(logged.contains(QStringLiteral("login_id='…'(6)")));
    EXPECT_TRUE(logged.contains(QStringLiteral("password='***'")));
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_FALSE(session.messages()[0].text.contains(QStringLiteral("n3w")));
    // Called directly, MaskSecrets leaves text without a password alone, and keeps the N prefix of
    // a value that is compared with =.
    EXPECT_EQ(MaskSecrets(QStringLiteral("select 1")), QStringLiteral("select 1"));
    EXPECT_EQ(MaskSecrets(QStringLiteral("pwd=N'x' and passwd='y'")), QStringLiteral("pwd=N'***' and passwd='***'"));
}

TEST(MaskLiterals, EveryLiteralBecomesItsLength)
{
    // The length counts the value, not its spelling: a doubled apostrophe is one character, so
    // '''' gives 1 and '' gives 0. The mark '***' is left as it is, so text that MaskSecrets has
    // been through keeps its password marks and does not turn into a length of 3.
    const struct {
        const char* text;
        const char* masked;
    } cases[] = {
        {"insert into t (a, b) values ('张三', 'O''Neil')", "insert into t (a, b) values ('…'(2), '…'(6))"},
        {"select * from t where x = N'abc' and y = ''", "select * from t where x = N'…'(3) and y = '…'(0)"},
        {"delete t where x = '''' or z = 1", "delete t where x = '…'(1) or z = 1"},
        {"set password='***', name='a'", "set password='***', name='…'(1)"},
        {"no literal at all, 12.5", "no literal at all, 12.5"},
        {"can't close", "can't close"},  // an apostrophe without its pair stays
        {"String or binary data would be truncated in table users, column name. Statement: update users set name = 'x'",
         "String or binary data would be truncated in table users, column name. Statement: update users set name = "
         "'…'(1)"},
    };
    // Decoding to QString first makes a Chinese character count as one; counted in UTF-8 bytes it
    // would be three.
    for (const auto& c : cases)
        EXPECT_EQ(MaskLiterals(QString::fromUtf8(c.text)), QString::fromUtf8(c.masked)) << c.text;
}

// Only statements are masked: a message's own apostrophes and names stay. A service's failure
// text repeats the statement in the provider's message with every apostrophe doubled; there a
// value is masked as well and the doubling kept.
TEST(MaskLiterals, StatementsOnlyAndTheirDoubledCopyInTheMessage)
{
    // The first two rows hold no statement and stay whole. In the others the statement ends at
    // Error: or SQLstr=, and from there single apostrophes belong to the message. After
    // "Statement:" the copy is masked with its doubled delimiters: ''K8807'' becomes ''…''(5), the
    // same length as in the first statement, since the extra doubling is not counted.
    const struct {
        const char* text;
        const char* masked;
    } cases[] = {
        {"[unixODBC][Driver Manager]Can't open lib 'FreeTDS' : file not found",
         "[unixODBC][Driver Manager]Can't open lib 'FreeTDS' : file not found"},
        {"数据库文件 'outpdoctor.db' 打不开", "数据库文件 'outpdoctor.db' 打不开"},
        {"insert into t (a, b) values ('张三', 'O''Neil') Error:String or binary data would be truncated in table t, "
         "column a. Statement: insert into t (a, b) values (''张三'', ''O''''Neil'')",
         "insert into t (a, b) values ('…'(2), '…'(6)) Error:String or binary data would be truncated in table t, "
         "column a. Statement: insert into t (a, b) values (''…''(2), ''…''(6))"},
        {"update t set a = 'K8807'\tError:x. Statement: update t set a = ''K8807''",
         "update t set a = '…'(5)\tError:x. Statement: update t set a = ''…''(5)"},
        {"exec up_card 'K8807' SQLstr=x. Statement: exec up_card ''K8807''",
         "exec up_card '…'(5) SQLstr=x. Statement: exec up_card ''…''(5)"},
        {"select a from t where b = 'K8807' Error:[FreeTDS]Can''t open lib ''FreeTDS''",
         "select a from t where b = '…'(5) Error:[FreeTDS]Can''t open lib ''FreeTDS''"},
        {"select a from t where b = 'x' Error:Can't connect", "select a from t where b = '…'(1) Error:Can't connect"},
    };
    // The input is printed on a mismatch, as the rows carry no names of their own.
    for (const auto& c : cases)
        EXPECT_EQ(MaskLiterals(QString::fromUtf8(c.text)), QString::fromUtf8(c.masked)) << c.text;
}

// A password compared in any of the ways a statement can (a bracketed or quoted name, =, <>,
// like, in) or inserted without a column list (every value then), also in the message's copy.
TEST(MaskSecrets, PasswordValuesHoweverTheyAreCompared)
{
    // The name beside the value decides, not the value: 'pass%' compared with name stays. In a
    // list each literal is masked and loses its N prefix, while after = the prefix is kept. In the
    // insert without columns the number 3 stays, because only quoted literals are replaced.
    const struct {
        const char* text;
        const char* masked;
    } cases[] = {
        {"update u set [PassWord]='x' where id=1", "update u set [PassWord]='***' where id=1"},
        {"update u set \"PassWord\" = N'x'", "update u set \"PassWord\" = N'***'"},
        {"select 1 from u where password<>'x'", "select 1 from u where password<>'***'"},
        {"select 1 from u where pwd LIKE 'x%'", "select 1 from u where pwd LIKE '***'"},
        {"select 1 from u where [password] in ('a', N'b''c')", "select 1 from u where [password] in ('***', '***')"},
        {"insert into hiscomm.dbo.users values ('zhangs', 'secret', 3)",
         "insert into hiscomm.dbo.users values ('***', '***', 3)"},
        {"update u set password='x' Error:bad. Statement: update u set password=''x''",
         "update u set password='***' Error:bad. Statement: update u set password=''***''"},
        {"select 1 from u where name like 'pass%'", "select 1 from u where name like 'pass%'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaskSecrets(QString::fromUtf8(c.text)), QString::fromUtf8(c.masked)) << c.text;
}

TEST(MaskSecrets, PasswordValuesByPositionInAnInsert)
{
    // The value is found by counting: PassWord is the third column, so the third value is masked.
    // Commas inside a literal, as in N'x,y', or inside a call, as in f('p', 2), must not count as
    // separators, or the mask would land on a neighbour. The text 'pwd' as a value of note is no
    // password.
    const struct {
        const char* text;
        const char* masked;
    } cases[] = {
        {"insert into outpdoctor.dbo.CardMoney_Master (Card_No,Name,PassWord,personno) values ('C1','张三','ABC''D',"
         "'7')",
         "insert into outpdoctor.dbo.CardMoney_Master (Card_No,Name,PassWord,personno) values ('C1','张三','***','7')"},
        {"insert into u ([login_id], [password]) values ('a', N'x,y')",
         "insert into u ([login_id], [password]) values ('a', '***')"},
        {"insert into t (a, note) values (f('p', 2), 'pwd')", "insert into t (a, note) values (f('p', 2), 'pwd')"},
        {"insert into t (a, pwd) values (1)", "insert into t (a, pwd) values (1)"},  // the lists do not match
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaskSecrets(QString::fromUtf8(c.text)), QString::fromUtf8(c.masked)) << c.text;
}

TEST(ReportError, AFailedStatementShowsAndLogsItsShapeOnlyUnlessTheSiteLogsStatements)
{
    // The password can be recognised here only by its place in the column list, and the statement
    // follows a message that names a column itself.
    const QString description = QStringLiteral(
        "String or binary data would be truncated in table CardMoney_Master, column Name. Statement: insert into "
        "outpdoctor.CardMoney_Master (Card_No,Name,PassWord,Identity_no,personno) values "
        "('C1','张三丰','0123456789ABCDEF0123456789ABCDEF','110101199001011234','7')");
    const QString secret = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    const QString patient[] = {QStringLiteral("张三丰"), QStringLiteral("110101199001011234")};
    // The marks follow the values in order: C1 has two characters, the name three, the identity
    // number 18 and the last value one; the password gets its fixed mark.
    const QString shape = QStringLiteral("values ('…'(2),'…'(3),'***','…'(18),'…'(1))");
    // A failed ASSERT inside the lambda leaves only the lambda, so the rounds below would still
    // run.
    const auto setLogStatements = [](const char* value) {
        ASSERT_TRUE(platform::settings::writeMachineValue(QStringLiteral("Software\\Fennrow\\Deployment"),
                                                          QStringLiteral("LogStatements"), QString::fromLatin1(value)));
    };
    // Both settings are tried in one process, so ReportError has to take up the changed value
    // between two calls.
    for (const char* setting : {"0", "1"}) {
        SCOPED_TRACE(setting);
        setLogStatements(setting);
        // Without this the second round would also read the first round's masked record and find
        // the shape where it must be absent.
        QFile::remove(ErrorLogPath());
        seams::TestSession session;
        // The constant is too large for a signed 32-bit number; the cast keeps its bits and makes
        // it negative, as the record's number is signed.
        ReportError(ErrorRecord(qint32(0x80040E57), QStringLiteral("ClsOutPat.Add"), description));
        ASSERT_EQ(session.messages().size(), 1);
        const QString box = session.messages()[0].text;
        const QString logged = platform::text::decodeGbk(logBytes());
        // the box: the database's message, the column and the statement's shape, no values
        EXPECT_TRUE(box.startsWith(QStringLiteral("String or binary data would be truncated in table CardMoney_Master, "
                                                  "column Name. Statement: insert into")))
            << box.toStdString();
        // The box shows the shape under both settings; LogStatements affects the log alone.
        EXPECT_TRUE(box.contains(shape)) << box.toStdString();
        for (const QString& value : patient)
            EXPECT_FALSE(box.contains(value));
        EXPECT_FALSE(box.contains(secret));
        // the log: the same, or with LogStatements the values back, never the password
        EXPECT_FALSE(logged.contains(secret));
        // The values must be in the log with "1" and absent with "0"; the shape checked below is
        // the reverse, so a record holds one form and not both.
        for (const QString& value : patient)
            EXPECT_EQ(logged.contains(value), setting[0] == '1') << value.toStdString();
        EXPECT_EQ(logged.contains(shape), setting[0] == '0');
    }
    // The setting is stored outside the test's own objects, so it is put back to masked logging
    // for whatever runs next.
    setLogStatements("0");
}

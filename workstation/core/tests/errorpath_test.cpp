#include "workstation/core/glbpublic.h"

#include "platform/files/folders.h"
#include "platform/seams/testsession.h"
#include "platform/testing/testenv.h"
#include "platform/text/gbk.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace glbPublic;
namespace seams = platform::seams;

namespace {
QByteArray logBytes()
{
    QFile f(ErrorLogPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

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
    seams::TestSession session;
    ReportError(ErrorRecord(-1, QStringLiteral("Quillet.SQLExcute.1"), QStringLiteral("x")), QStringLiteral("获得版本"));
    const QByteArray bytes = logBytes();
    ASSERT_TRUE(bytes.startsWith("\"") && bytes.endsWith("\"\r\n"));
    const QString line = platform::text::decodeGbk(bytes.mid(1, bytes.size() - 4));
    EXPECT_TRUE(line.startsWith(QStringLiteral("错误Source:Quillet.SQLExcute.1 时间:")));
    EXPECT_TRUE(line.endsWith(QStringLiteral("错误号:-1 错误描述:获得版本"))) << line.toStdString();
    EXPECT_EQ(line.size(), QStringLiteral("错误Source:Quillet.SQLExcute.1 时间:2026-01-01 00:00:00错误号:-1 错误描述:获得版本").size());
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].icon, seams::Icon::Critical);
    EXPECT_EQ(session.messages()[0].title, QStringLiteral("Quillet.SQLExcute.1"));
    EXPECT_EQ(session.messages()[0].text, QStringLiteral("x"));
}

TEST(ReportError, AppendsQuotedRecordsAndKeepsInnerQuotes)
{
    seams::TestSession session;
    ReportError(ErrorRecord(5, QStringLiteral("s"), QStringLiteral("say \"hi\"")));
    ReportError(ErrorRecord(6, QStringLiteral("s"), QStringLiteral("two")));
    const QList<QByteArray> records = logBytes().split('\n');
    ASSERT_EQ(records.size(), 3);  // two records and the empty rest after the last CR LF
    EXPECT_TRUE(records[0].endsWith("错误描述:say \"hi\"\"\r") || records[0].endsWith("say \"hi\"\"\r"));
    EXPECT_TRUE(records[1].endsWith("错误号:6 错误描述:two\"\r") ||
                platform::text::decodeGbk(records[1]).endsWith(QStringLiteral("错误号:6 错误描述:two\"\r")));
}

TEST(ReportError, LogAtAFolderRootHasNoDoubledSeparatorAndAnUnwritableLogIsSkipped)
{
    platform::files::setWorkstationFolder(QStringLiteral("/"));
    EXPECT_EQ(ErrorLogPath(), QStringLiteral("/门诊医生站.log"));
    platform::files::setWorkstationFolder(platform::testing::homeDir() + QStringLiteral("/no/such/folder"));
    seams::TestSession session;
    ReportError(ErrorRecord(1, QStringLiteral("src"), QStringLiteral("still shown")));
    ASSERT_EQ(session.messages().size(), 1);  // the box comes although the log could not be written
    EXPECT_EQ(session.messages()[0].text, QStringLiteral("still shown"));
}

TEST(ReportError, PasswordLiteralsAreMaskedInLogAndBox)
{
    seams::TestSession session;
    const QString sql = QStringLiteral(
        "update hiscomm.dbo.users set password='n3w' where login_id='zhangs' and password = 'o''ld' Error:bad");
    ReportError(ErrorRecord(1, QStringLiteral("Quillet.Users.1"), sql));
    const QString logged = platform::text::decodeGbk(logBytes());
    EXPECT_FALSE(logged.contains(QStringLiteral("n3w")));
    EXPECT_FALSE(logged.contains(QStringLiteral("o''ld")));
    EXPECT_TRUE(logged.contains(QStringLiteral("login_id='zhangs'")));
    EXPECT_TRUE(logged.contains(QStringLiteral("password='***'")));
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_FALSE(session.messages()[0].text.contains(QStringLiteral("n3w")));
    EXPECT_EQ(MaskSecrets(QStringLiteral("select 1")), QStringLiteral("select 1"));
    EXPECT_EQ(MaskSecrets(QStringLiteral("pwd=N'x' and passwd='y'")), QStringLiteral("pwd=N'***' and passwd='***'"));
}

// What the embedded road refuses on its own, as SQL Server would: numbers past their column's
// range, texts past their length in tables made by statements, texts that are not valid; and
// data folders whose files are missing, empty, damaged or foreign.
#include "datafixture.h"

#include "platform/data/errors.h"
#include "platform/testing/permissions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cstring>
#include <functional>
#include <sqlite3.h>
#include <unistd.h>

using namespace platform::data;
using datatest::DataFolder;
using datatest::errorOf;
using datatest::Rows;
using datatest::schemaScript;

namespace {

int count(Connection& cn, const QString& sql) { return cn.execute(sql)->value(0).toInt(); }

}  // namespace

TEST(ColumnRanges, NumbersPastAColumnsDigitsAreRefusedNamingTheColumn)
{
    DataFolder folder(true);
    Connection cn = folder.open();
    const struct {
        const char* statement;
        const char* column;  // nullptr: stored
    } cases[] = {
        {"insert into outpdoctor.dbo.presc_master (presc_no, total_costs) values ('A', 9999999999.99)", nullptr},
        {"insert into outpdoctor.dbo.presc_master (presc_no, total_costs) values ('B', -9999999999.99)", nullptr},
        {"insert into outpdoctor.dbo.presc_master (presc_no, total_costs) values ('C', 99999999999999999999999)",
         "total_costs"},
        {"insert into outpdoctor.dbo.presc_master (presc_no, total_costs) values ('D', -10000000000)", "total_costs"},
        // rounded to its two places it needs eleven whole digits
        {"insert into outpdoctor.dbo.presc_master (presc_no, total_costs) values ('E', 9999999999.995)", "total_costs"},
        {"update outpdoctor.dbo.presc_master set total_costs = 1e23 where presc_no = 'A'", "total_costs"},
        {"update outpadm.dbo.outp_patient_master set prepayments = prepayments + 99999999999999999999999",
         "prepayments"},
        {"insert into outpdoctor.dbo.presc_detail (presc_no, presc_sno) values ('A', 2147483647)", nullptr},
        {"insert into outpdoctor.dbo.presc_detail (presc_no, presc_sno) values ('B', 2147483648)", "Presc_sno"},
        {"insert into outpdoctor.dbo.presc_detail (presc_no, presc_sno) values ('C', 1e23)", "Presc_sno"},
    };
    cn.execute(u"insert into outpadm.dbo.outp_patient_master (HCard_NO, prepayments) values ('K1', 5)");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        QString description;
        const qint32 number = errorOf([&] { cn.execute(QString::fromUtf8(c.statement)); }, &description);
        if (!c.column) {
            EXPECT_EQ(number, 0) << description.toStdString();
            continue;
        }
        EXPECT_EQ(number, code::ConversionFailed) << description.toStdString();
        EXPECT_TRUE(description.startsWith(u"Arithmetic overflow error converting")) << description.toStdString();
        EXPECT_TRUE(description.contains(QStringLiteral("column %1.").arg(QLatin1StringView(c.column))))
            << description.toStdString();
        EXPECT_TRUE(description.contains(QString::fromUtf8(c.statement).right(12))) << description.toStdString();
    }
    // nothing of the refused statements was written
    EXPECT_EQ(count(cn, QStringLiteral("select count(*) from outpdoctor.dbo.presc_master")), 2);
    EXPECT_EQ(count(cn, QStringLiteral("select count(*) from outpdoctor.dbo.presc_detail")), 1);
    EXPECT_DOUBLE_EQ(cn.execute(u"select total_costs from outpdoctor.dbo.presc_master where presc_no = 'A'")
                         ->value(0)
                         .toDouble(),
                     9999999999.99);
    EXPECT_DOUBLE_EQ(cn.execute(u"select prepayments from outpadm.dbo.outp_patient_master")->value(0).toDouble(), 5);
}

TEST(ColumnRules, TablesMadeOrWidenedByStatementsGetTheSchemasRules)
{
    DataFolder folder(true);
    Connection cn = folder.open();
    // the version table as the start-up makes it, and a column as the schema upgrade adds one
    cn.execute(QStringLiteral(" create table hiscomm.dbo.xt_version ( \r\n appname varchar (20)  not null,lastmodify_time "
                              "datetime not null  ,firstrun_time datetime not null,\r\n version  varchar (20 ) not null, "
                              "operator varchar(20) null )  ON [PRIMARY] "));
    cn.beginTransaction();
    cn.execute(u" use Outpdoctor");
    cn.execute(u" alter table outp_med_rec add   Extra  varchar(4) default('')");
    cn.execute(u" alter table outp_med_rec add   Share  numeric(5,2) default 0");
    cn.commitTransaction();

    const struct {
        QString statement;
        qint32 refused;
        const char* column;
    } cases[] = {
        {QStringLiteral("insert into hiscomm..xt_version values ('%1', getdate(), getdate(), '1', '')").arg(QString(20, u'a')),
         0, nullptr},
        {QStringLiteral("insert into hiscomm..xt_version values ('%1', getdate(), getdate(), '1', '')").arg(QString(21, u'a')),
         code::Truncated, "appname"},
        {QStringLiteral("insert into hiscomm..xt_version values ('门诊医生站', getdate(), getdate(), '%1', '')")
             .arg(QString(11, u'版')),  // 22 bytes
         code::Truncated, "version"},
        {QStringLiteral("insert into outpdoctor..outp_med_rec (Extra) values ('abcd')"), 0, nullptr},
        {QStringLiteral("insert into outpdoctor..outp_med_rec (Extra) values ('abcde')"), code::Truncated, "Extra"},
        {QStringLiteral("update outpdoctor..outp_med_rec set Extra = '一二三'"), code::Truncated, "Extra"},
        {QStringLiteral("insert into outpdoctor..outp_med_rec (Share) values (1000)"), code::ConversionFailed, "Share"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement.toStdString());
        QString description;
        EXPECT_EQ(errorOf([&] { cn.execute(c.statement); }, &description), c.refused) << description.toStdString();
        if (c.column) {
            EXPECT_TRUE(description.contains(QStringLiteral("column %1.").arg(QLatin1StringView(c.column))))
                << description.toStdString();
        }
    }
    EXPECT_EQ(count(cn, QStringLiteral("select count(*) from hiscomm..xt_version")), 1);
    // the places rule too: a made decimal keeps its two places
    cn.execute(u"insert into outpdoctor..outp_med_rec (Share) values (1.005)");
    EXPECT_DOUBLE_EQ(cn.execute(u"select Share from outpdoctor..outp_med_rec where Share is not null and Share > 0")
                         ->value(0)
                         .toDouble(),
                     1.01);
    // and the check of the folder finds the rules it would make
    cn.close();
    releaseIdleConnections(folder.path());
    for (const QStringList& problems : {checkDatabase(folder.path(), QStringLiteral("hiscomm"), schemaScript(QStringLiteral("hiscomm"))),
                                        checkDatabase(folder.path(), QStringLiteral("outpdoctor"),
                                                      schemaScript(QStringLiteral("outpdoctor")))})
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

TEST(TextValues, ALoneSurrogateIsRefusedLikeANulAndCarriageReturnsStay)
{
    DataFolder folder;
    Connection cn = folder.open();
    cn.execute(u"create table medrec.dbo.notes (id int, note varchar(50))");
    const QString lone = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
    QString description;
    EXPECT_EQ(errorOf([&] { cn.execute(QStringLiteral("insert into medrec..notes values (1, '%1')").arg(lone)); },
                      &description),
              code::StatementFailed);
    EXPECT_FALSE(description.contains(u"medrec")) << description.toStdString();  // repeats none of the text
    EXPECT_EQ(errorOf([&] { cn.executeBound(u"insert into medrec.notes values (2, ?)", {lone}); }), code::StatementFailed);
    EXPECT_EQ(count(cn, QStringLiteral("select count(*) from medrec..notes")), 0);

    // a pair of surrogates (an emoji) and carriage returns are text as any other
    const QString crlf = QStringLiteral("a\r\nb\r");
    const QString emoji = QStringLiteral("😀x");
    cn.execute(QStringLiteral("insert into medrec..notes values (3, '%1')").arg(crlf));
    cn.executeBound(u"insert into medrec.notes values (4, ?)", {crlf});
    cn.execute(QStringLiteral("insert into medrec..notes values (5, '%1')").arg(emoji));
    EXPECT_EQ(cn.execute(u"select note from medrec..notes where id = 3")->text(u"note"), crlf);
    EXPECT_EQ(cn.execute(u"select note from medrec..notes where id = 4")->text(u"note"), crlf);
    EXPECT_EQ(cn.execute(u"select note from medrec..notes where id = 5")->text(u"note"), emoji);
}

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(DataFiles, AFolderWithAMissingEmptyDamagedOrForeignFileIsRefusedNamingIt)
{
    const struct {
        const char* label;
        std::function<void(const QString& file)> damage;
        const char* problem;
        bool damaged = false;  // fnschema init cannot mend it: the box says to restore or move it
    } cases[] = {
        {"deleted", [](const QString& f) { QFile::remove(f); }, "the file is missing"},
        {"emptied", [](const QString& f) { writeFile(f, {}); }, "the file is empty"},
        {"garbage", [](const QString& f) { writeFile(f, QByteArray(8192, 'x')); }, "not a database", true},
        {"truncated", [](const QString& f) { writeFile(f, readFile(f).left(int(QFileInfo(f).size() / 2))); },
         "truncated", true},
        {"damaged first page",
         [](const QString& f) {
             QByteArray b = readFile(f);
             for (int i = 100; i < 4096 && i < b.size(); ++i)
                 b[i] = char(0xA5);
             writeFile(f, b);
         },
         "damaged", true},
        {"a database without the schema",
         [](const QString& f) {
             QFile::remove(f);
             sqlite3* h = nullptr;
             sqlite3_open(QFile::encodeName(f).constData(), &h);
             sqlite3_exec(h, "PRAGMA user_version = 7", nullptr, nullptr, nullptr);
             sqlite3_close(h);
         },
         "holds none of the schema's tables"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        DataFolder folder(true);
        const QString file = folder.path() + QStringLiteral("/outpbill.db");
        c.damage(file);
        // the database files: the road's own main file beside them is not one
        const auto files = [&] { return QDir(folder.path()).entryList({QStringLiteral("*.db")}, QDir::Files); };
        const QStringList before = files();
        const QByteArray bytes = readFile(file);
        QString description;
        EXPECT_EQ(errorOf([&] { folder.open(); }, &description), code::ConnectionFailed);
        for (const QString& part : {QStringLiteral("Database outpbill"), QStringLiteral("file ") + file,
                                    QString::fromUtf8(c.problem), QStringLiteral("fnschema init")})
            EXPECT_TRUE(description.contains(part)) << description.toStdString() << " lacks " << part.toStdString();
        EXPECT_EQ(description.contains(QStringLiteral("Restore the file from a backup, or move it out of the folder")),
                  c.damaged)
            << description.toStdString();
        // nothing was made or changed: the missing file stays missing, the damaged one as it was
        EXPECT_EQ(files(), before);
        EXPECT_EQ(readFile(file), bytes);
    }
}

TEST(DataFiles, AFileDeletedOrReplacedUnderAnIdleConnectionIsNotUsedThroughIt)
{
    DataFolder folder(true);
    const QString file = folder.path() + QStringLiteral("/outpbill.db");
    const QString kept = folder.path() + QStringLiteral("/kept.bak");
    {
        Connection cn = folder.open();
        cn.execute(u"insert into outpbill.dbo.outp_rcpt_no values ('12000001', '12')");
    }  // the handle waits in the pool, its files open
    ASSERT_TRUE(QFile::copy(file, kept));
    ASSERT_TRUE(QFile::remove(file));
    QString description;
    EXPECT_EQ(errorOf([&] { folder.open(); }, &description), code::ConnectionFailed);
    EXPECT_TRUE(description.contains(u"the file is missing")) << description.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file));
    // the file put back (another one under the name): opened afresh, its rows there
    ASSERT_TRUE(QFile::rename(kept, file));
    Connection cn = folder.open();
    EXPECT_EQ(count(cn, QStringLiteral("select count(*) from outpbill.dbo.outp_rcpt_no")), 1);
}

// Handles of the old and of the new file wait in the pool together: the look of one at the
// folder's present state vouches for no handle of other files.
TEST(DataFiles, AHandleOfAReplacedFileIsNotServedAfterAHandleOfTheNewOneLooked)
{
    DataFolder folder(true);
    const QString file = folder.path() + QStringLiteral("/outpbill.db");
    const QString kept = folder.path() + QStringLiteral("/kept.bak");
    const auto rows = [](Connection& cn) {
        return count(cn, QStringLiteral("select count(*) from outpbill.dbo.outp_rcpt_no"));
    };
    Connection old = folder.open();
    ASSERT_TRUE(QFile::copy(file, kept));  // the file without the row
    old.execute(u"insert into outpbill.dbo.outp_rcpt_no values ('12000001', '12')");
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::rename(kept, file));
    Connection fresh = folder.open();  // a handle of the new file
    EXPECT_EQ(rows(fresh), 0);
    EXPECT_EQ(rows(old), 1);
    old.close();
    fresh.close();  // served first, the old handle below it
    // the folder's entries change (as each save's journals change them)
    ASSERT_TRUE(QFile::copy(file, kept));
    ASSERT_TRUE(QFile::remove(kept));
    Connection first = folder.open();
    EXPECT_EQ(rows(first), 0);
    Connection second = folder.open();
    EXPECT_EQ(rows(second), 0);
}

TEST(DataFiles, ASoundFolderOpensAndAnUnwritableOneIsRefused)
{
    RUN_WHERE_PERMISSIONS_BIND();
    DataFolder folder(true);
    EXPECT_NO_THROW(folder.open());
    releaseIdleConnections(folder.path());
    const QString file = folder.path() + QStringLiteral("/exam.db");
    QFile::setPermissions(file, QFile::ReadOwner);
    QString description;
    EXPECT_EQ(errorOf([&] { folder.open(); }, &description), code::ConnectionFailed);
    EXPECT_TRUE(description.contains(u"cannot be written")) << description.toStdString();
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(errorOf([&] { folder.open(); }, &description), code::ConnectionFailed);
    EXPECT_TRUE(description.contains(u"cannot be written")) << description.toStdString();
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Opening a connection looks at the folder's files without opening them: closing a descriptor
// of a file would drop the locks another connection of this process holds on it, and another
// process could then write under that connection's transaction.
TEST(DataFiles, OpeningAConnectionKeepsTheLocksOfAnOpenTransaction)
{
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        GTEST_SKIP() << "the sqlite3 shell is not installed";
    DataFolder folder(true);
    const QString file = folder.path() + QStringLiteral("/outpbill.db");
    const auto otherProcessWrites = [&] {
        QProcess shell;
        shell.start(QStringLiteral("sqlite3"), {file, QStringLiteral("create table probe (x int)")});
        return shell.waitForFinished(30000) && shell.exitCode() == 0;
    };
    Connection writer = folder.open();
    writer.beginTransaction();
    writer.execute(u"insert into outpbill.dbo.outp_rcpt_no values ('12000001', '12')");
    releaseIdleConnections(folder.path());
    {
        Connection beside = folder.open();  // a new handle, its files looked at
        beside.execute(u"select count(*) from hiscomm.dbo.users");
    }
    EXPECT_FALSE(otherProcessWrites()) << "another process wrote under the open transaction";
    writer.commitTransaction();
    EXPECT_TRUE(otherProcessWrites());
}

namespace {

// The text order before ideographs sorted by pinyin: code point order (letter case left out,
// the names below have none).
int codePointOrder(void*, int na, const void* a, int nb, const void* b)
{
    const int c = std::memcmp(a, b, std::size_t(std::min(na, nb)));
    return c != 0 ? c : na - nb;
}

// Rebuilds a file's indexes in code point order and writes its version, as a file made
// before the pinyin order holds them; of version 0 also without the rule that cuts the
// fraction off in whole-number columns.
void putInCodePointOrder(const QString& file, int version)
{
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &h), SQLITE_OK);
    sqlite3_create_collation(h, "TSQL_CI", SQLITE_UTF8, nullptr, codePointOrder);
    sqlite3_create_collation(h, "TSQL_DATE", SQLITE_UTF8, nullptr, codePointOrder);
    const QByteArray sql = "REINDEX TSQL_CI; PRAGMA user_version = " + QByteArray::number(version) +
                           (version == 0 ? "; DROP TRIGGER IF EXISTS fnrule_dept_dict_places_insert" : "");
    EXPECT_EQ(sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    sqlite3_close(h);
}

int userVersion(const QString& file)
{
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "PRAGMA user_version", -1, &st, nullptr);
    const int v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    sqlite3_close(h);
    return v;
}

}  // namespace

TEST(DataFiles, AFileOfAnEarlierVersionIsReindexedAndGivenItsRulesOnceWhenOpened)
{
    DataFolder folder(true);
    const QString file = folder.path() + QStringLiteral("/hiscomm.db");
    EXPECT_EQ(userVersion(file), 1);  // made in the present order
    const QString script = schemaScript(QStringLiteral("hiscomm"));
    const QString select = QStringLiteral("select dept_code from hiscomm..dept_dict order by dept_code");
    const Rows pinyin = {{"儿科"}, {"妇科"}, {"内科"}, {"外科"}, {"中医科"}};
    {
        Connection cn = folder.open();
        for (const char16_t* name : {u"内科", u"外科", u"儿科", u"中医科", u"妇科"})
            cn.execute(QStringLiteral("insert into hiscomm..dept_dict (dept_code, dept_name) values ('%1', '%1')")
                           .arg(QString::fromUtf16(name)));
        ASSERT_EQ(datatest::rows(cn.execute(select)), pinyin);
    }
    releaseIdleConnections(folder.path());
    // the file as one made before: the check finds the index out of order
    putInCodePointOrder(file, 0);
    QStringList problems = checkDatabase(folder.path(), QStringLiteral("hiscomm"), script);
    ASSERT_FALSE(problems.isEmpty());
    EXPECT_TRUE(problems.join(u'\n').contains(QStringLiteral("does not match its table (out of its collation's order")))
        << problems.join(u'\n').toStdString();
    // opened: rebuilt, the rules made current, and recorded
    {
        Connection cn = folder.open();
        EXPECT_EQ(datatest::rows(cn.execute(select)), pinyin);
        cn.execute(u"insert into hiscomm..dept_dict (dept_code, serial_no) values ('99', 2.5)");
        EXPECT_EQ(cn.execute(u"select serial_no from hiscomm..dept_dict where dept_code = '99'")->value(0).toString(), u"2");
        cn.execute(u"delete from hiscomm..dept_dict where dept_code = '99'");
    }
    releaseIdleConnections(folder.path());
    EXPECT_EQ(userVersion(file), 1);
    EXPECT_EQ(checkDatabase(folder.path(), QStringLiteral("hiscomm"), script), QStringList());
    // once: a file that records the present order is not rebuilt again
    putInCodePointOrder(file, 1);
    folder.open().close();
    releaseIdleConnections(folder.path());
    EXPECT_FALSE(checkDatabase(folder.path(), QStringLiteral("hiscomm"), script).isEmpty());
    // the schema tool rebuilds a file of the earlier order too
    putInCodePointOrder(file, 0);
    runScript(folder.path(), QStringLiteral("hiscomm"), QString());
    EXPECT_EQ(userVersion(file), 1);
    EXPECT_EQ(checkDatabase(folder.path(), QStringLiteral("hiscomm"), script), QStringList());
}

// Statements kept by shape (statementcache.h): which literals are lifted, the same answers as
// the text run alone (over the statements of the project's data tests), threads and processes
// sharing a folder, and schema changes.
#include "datafixture.h"

#include "platform/data/errors.h"
#include "platform/data/statementcache.h"

#include <QProcess>
#include <atomic>
#include <thread>

using namespace platform::data;
using datatest::DataFolder;

namespace {

// Everything a caller can see of a statement's answer, as text.
QString answerOf(Connection& cn, const QString& sql)
{
    QString out;
    try {
        qint64 affected = -1;
        const RecordsetPtr rs = cn.execute(sql, &affected);
        out += QStringLiteral("affected %1 rowcount %2\n").arg(affected).arg(cn.lastRowCount());
        if (!rs->isOpen())
            return out + QStringLiteral("closed\n");
        for (int i = 0; i < rs->fieldCount(); ++i) {
            const FieldInfo& f = rs->field(i);
            out += QStringLiteral("field %1 %2 %3 %4.%5.%6\n")
                       .arg(f.name)
                       .arg(int(f.type))
                       .arg(f.definedSize)
                       .arg(f.database, f.table, f.column);
        }
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            for (int i = 0; i < rs->fieldCount(); ++i) {
                const QVariant v = rs->value(i);
                out += QString::fromLatin1(v.typeName()) + u':' +
                       (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17) : v.toString()) + u'|';
            }
            out += u'\n';
        }
    } catch (const platform::automation::Error& e) {
        out += QStringLiteral("error %1 %2\n").arg(e.number()).arg(e.description());
    }
    return out;
}

struct ShapesOff {
    ShapesOff() { setStatementShapes(false); }
    ~ShapesOff() { setStatementShapes(true); }
};

}  // namespace

TEST(StatementShapes, LiftOnlyLiteralsThatCannotChangeTheRewrite)
{
    struct Case {
        const char16_t* text;
        const char16_t* shape;  // nullptr: the text takes no shape
        QVariantList values;
    };
    const Case cases[] = {
        {u"select * from t where a = 'x' and b=5", u"select * from t where a = @_1 and b=@_2", {u"x"_qs, 5LL}},
        {u"update t set a = 'it''s', b = N'中' where c <> 3", u"update t set a = @_1, b = @_2 where c <> @_3",
         {u"it's"_qs, u"中"_qs, 3LL}},
        {u"insert into t (a, b) values ('x', 2)", u"insert into t (a, b) values (@_1, @_2)", {u"x"_qs, 2LL}},
        {u"select * from t where a in ('p', 'q') or b not like 'z%'", u"select * from t where a in (@_1, @_2) or b not like @_3",
         {u"p"_qs, u"q"_qs, u"z%"_qs}},
        // top, select lists, operands of +, function arguments, signs, decimals, escapes,
        // ordinals and collations stay in the shape
        {u"select top 5 * from t where a = 'x' order by 1", u"select top 5 * from t where a = @_1 order by 1", {u"x"_qs}},
        {u"select 'lit' as x, a + 'x' from t where b = 'y' + c", u"select 'lit' as x, a + 'x' from t where b = 'y' + c", {}},
        {u"select convert(varchar(10), d, 120) from t where d > '2024-01-01'",
         u"select convert(varchar(10), d, 120) from t where d > @_1", {u"2024-01-01"_qs}},
        {u"select * from t where a = -5 or b = 1.5 or c = 99999999999999999999 or d = 1e3",
         u"select * from t where a = -5 or b = 1.5 or c = 99999999999999999999 or d = 1e3", {}},
        {u"select * from t where a like 'x!%' escape '!' or b = 'k' collate Chinese_PRC_CI_AS",
         u"select * from t where a like 'x!%' escape '!' or b = 'k' collate Chinese_PRC_CI_AS", {}},
        {u"select * from t where object_id('t') = 1 and right(a, 2) = 'ab'",
         u"select * from t where object_id('t') = @_1 and right(a, 2) = @_2", {1LL, u"ab"_qs}},
        // no shape: procedure calls, batches, variables, schema statements, unclosed literals
        {u"exec up_proc 'a', 1", nullptr, {}},
        {u"select 1; select 2", nullptr, {}},
        {u"select * from t where a = @a", nullptr, {}},
        {u"create table t (a int default 0)", nullptr, {}},
        {u"if exists (select 1 from t where a = 1) select 2", nullptr, {}},
    };
    for (const Case& c : cases) {
        const auto shape = detail::shapeOf(QStringView(c.text));
        if (!c.shape) {
            EXPECT_FALSE(shape.has_value()) << QString::fromUtf16(c.text).toStdString();
            continue;
        }
        ASSERT_TRUE(shape.has_value()) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(shape->text, QString::fromUtf16(c.shape));
        EXPECT_EQ(shape->values, c.values) << QString::fromUtf16(c.text).toStdString();
        // the literals put back give the text again
        EXPECT_EQ(detail::withLiterals(shape->text, shape->literals).remove(u'N'),
                  QString::fromUtf16(c.text).remove(u'N'));
    }
}

// A text read against the shape of another gives what reading it afresh gives, or nothing
// when it is not of that shape: other literals of the same kinds in the same places only.
TEST(StatementShapes, ATextReadAgainstAModelIsReadAsAfresh)
{
    struct Case {
        const char16_t* model;
        const char16_t* text;
        bool same;
    };
    const Case cases[] = {
        {u"select * from t where a = 'x' and b=5", u"select * from t where a = 'it''s -- no' and b=123", true},
        {u"select * from t where a = 'x' and b=5", u"select * from t where a = '' and b=0", true},
        {u"update t set a = 'x', b = N'中' where c <> 3", u"update t set a = 'y', b = N'文''字' where c <> 40", true},
        {u"insert into t (a, b) values ('x', 2)", u"insert into t (a, b) values ('a,b)', 77)", true},
        {u"select * from t where a in ('p', 'q')", u"select * from t where a in ('r', 's')", true},
        // another kind, another form or a literal the text keeps
        {u"select * from t where a = 'x' and b=5", u"select * from t where a = 5 and b='x'", false},
        {u"update t set a = 'x', b = N'中' where c <> 3", u"update t set a = 'y', b = '中' where c <> 3", false},
        {u"select * from t where a = 'x' and b=5", u"select * from t where a = 'x' and b=5.5", false},
        {u"select * from t where a = 'x' and b=5", u"select * from t where a = 'x' and b=5e3", false},
        {u"select * from t where a = 'x' and b=5", u"select * from t where a = 'x' and b=99999999999999999999", false},
        {u"select * from t where a = 'x' and b=5", u"select * from t where a = 'x' and b=", false},
        {u"select * from t where a = 'x' and b=5", u"select * from t where a = 'x and b=5", false},
        {u"select * from t where a = 'x' and b=5", u"select * from t where a = 'x' and b=5 or c = 1", false},
        {u"select * from t where a = 'x' and b=5", u"select * from t where a = 'x' and b=5; drop table t", false},
        {u"select * from t where a = 'x'", u"select * from t where a = 'x'' or ''1''=''1'", true},
        {u"select * from t where a = 'x'", u"select * from t where a = 'x' or '1'='1'", false},
        // differing before the first literal, or ending there
        {u"select * from t where a = 'x'", u"select * from u where a = 'x'", false},
        {u"select * from t where a = 'x'", u"select * from t where", false},
        {u"select * from t where a = 'x'", u"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        const auto model = detail::shapeOf(QStringView(c.model));
        ASSERT_TRUE(model.has_value());
        const auto read = detail::sameShapeAs(*model, QStringView(c.text));
        ASSERT_EQ(read.has_value(), c.same);
        if (!read)
            continue;
        const auto afresh = detail::shapeOf(QStringView(c.text));
        ASSERT_TRUE(afresh.has_value());
        EXPECT_EQ(read->text, afresh->text);
        EXPECT_EQ(read->values, afresh->values);
        EXPECT_EQ(read->literals, afresh->literals);
        ASSERT_EQ(read->marks.size(), afresh->marks.size());
        for (std::size_t i = 0; i < read->marks.size(); ++i) {
            EXPECT_EQ(read->marks[i].at, afresh->marks[i].at);
            EXPECT_EQ(read->marks[i].kind, afresh->marks[i].kind);
        }
    }
}

// Texts that begin as a kept shape does but are not of it give their own answers on a
// connection that runs that shape by its statement.
TEST(StatementShapes, TextsNearAKeptShapeGiveTheirOwnAnswers)
{
    DataFolder folder;
    Connection cn;
    cn.openFolder(folder.path());
    cn.execute(u"create table hiscomm..near_t (a varchar(10), b numeric(6,1))");
    cn.execute(u"insert into hiscomm..near_t values ('x', 5)");
    cn.execute(u"insert into hiscomm..near_t values ('x''y', 5.5)");
    cn.execute(u"insert into hiscomm..near_t values ('z', 50)");
    const QString model = QStringLiteral("select count(*) from hiscomm..near_t where a = 'x' and b = 5");
    for (int i = 0; i < 3; ++i)  // met, proved, run by its statement
        EXPECT_EQ(cn.execute(model)->value(0).toInt(), 1);
    struct Case {
        const char16_t* text;
        int count;
    };
    const Case cases[] = {
        {u"select count(*) from hiscomm..near_t where a = 'z' and b = 50", 1},
        {u"select count(*) from hiscomm..near_t where a = 'x''y' and b = 5.5", 1},
        {u"select count(*) from hiscomm..near_t where a = 'x''y' and b = 5", 0},
        {u"select count(*) from hiscomm..near_t where a = 'x' and b = 5 or a = 'z'", 2},
        {u"select count(*) from hiscomm..near_t where a = 'x' and b = 5e1", 0},
        {u"select count(*) from hiscomm..near_t where a = 'q' or 'x'='x' and b = 5", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cn.execute(QStringView(c.text))->value(0).toInt(), c.count) << QString::fromUtf16(c.text).toStdString();
}

// A shape's first run is its text's: nothing prepared or kept. From its second run it runs
// bound where it can, and as text where its columns would show a literal or where its rewrite
// would differ.
TEST(StatementShapes, AShapeIsProvedOnItsSecondRun)
{
    DataFolder folder(true);
    Connection cn = folder.open();
    cn.execute(u"insert into hiscomm..dept_dict (dept_code, dept_name, clinic_attr) values ('01', '内科', '0')");
    cn.execute(u"insert into hiscomm..dept_dict (dept_code, dept_name, clinic_attr) values ('02', '外科', '1')");
    struct Case {
        const char16_t* first;
        const char16_t* second;  // the same shape with other literals
        bool bound;
    };
    const Case cases[] = {
        {u"select dept_name from hiscomm..dept_dict where dept_code = '01'",
         u"select dept_name from hiscomm..dept_dict where dept_code = '02'", true},
        {u"select dept_name from hiscomm.dbo.dept_dict where clinic_attr in (0, 9)",
         u"select dept_name from hiscomm.dbo.dept_dict where clinic_attr in (1, 9)", true},
        // the column is named by its expression, literal and all: the text runs
        {u"select case when dept_code = '01' then 1 else 0 end from hiscomm..dept_dict",
         u"select case when dept_code = '02' then 1 else 0 end from hiscomm..dept_dict", false},
        // a derived table's expression column is named by its place outside, and a literal in
        // its where clause names no column: bound
        {u"select * from (select dept_code = '01' from hiscomm..dept_dict) d",
         u"select * from (select dept_code = '02' from hiscomm..dept_dict) d", true},
        {u"select d.* from (select dept_code, dept_name from hiscomm..dept_dict where clinic_attr = 0) d",
         u"select d.* from (select dept_code, dept_name from hiscomm..dept_dict where clinic_attr = 1) d", true},
        // a column typed by its values (a number here, a text there): each run types its own
        {u"select coalesce(max(dept_name), 0) as v from hiscomm..dept_dict where dept_code = '09'",
         u"select coalesce(max(dept_name), 0) as v from hiscomm..dept_dict where dept_code = '01'", true},
    };
    for (const Case& c : cases) {
        const std::string shown = QString::fromUtf16(c.first).toStdString();
        const ShapeStatistics before = shapeStatistics();
        const QString first = answerOf(cn, QString::fromUtf16(c.first));
        const ShapeStatistics afterFirst = shapeStatistics();
        EXPECT_EQ(afterFirst.prepared, before.prepared) << shown;
        EXPECT_EQ(afterFirst.asText - before.asText, 1u) << shown;
        const QString second = answerOf(cn, QString::fromUtf16(c.second));
        const ShapeStatistics afterSecond = shapeStatistics();
        EXPECT_EQ(afterSecond.prepared - before.prepared, c.bound ? 1u : 0u) << shown;
        EXPECT_EQ(afterSecond.reused, before.reused) << shown;
        const QString third = answerOf(cn, QString::fromUtf16(c.first));
        EXPECT_EQ(shapeStatistics().reused - before.reused, 1u) << shown;
        ShapesOff off;
        EXPECT_EQ(first, answerOf(cn, QString::fromUtf16(c.first)));
        EXPECT_EQ(second, answerOf(cn, QString::fromUtf16(c.second)));
        EXPECT_EQ(third, first);
    }
}

// Statements run once each (a select list of their own) do not push out the shapes that
// repeat: after a burst of more than the cache holds, a shape run twice before is still there.
TEST(StatementShapes, StatementsRunOnceKeepTheRepeatingShapes)
{
    DataFolder folder(true);
    Connection cn = folder.open();
    cn.execute(u"insert into hiscomm..dept_dict (dept_code, dept_name, clinic_attr) values ('01', '内科', '0')");
    const auto repeating = [&](const char* code) {
        return cn.execute(QStringLiteral("select dept_name from hiscomm..dept_dict where dept_code = '%1'")
                              .arg(QLatin1StringView(code)));
    };
    repeating("01");
    repeating("02");
    for (int i = 0; i < int(detail::ShapeCache::kShapes) * 2; ++i)
        EXPECT_EQ(datatest::rows(cn.execute(
                      QStringLiteral("select %1 as n, dept_name from hiscomm..dept_dict where dept_code = '01'").arg(i))),
                  datatest::Rows({{QString::number(i), QStringLiteral("内科")}}));
    const ShapeStatistics before = shapeStatistics();
    EXPECT_EQ(datatest::rows(repeating("01")), datatest::Rows({{QStringLiteral("内科")}}));
    const ShapeStatistics after = shapeStatistics();
    EXPECT_EQ(after.prepared - before.prepared, 0u);
    EXPECT_EQ(after.reused - before.reused, 1u);
}

// Every statement the project's data tests run, replayed in their order on two folders in
// step, one with shapes and one without: the same answers, byte for byte.
TEST(StatementShapes, TheDataTestsStatementsGiveTheSameAnswersBothWays)
{
    QTemporaryDir logs;
    std::vector<QStringList> tests;  // per test: its statements
    std::vector<QString> names;
    for (const auto& [program, filter] :
         {std::pair{QStringLiteral(DATA_TEST_ENGINE), QStringLiteral("WrittenStatements.*:DataEngine.*")},
          std::pair{QStringLiteral(DATA_TEST_COLUMNS), QStringLiteral("*")},
          std::pair{QStringLiteral(DATA_TEST_RECORDSET), QStringLiteral("*")}}) {
        const QString log = logs.filePath(QFileInfo(program).fileName());
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FENNROW_RECORD_STATEMENTS"), log);
        child.setProcessEnvironment(env);
        child.start(program, {QStringLiteral("--gtest_filter=") + filter});
        ASSERT_TRUE(child.waitForFinished(240000));
        const QString text = datatest::readText(log);
        ASSERT_FALSE(text.isEmpty()) << program.toStdString();
        for (const QString& record : text.split(QChar(0x1e), Qt::SkipEmptyParts)) {
            if (record.startsWith(QChar(0x1d))) {
                names.push_back(record.mid(1));
                tests.emplace_back();
            } else if (!tests.empty()) {
                tests.back() << record;
            }
        }
    }
    ASSERT_GT(tests.size(), 20u);
    qsizetype statements = 0;
    const ShapeStatistics before = shapeStatistics();
    for (std::size_t t = 0; t < tests.size(); ++t) {
        DataFolder plainFolder(true), shapedFolder(true);
        Connection plain = plainFolder.open();
        Connection shaped = shapedFolder.open();
        for (const QString& sql : tests[t]) {
            // the time-out test's endless statement
            if (sql.contains(QStringLiteral("with recursive"), Qt::CaseInsensitive))
                continue;
            QString expected;
            {
                ShapesOff off;
                expected = answerOf(plain, sql);
            }
            QString got = answerOf(shaped, sql);
            // the clock moves between the two
            if (sql.contains(QStringLiteral("getdate"), Qt::CaseInsensitive))
                continue;
            // messages name the folder
            got.replace(shapedFolder.path(), plainFolder.path());
            EXPECT_EQ(got.toStdString(), expected.toStdString()) << names[t].toStdString() << ": " << sql.toStdString();
            ++statements;
        }
    }
    const ShapeStatistics after = shapeStatistics();
    EXPECT_GT(statements, 300);
    // most of them ran by shape
    EXPECT_GT(after.prepared + after.reused - before.prepared - before.reused, quint64(statements / 4));
}

// Eight threads and a second process reading one folder by shape, while this process changes
// a table: every answer as the text gives it, and no shape prepared twice for one connection.
TEST(StatementShapes, EightThreadsAndTwoProcessesGetTheTextsAnswers)
{
    DataFolder folder(true);
    {
        Connection cn = folder.open();
        cn.beginTransaction();
        for (int i = 0; i < 200; ++i)
            cn.execute(QStringLiteral("insert into medrec..patient_master (patient_id, name, sex) values ('S%1', '病人%1', '%2')")
                           .arg(i, 3, 10, QChar(u'0'))
                           .arg(i % 2 ? QStringLiteral("男") : QStringLiteral("女")));
        cn.commitTransaction();
    }
    const auto query = [](int i) {
        return QStringLiteral("select patient_id, name from medrec.dbo.patient_master where patient_id = 'S%1' or "
                              "(sex = '%2' and patient_id in ('S%3', 'S999'))")
            .arg(i % 200, 3, 10, QChar(u'0'))
            .arg(i % 3 ? QStringLiteral("男") : QStringLiteral("女"))
            .arg((i * 7) % 200, 3, 10, QChar(u'0'));
    };
    std::vector<QString> expected(50);
    {
        ShapesOff off;
        Connection cn = folder.open();
        for (int i = 0; i < 50; ++i)
            expected[std::size_t(i)] = answerOf(cn, query(i));
    }
    releaseIdleConnections(folder.path());
    QProcess other;
    other.start(QStringLiteral(DATA_TESTCHILD), {QStringLiteral("shapes"), folder.path(), QStringLiteral("300")});
    ASSERT_TRUE(other.waitForStarted());
    const ShapeStatistics before = shapeStatistics();
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 40; ++round) {
                Connection cn = folder.open();
                for (int i = t; i < 50; i += 7)
                    if (answerOf(cn, query(i)) != expected[std::size_t(i)])
                        ++wrong;
            }
        });
    for (std::thread& t : threads)
        t.join();
    ASSERT_TRUE(other.waitForFinished(120000));
    EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(other.readAllStandardOutput()).trimmed(), QStringLiteral("same 300"));
    EXPECT_EQ(wrong.load(), 0);
    const ShapeStatistics after = shapeStatistics();
    // one shape: prepared at most once per pooled connection (eight threads hold eight at most)
    EXPECT_GE(after.prepared - before.prepared, 1u);
    EXPECT_LE(after.prepared - before.prepared, 8u);
    EXPECT_GE(after.reused - before.reused, 8u * 40 * 7 - 8);
}

// A schema change through any connection of the process empties the shapes of the folder; one
// made by another process is met by SQLite preparing again, and the rows show the new columns.
TEST(StatementShapes, SchemaChangesAreSeenByKeptShapes)
{
    DataFolder folder(true);
    Connection cn = folder.open();
    cn.execute(u"create table hiscomm..shape_t (k varchar(10), v int)");
    cn.execute(u"insert into hiscomm..shape_t values ('a', 1)");
    const QString select = QStringLiteral("select * from hiscomm..shape_t where k = 'a'");
    EXPECT_EQ(cn.execute(select)->fieldCount(), 2);
    EXPECT_EQ(cn.execute(select)->fieldCount(), 2);

    ShapeStatistics before = shapeStatistics();
    Connection other = folder.open();  // another connection of this process
    other.execute(u"alter table hiscomm..shape_t add w varchar(5) default 'x'");
    RecordsetPtr rs = cn.execute(select);
    EXPECT_EQ(rs->fieldCount(), 3);
    EXPECT_EQ(shapeStatistics().prepared - before.prepared, 1u);  // prepared afresh

    QProcess child;
    child.start(QStringLiteral(DATA_TESTCHILD), {QStringLiteral("exec"), folder.path(),
                                                 QStringLiteral("alter table hiscomm..shape_t add z int")});
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    rs = cn.execute(select);
    ASSERT_EQ(rs->fieldCount(), 4);
    EXPECT_EQ(rs->field(3).name, QStringLiteral("z"));
    EXPECT_EQ(rs->fieldIndex(QStringLiteral("Z")), 3);
    // dropped and made again with other columns
    other.execute(u"drop table hiscomm..shape_t");
    EXPECT_EQ(datatest::errorOf([&] { cn.execute(select); }), code::StatementFailed);
    other.execute(u"create table hiscomm..shape_t (k varchar(10))");
    other.execute(u"insert into hiscomm..shape_t values ('a')");
    rs = cn.execute(select);
    EXPECT_EQ(rs->fieldCount(), 1);
    EXPECT_EQ(datatest::rows(rs), datatest::Rows({{QStringLiteral("a")}}));
}

// A `create table if not exists` of a table that is there (the sequence procedures run one
// for every number) changes no schema: the kept shapes stay. One that makes its table, or
// that meets its table dropped since it was prepared, empties them and the new table gets the
// column rules.
TEST(StatementShapes, MakingATableThatIsThereKeepsTheShapes)
{
    DataFolder folder(true);
    Connection cn = folder.open();
    Connection other = folder.open();
    const QString makeKept = QStringLiteral("create table if not exists hiscomm.keep_t (k varchar(3))");
    cn.executeBound(makeKept);
    cn.execute(u"insert into hiscomm..keep_t values ('a')");
    // each connection's statement meets the table once (prepared again: it was made since)
    cn.executeBound(makeKept);
    other.executeBound(makeKept);
    const QString select = QStringLiteral("select count(*) from hiscomm..keep_t where k = 'a'");
    // the shapes a body leaves prepared on a connection: 0 when they were kept
    const auto preparedOn = [&](Connection& on, auto&& body) {
        on.execute(select);
        on.execute(select);  // prepared by its second run
        body();
        const ShapeStatistics before = shapeStatistics();
        on.execute(select);
        return shapeStatistics().prepared - before.prepared;
    };
    const auto refusesLongText = [&](const QString& table) {
        return datatest::errorOf(
            [&] { cn.execute(QStringLiteral("insert into hiscomm..%1 values ('abcd')").arg(table)); });
    };
    // there: nothing changes
    EXPECT_EQ(preparedOn(cn, [&] { cn.executeBound(makeKept); }), 0u);
    EXPECT_EQ(preparedOn(cn, [&] { other.executeBound(makeKept); }), 0u);
    EXPECT_EQ(datatest::rows(cn.execute(select)), datatest::Rows({{QStringLiteral("1")}}));
    EXPECT_EQ(refusesLongText(QStringLiteral("keep_t")), code::Truncated);
    // made
    EXPECT_EQ(preparedOn(cn, [&] { cn.executeBound(u"create table if not exists hiscomm.keep_new (k varchar(3))"); }),
              1u);
    EXPECT_EQ(refusesLongText(QStringLiteral("keep_new")), code::Truncated);
    // dropped by another connection after the statement was prepared: SQLite prepares it again
    // and it makes the table, which empties the shapes of the other connections too
    other.execute(u"drop table hiscomm..keep_t");
    const QString otherSelect = QStringLiteral("select count(*) from hiscomm..keep_new where k = 'a'");
    other.execute(otherSelect);
    const ShapeStatistics beforeRemade = shapeStatistics();
    cn.executeBound(makeKept);
    cn.execute(u"insert into hiscomm..keep_t values ('a')");
    other.execute(otherSelect);
    EXPECT_EQ(shapeStatistics().prepared - beforeRemade.prepared, 2u);  // the insert's and the other's select
    EXPECT_EQ(refusesLongText(QStringLiteral("keep_t")), code::Truncated);
    // and by another process
    QProcess child;
    child.start(QStringLiteral(DATA_TESTCHILD),
                {QStringLiteral("exec"), folder.path(), QStringLiteral("drop table hiscomm..keep_t")});
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    cn.executeBound(makeKept);
    EXPECT_EQ(refusesLongText(QStringLiteral("keep_t")), code::Truncated);
    EXPECT_EQ(datatest::rows(cn.execute(select)), datatest::Rows({{QStringLiteral("0")}}));
}

// The text road too: a connection whose schema is older than another connection's change
// (here another process's) gives the columns the table has now.
TEST(StatementShapes, TextsReadTheColumnsTheTableHasNow)
{
    ShapesOff off;
    DataFolder folder(true);
    Connection cn = folder.open();
    cn.execute(u"create table hiscomm..cols_t (k varchar(10))");
    cn.execute(u"insert into hiscomm..cols_t values ('a')");
    EXPECT_EQ(cn.execute(u"select * from hiscomm..cols_t")->fieldCount(), 1);
    Connection other = folder.open();
    other.execute(u"alter table hiscomm..cols_t add v int");
    EXPECT_EQ(cn.execute(u"select * from hiscomm..cols_t")->fieldCount(), 2);
    QProcess child;
    child.start(QStringLiteral(DATA_TESTCHILD),
                {QStringLiteral("exec"), folder.path(), QStringLiteral("alter table hiscomm..cols_t add w int")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const RecordsetPtr rs = cn.execute(u"select * from hiscomm..cols_t");
    ASSERT_EQ(rs->fieldCount(), 3);
    EXPECT_EQ(rs->field(2).name, QStringLiteral("w"));
    EXPECT_EQ(datatest::rows(rs), datatest::Rows({{QStringLiteral("a"), QStringLiteral("<null>"), QStringLiteral("<null>")}}));
}

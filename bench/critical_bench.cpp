// The critical-value check as the poll runs it: the examination check over a year of 500,000
// report rows (through the SQL gateway) and the laboratory statement over 300,000 results of
// the laboratory database beside the data folder, each against the same engine SQL stepped
// bare on a sqlite3 handle of the same files (goals: at most 1.5 times bare, and under 20 ms
// for the examination check and 50 ms for the laboratory statement).
#include "bench/benchutil.h"
#include "platform/data/connection.h"
#include "platform/data/dialect/dialect.h"
#include "platform/data/recordset.h"
#include "platform/testing/datafolder.h"
#include "workstation/core/globals.h"
#include "workstation/statistics/criticalvalues.h"

#include <QDate>
#include <QFile>
#include <sqlite3.h>

#include <cstdio>
#include <map>

namespace {

// Both counts are spread over 365 days by i % 365, so today gets the rows with i = 0, 365, 730 and
// so on: 1,370 reports and 822 results.
constexpr int kReports = 500000;
constexpr int kResults = 300000;
constexpr int kDepartments = 30;

// Two digits after "01", wrapping at 30: dept(0) is 0101, dept(29) is 0130 and dept(30) is 0101
// again.
QString dept(int i) { return QStringLiteral("01%1").arg(i % kDepartments + 1, 2, 10, QChar(u'0')); }

// Runs a script of one or more statements. SQLite stops at the first that fails; the message is
// printed and the caller goes on. Freeing a null message does nothing.
void exec(sqlite3* db, const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
        std::fprintf(stderr, "fill: %s\n", error ? error : "?");
    sqlite3_free(error);
}

// Every entry names lab_db, as an unqualified new table would land in the in-memory main database.
// For an index SQLite wants the database before the index name and looks for the table in that
// same database. Column names match whatever their case, so test_date finds Test_Date.
const char* const kLabTables[] = {
    "create table if not exists lab_db.UT_Check_Result (Test_Date text, YBH text, Item_Code text, Test_Value text,"
    " Test_Value2 text, Text_range text, Text_Danwei text, Text_Note text, Code_Standart text, Out_Order int)",
    "create table if not exists lab_db.UT_DICT_Items (Item_Code text, item_name text)",
    "create table if not exists lab_db.UT_System_config_info (Kind text, String_1 text, String_2 text,"
    " String_3 text, Number_1 real, Number_2 real)",
    "create table if not exists lab_db.UT_Check_Patient (ybh text, Date_test text, Patient_Code text, Name text,"
    " sex int, age int, age_flag text, kind text, clinic_zd text, Patient_Kind int, date_report text,"
    " require_doctor text, require_bm text, require_bq text, bed_no text, reporter text, checker text,"
    " remark_info text)",
    "create table if not exists lab_db.ut_system_message (date_send text, ybh text, flag_level text, reader text,"
    " read_time text, read_jsj text)",
    "create table if not exists lab_db.ut_check_result_again (test_date text, ybh text, item_code text,"
    " again_times int, test_value text, test_value2 text)",
    "create table if not exists lab_db.ut_check_result_other (test_date text, ybh text, item_code text,"
    " value2 text, rq text, value4 text, value5 text)",
    "create index if not exists lab_db.result_day on UT_Check_Result (test_date, ybh)",
    "create index if not exists lab_db.patient_sample on UT_Check_Patient (ybh, date_test)",
    "create index if not exists lab_db.message_sample on ut_system_message (ybh, date_send)",
    "create index if not exists lab_db.again_item on ut_check_result_again (test_date, ybh, item_code)",
    "create index if not exists lab_db.other_item on ut_check_result_other (test_date, ybh, item_code)",
};

// A year of reports and results ending today; about one in twenty values is critical.
void fill(const QString& folder)
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_enable_load_extension(db, 1);
    sqlite3_load_extension(db, FNSQL_PATH, nullptr, nullptr);
    // The exam tables are not created here, so the folder must already hold them; lab_db.db is
    // created by SQLite if it is not there.
    exec(db, QStringLiteral("attach database '%1/exam.db' as exam; attach database '%1/lab_db.db' as lab_db;").arg(folder));
    for (const char* ddl : kLabTables)
        exec(db, QString::fromLatin1(ddl));
    // One transaction for the whole load: without it each of the 1.9 million or so inserts would
    // be committed on its own.
    exec(db, QStringLiteral("begin"));
    const QDate today = QDate::currentDate();
    sqlite3_stmt* ap = nullptr;
    sqlite3_stmt* rp = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into exam.exam_appoints (exam_no, name, perform_flag, patient_source, req_dept,"
                       " perform_date) values (?, ?, ?, '门诊', ?, ?)",
                       -1, &ap, nullptr);
    sqlite3_prepare_v2(db, "insert into exam.exam_report (exam_no, item_no, result_date, cyrname) values (?, '1', ?, ?)",
                       -1, &rp, nullptr);
    for (int i = 0; i < kReports; ++i) {
        const QByteArray no = QByteArray::number(1000000 + i);
        // Day and hour both come from i: 367 gives two days ago (367 % 365) at 15:00:00 (8 + 367 %
        // 10). Hours run from 08 to 17.
        const QByteArray when = (today.addDays(-(i % 365)).toString(QStringLiteral("yyyy-MM-dd")) +
                                 QStringLiteral(" %1:00:00").arg(8 + i % 10, 2, 10, QChar(u'0')))
                                    .toUtf8();
        // i / 365 moves on one department per full round of days, so today's rows pass through all
        // 30. With dept(i), today's values of i, the multiples of 365, would hit just six of them.
        const QByteArray d = dept(i / 365).toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, as the QByteArrays end with the pass.
        // Literals live on and can be bound as SQLITE_STATIC.
        sqlite3_bind_text(ap, 1, no.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ap, 2, "病人", -1, SQLITE_STATIC);
        // For today's rows i is 365 * k, which 20 divides when k is a multiple of 4, so one in
        // four of them gets the flag, not one in twenty. For dept(0), where k is a multiple of 30,
        // that leaves k = 0, 60 and so on up to 1320: 23 rows.
        sqlite3_bind_text(ap, 3, i % 20 == 0 ? "1" : "0", -1, SQLITE_STATIC);
        sqlite3_bind_text(ap, 4, d.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ap, 5, when.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(ap);
        sqlite3_reset(ap);
        sqlite3_bind_text(rp, 1, no.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(rp, 2, when.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_null(rp, 3);
        sqlite3_step(rp);
        sqlite3_reset(rp);
    }
    sqlite3_finalize(ap);
    sqlite3_finalize(rp);
    // The K row carries 6.5 and 9.9; of the values written below, 7.1 lies between them and 4.2
    // under them.
    exec(db, QStringLiteral("insert into lab_db.UT_DICT_Items values ('K', '血钾'), ('GLU', '血糖');"
                            "insert into lab_db.UT_System_config_info values ('comm_result_warn', 'MZ', 'K', '', 6.5, 9.9),"
                            " ('comm_result_warn', 'MZ', 'GLU', '', 20, 50)"));
    sqlite3_stmt* cr = nullptr;
    sqlite3_stmt* pt = nullptr;
    sqlite3_stmt* ms = nullptr;
    sqlite3_prepare_v2(db, "insert into lab_db.UT_Check_Result (Test_Date, YBH, Item_Code, Test_Value) values (?, ?, ?, ?)",
                       -1, &cr, nullptr);
    sqlite3_prepare_v2(db,
                       "insert into lab_db.UT_Check_Patient (ybh, Date_test, Patient_Code, Name, sex, age, age_flag,"
                       " kind, Patient_Kind, require_bm) values (?, ?, 'P', '病人', 1, 40, '岁', '门诊', 1, ?)",
                       -1, &pt, nullptr);
    sqlite3_prepare_v2(db, "insert into lab_db.ut_system_message (date_send, ybh, flag_level) values (?, ?, ?)", -1,
                       &ms, nullptr);
    for (int i = 0; i < kResults; ++i) {
        // Sample number and date are the same in the three tables, so a result can be matched with
        // its patient and its message.
        const QByteArray ybh = "MZ" + QByteArray::number(100000 + i);
        const QByteArray when = (today.addDays(-(i % 365)).toString(QStringLiteral("yyyy-MM-dd")) +
                                 QStringLiteral(" 09:00:00"))
                                    .toUtf8();
        // Decides the value and the flag_level of the message together, so the two agree. By the
        // same count as for the reports, today holds 14 such results for dept(0).
        const bool critical = i % 20 == 0;
        const QByteArray value = critical ? "7.1" : "4.2";
        const QByteArray d = dept(i / 365).toUtf8();
        sqlite3_bind_text(cr, 1, when.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(cr, 2, ybh.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(cr, 3, "K", -1, SQLITE_STATIC);
        sqlite3_bind_text(cr, 4, value.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(cr);
        sqlite3_reset(cr);
        // The order differs by statement: the patient insert takes ybh first and then the date,
        // the other two take the date first.
        sqlite3_bind_text(pt, 1, ybh.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(pt, 2, when.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(pt, 3, d.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(pt);
        sqlite3_reset(pt);
        sqlite3_bind_text(ms, 1, when.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ms, 2, ybh.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ms, 3, critical ? "2" : "1", -1, SQLITE_STATIC);
        sqlite3_step(ms);
        sqlite3_reset(ms);
    }
    sqlite3_finalize(cr);
    sqlite3_finalize(pt);
    sqlite3_finalize(ms);
    // Closing without the commit would roll the whole load back.
    exec(db, QStringLiteral("commit"));
    sqlite3_close(db);
}

// The engine SQL stepped bare, every row read: prepared once, planned once and read through a
// memory map, as the embedded store runs it.
class Bare {
public:
    explicit Bare(const QString& folder)
    {
        sqlite3_open(":memory:", &db_);
        // Under this setting SQLite plans from the SQL text and the schema, not from bound values.
        // It is set before the first statement is compiled.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_QPSG, 1, nullptr);
        sqlite3_enable_load_extension(db_, 1);
        char* error = nullptr;
        if (sqlite3_load_extension(db_, FNSQL_PATH, nullptr, &error) != SQLITE_OK)
            std::fprintf(stderr, "fnsql: %s\n", error ? error : "?");
        sqlite3_free(error);
        QStringList names = platform::data::dialect::knownDatabases();
        names << QStringLiteral("lab_db");
        for (const QString& name : names)
            exec(db_, QStringLiteral("attach database '%1/%2.db' as %2; pragma %2.mmap_size=%3")
                          .arg(folder, name)
                          .arg(benchutil::kMappedBytes));
    }
    // Statements go first: sqlite3_close refuses to close a connection that still has some.
    ~Bare()
    {
        for (auto& [sql, st] : kept_)
            sqlite3_finalize(st);
        sqlite3_close(db_);
    }
    // Returns the number of rows, or -1 if the SQL does not compile; a failed text is not kept, so
    // the next call tries it again.
    int run(const QString& sql)
    {
        auto at = kept_.find(sql);
        if (at == kept_.end()) {
            const QByteArray text = sql.toUtf8();
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v3(db_, text.constData(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
                std::fprintf(stderr, "bare: %s\n", sqlite3_errmsg(db_));
                return -1;
            }
            at = kept_.emplace(sql, st).first;
        }
        sqlite3_stmt* st = at->second;
        int rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                benchmark::DoNotOptimize(sqlite3_column_text(st, i));
        }
        // Ends the read and rewinds the statement, so that the next call starts at the first row
        // and no read lock stays on the files.
        sqlite3_reset(st);
        return rows;
    }

private:
    sqlite3* db_ = nullptr;
    std::map<QString, sqlite3_stmt*> kept_;
};

// Both times are in seconds, limitMs in milliseconds: 0.012 against 0.010 is 1.2 times bare and
// prints as 12.00 ms.
void report(const char* what, double measured, double bare, double limitMs)
{
    benchutil::reportRatio(what, measured, bare, 1.5);
    std::printf("%s: %.2f ms (goal < %.0f ms) %s\n", what, measured * 1e3, limitMs,
                benchutil::verdict(measured * 1e3 < limitMs));
}

}  // namespace

int main(int argc, char** argv)
{
    benchutil::Workstation ws(argc, argv);
    const QString folder = platform::testing::makeDataFolder(true);
    std::printf("filling %d reports and %d results...\n", kReports, kResults);
    fill(folder);
    platform::data::setDefaultDataFolder(folder);
    ModWjz::RegisterCriticalValueModule();
    glbPublic::gUserName = QStringLiteral("王医生");
    glbPublic::gUserDeptCode = dept(0);
    // With the laboratory switch off, the check is timed for the examination side; the laboratory
    // statement has its own measurement below.
    glbPublic::gExamCriticalOn = true;
    glbPublic::gLabCriticalOn = false;
    Bare bare(folder);
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString start = day + QStringLiteral(" 00:00:00"), end = day + QStringLiteral(" 23:59:59");

    // The same department as gUserDeptCode above, so that the bare statement asks what the check
    // asks.
    const QString exam = ModWjz::ExamCriticalStatement(start, end, dept(0));
    const QString examBare = platform::data::dialect::rewrite(exam);
    // This run also compiles and keeps the statement, so the timed runs do not pay for that.
    std::printf("exam rows today: %d\n", bare.run(examBare));
    const auto check = [] {
        ModWjz::gCriticalAlertText.clear();
        benchmark::DoNotOptimize(ModWjz::HasCriticalValues());
    };
    // The times come back in the order of the bodies: 0 is the check, 1 the bare run.
    const auto exams = benchutil::interleaved({check, [&] { bare.run(examBare); }});
    report("exam check, 500,000 reports", exams[0], exams[1], 20);
    {
        // Once more with the examination indexes made here (as on a data folder made before the
        // schema had them, when its script runs again).
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(folder + QStringLiteral("/exam.db")).constData(), &db);
        sqlite3_enable_load_extension(db, 1);
        sqlite3_load_extension(db, FNSQL_PATH, nullptr, nullptr);
        exec(db, QStringLiteral("create index if not exists exam_report_result on exam_report (result_date);"
                                "create index if not exists exam_appoints_perform on exam_appoints (perform_date);"));
        sqlite3_close(db);
        // The check has to meet the new indexes on a fresh connection, and the new Bare likewise
        // compiles its statement after they exist.
        platform::data::releaseIdleConnections();
        Bare indexed(folder);
        const auto t = benchutil::interleaved({check, [&] { indexed.run(examBare); }});
        report("exam check, indexed on result_date", t[0], t[1], 20);
    }

    platform::data::Connection lab;
    lab.openFolder(folder);  // the folder's lab_db.db is attached by the embedded road
    const QString labSql = ModWjz::LabCriticalStatement(start, end, dept(0));
    const QString labBare = platform::data::dialect::rewrite(labSql);
    std::printf("lab rows today: %d\n", bare.run(labBare));
    // The connection is opened once outside the timing, so each pass covers executing the
    // statement and walking its rows.
    const auto labs = benchutil::interleaved({[&] {
                                                  auto rs = lab.execute(labSql);
                                                  for (; !rs->eof(); rs->moveNext())
                                                      benchmark::DoNotOptimize(rs->text(u"Name"));
                                              },
                                              [&] { bare.run(labBare); }});
    report("lab statement, 300,000 results", labs[0], labs[1], 50);
    benchutil::printFirstMessage(ws.session);
    return 0;
}

// The statistics' queries on one year of data (1,000,000 charge lines on 250,000 receipts,
// 1,000,000 prescription lines on 250,000 prescriptions; 30 departments, 300 doctors, 12
// classes), each run as its window runs it (the T-SQL statement or the procedure call through
// a Connection, the result read from its Recordset) against the same engine SQL stepped bare on
// a sqlite3 handle of the same files with the engine's collations (goal each: at most 1.5 times
// bare and under 1 s), with the query plans; and the fee totals window's fill and totals of a
// year's result (goal: under 200 ms).
//
// An argument runs only the figures whose description contains it ("receipt").
// The data folder is made once and kept in /tmp/fennrow-statbench, by kDataVersion (raise it
// when the data made here change) and the schema scripts' hash.
#include "bench/benchutil.h"
#include "platform/data/connection.h"
#include "platform/data/dialect/dialect.h"
#include "platform/data/recordset.h"
#include "platform/testing/datafolder.h"
#include "workstation/core/caches.h"
#include "workstation/core/globals.h"
#include "workstation/statistics/frmreceiptquery.h"
#include "workstation/statistics/frmtotaldeptdoctor.h"
#include "workstation/statistics/frmtotaldeptdoctordetail.h"
#include "workstation/statistics/frmtotalwork.h"
#include "workstation/statistics/statprocedures.h"

#include "platform/desktop/datepicker.h"
#include "platform/desktop/grid.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>

namespace {

// Times each statistics query on two roads over the same database files and prints the medians,
// their ratio and the query plan. dataFolder() has Filler write a reproducible year of data, or
// reuses the kept copy, and makes that folder the default for the connections that runWindowText()
// opens, while Bare attaches the same files to a raw handle. main() sets the signed-in doctor in
// glbPublic before it builds the Query list, because the windows' statements are built from those
// globals. measure() then runs each Query by turns on both roads. The fee totals part at the end
// takes the first two queries by their position.
constexpr int kDataVersion = 1;
// These counts shape the kept data but are not part of the schema hash, so a change to them takes
// effect only with a raised kDataVersion.
constexpr int kReceipts = 250000;
constexpr int kLinesPerReceipt = 4;
constexpr int kPrescriptions = 250000;
constexpr int kLinesPerPrescription = 4;
constexpr int kDepartments = 30;
// 300 is also the limit of doctorName(): 30 surnames times 10 given names. A larger count would
// index past the end of kGiven.
constexpr int kDoctors = 300;
constexpr int kClasses = 12;

const char16_t* const kDeptNames[kDepartments] = {
    u"内科",     u"外科",   u"儿科",     u"中医科",   u"眼科",     u"耳鼻喉科", u"口腔科", u"皮肤科",
    u"妇科",     u"产科",   u"骨科",     u"神经内科", u"神经外科", u"心内科",   u"呼吸科", u"消化科",
    u"肾内科",   u"内分泌科", u"血液科", u"肿瘤科",   u"感染科",   u"急诊科",   u"康复科", u"麻醉科",
    u"泌尿外科", u"胸外科", u"普外科",   u"心理科",   u"营养科",   u"老年科"};
const char16_t kSurnames[] = u"王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹";
const char16_t kGiven[] = u"伟芳娜敏静丽强磊军洋";
// One letter for each of the kClasses classes; the fill draws an index below kClasses into this
// string, so the two must keep the same length.
const char kClassCodes[] = "ABCDEFGHIJKL";
// The six letters match the fixed % 6 in fillPrescriptions().
const char kItemClasses[] = "ABCDIZ";

// Departments 0 to 3 get 0101 to 0104; from 4 on the number restarts under 02, so 4 gives 0201 and
// 29 gives 0226.
QString deptCode(int d)
{
    return d < 4 ? QStringLiteral("010%1").arg(d + 1) : QStringLiteral("02%1").arg(d - 3, 2, 10, QChar(u'0'));
}
// The index picks the surname by its remainder and the given name by its quotient, so 0 to 299
// give 300 different names. Index 7 is 赵伟医生 and 37 is 赵芳医生.
QString doctorName(int i)
{
    return QString(QChar(kSurnames[i % 30])) + QChar(kGiven[i / 30]) + QStringLiteral("医生");
}
// Spreads the doctors evenly, ten to a department: doctors 7, 37, 67 and so on belong to
// department 7. The fill and the signed-in doctor in main() both rely on this mapping.
int deptOfDoctor(int doctor) { return doctor % kDepartments; }

// The data: receipts in number order through the year, each with its lines of one doctor.
class Filler {
public:
    // The main database is an empty one in memory; the real files are attached under their own
    // names, which the statements use as prefixes. Errors here are printed and construction goes
    // on.
    explicit Filler(const QString& folder)
    {
        sqlite3_open(":memory:", &db_);
        // planned once and read through a memory map, as the embedded store runs them
        sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_QPSG, 1, nullptr);
        // SQLite refuses to load extensions on a new handle until this is switched on, so it has
        // to come before the load.
        sqlite3_enable_load_extension(db_, 1);
        char* error = nullptr;
        if (sqlite3_load_extension(db_, FNSQL_PATH, nullptr, &error) != SQLITE_OK)
            std::fprintf(stderr, "fnsql: %s\n", error ? error : "?");
        sqlite3_free(error);
        for (const char* name : {"hiscomm", "outpbill", "outpdoctor"})
            exec(QStringLiteral("attach database '%1/%2.db' as %2").arg(folder, QLatin1String(name)).toUtf8());
        // The journal mode cannot be changed inside a transaction, so this runs before fill()
        // begins one. With the journal off there is no rollback; a fill that dies midway leaves no
        // .complete mark, and dataFolder() starts again.
        exec("pragma outpbill.journal_mode=off; pragma outpdoctor.journal_mode=off; pragma hiscomm.journal_mode=off; "
             "pragma synchronous=off");
    }
    ~Filler() { sqlite3_close(db_); }

    void exec(const QByteArray& sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK)
            std::fprintf(stderr, "fill: %s\n", error ? error : "?");
        sqlite3_free(error);
    }

    // All rows go in under one transaction, which spares a commit for each insert. The analyze
    // comes after the commit, when the tables are full; its statistics are stored in the files
    // themselves, so they travel with the copy and both roads plan from the same ones.
    void fill()
    {
        exec("begin");
        // The class dictionary is emptied first so that it holds exactly the generated classes,
        // while the departments below are added beside those already there.
        QByteArray dicts = "delete from hiscomm.reck_item_class_dict;";
        for (int c = 0; c < kClasses; ++c)
            dicts += QStringLiteral("insert into hiscomm.reck_item_class_dict (serial_no, class_code, class_name, "
                                    "input_code) values (%1, '%2', '类别%3', 'LB%1');")
                         .arg(c + 1)
                         .arg(QChar::fromLatin1(kClassCodes[c]))
                         .arg(QChar(u"甲乙丙丁戊己庚辛壬癸子丑"[c]))
                         .toUtf8();
        // Starts at 4, so no rows are written for codes 0101 to 0104. Department 4 becomes serial
        // 104, code 0201, input code KS104; a row that conflicts with an existing one is ignored.
        for (int d = 4; d < kDepartments; ++d)
            dicts += QStringLiteral("insert or ignore into hiscomm.dept_dict (serial_no, dept_code, dept_name, dept_alias, "
                                    "clinic_attr, outp_or_inp, input_code) values (%1, '%2', '%3', '%3', '0', '0', "
                                    "'KS%1');")
                         .arg(100 + d)
                         .arg(deptCode(d), QString::fromUtf16(kDeptNames[d]))
                         .toUtf8();
        exec(dicts);
        fillReceipts();
        fillPrescriptions();
        exec("commit");
        exec("analyze");
    }

private:
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "fill: %s\n", sqlite3_errmsg(db_));
        return st;
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call. Callers pass temporaries that
    // are gone before step() runs, so a static binding would leave dangling pointers.
    static void text(sqlite3_stmt* st, int i, const QByteArray& v)
    {
        sqlite3_bind_text(st, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    // The reset makes the statement ready for the next row. It does not clear the bindings, so the
    // callers bind every parameter again for each row.
    void step(sqlite3_stmt* st)
    {
        if (sqlite3_step(st) != SQLITE_DONE)
            std::fprintf(stderr, "fill: %s\n", sqlite3_errmsg(db_));
        sqlite3_reset(st);
    }
    // A time of day (08:00 to 17:59) on the day of the year that the index falls on.
    QByteArray visitDate(int index, int count)
    {
        // Scales the index over 365 days, so the dates rise with the receipt number. Of 250,000,
        // index 125,000 gives day offset 182, which is 2 July, and the last index gives 364, which
        // is 31 December.
        const QDate day = QDate(2026, 1, 1).addDays(qint64(index) * 365 / count);
        const int seconds = 8 * 3600 + int(rng_() % (10 * 3600));
        return day.toString(QStringLiteral("yyyy-MM-dd ")).toLatin1() +
               QTime(0, 0).addSecs(seconds).toString(QStringLiteral("HH:mm:ss")).toLatin1();
    }
    // A random amount in whole cents, with the bound left out: cents(10000) gives 0.00 to 99.99.
    double cents(int most) { return double(rng_() % unsigned(most)) / 100.0; }

    void fillReceipts()
    {
        sqlite3_stmt* master = prepare(
            "insert into outpbill.OUTP_RCPT_MASTER (Rcpt_No, Patient_Id, name, name_phonetic, inentity, charge_type, "
            "visit_date, total_costs, total_charges, operator, State_Flag) values (?, ?, ?, ?, '普通', '自费', ?, ?, ?, "
            "'收费员', ?)");
        sqlite3_stmt* line = prepare(
            "insert into outpbill.outp_charge_detail (visit_date, rcpt_no, rcpt_sno, item_class, class_on_reckoning, "
            "item_code, item_name, repetition, order_dept, order_doctor, costs, charges) values (?, ?, ?, 'A', ?, "
            "'X1', '项目', ?, ?, ?, ?, ?)");
        // The order of the random draws in this loop is part of the data: adding, removing or
        // moving one changes every value after it. The master row is written after its lines
        // because it carries their sums.
        for (int r = 0; r < kReceipts; ++r) {
            // Counting from 1,000,000 keeps all numbers at seven digits, so their text order is
            // also their numeric order.
            const QByteArray no = QByteArray("R") + QByteArray::number(1000000 + r);
            const QByteArray date = visitDate(r, kReceipts);
            const int doctor = int(rng_() % kDoctors);
            const QByteArray dept = deptCode(deptOfDoctor(doctor)).toUtf8();
            const QByteArray name = doctorName(int(rng_() % kDoctors)).left(2).toUtf8() + "患者";
            // Every 50th receipt gets state 1, which makes 5,000 of them; of the rest, multiples
            // of 37 get state 2. Receipt 1850 is a multiple of both and gets 1, as the first test
            // wins. The sum check at the end of main() leaves state 1 out.
            const int state = r % 50 == 0 ? 1 : (r % 37 == 0 ? 2 : 0);
            double costs = 0, charges = 0;
            for (int s = 1; s <= kLinesPerReceipt; ++s) {
                const int repetition = 1 + int(rng_() % 3);
                // About one line in four is charged at 90 percent. A cost of 12.34 then gives
                // 11.106, which the next line rounds to 11.11 so that charges stay in whole cents.
                const double c = cents(10000), ch = c * (rng_() % 4 == 0 ? 0.9 : 1.0);
                const double charged = std::round(ch * 100) / 100;
                // The line stores the price of one repetition and the master stores the total, so
                // 12.34 with 3 repetitions adds 37.02 here. Queries over the lines have to
                // multiply by repetition to reach the same sum.
                costs += c * repetition;
                charges += charged * repetition;
                text(line, 1, date);
                text(line, 2, no);
                sqlite3_bind_int(line, 3, s);
                text(line, 4, QByteArray(1, kClassCodes[rng_() % kClasses]));
                sqlite3_bind_int(line, 5, repetition);
                text(line, 6, dept);
                text(line, 7, doctorName(doctor).toUtf8());
                sqlite3_bind_double(line, 8, c);
                sqlite3_bind_double(line, 9, charged);
                step(line);
            }
            text(master, 1, no);
            // 250,000 receipts draw from 50,000 patient numbers, so patients come back several
            // times on average.
            text(master, 2, QByteArray("P") + QByteArray::number(100000 + rng_() % 50000));
            text(master, 3, name);
            text(master, 4, "HZ");
            text(master, 5, date);
            // Adding cents as binary fractions leaves tiny errors in the sum; rounding brings it
            // back to whole cents before it is stored.
            sqlite3_bind_double(master, 6, std::round(costs * 100) / 100);
            sqlite3_bind_double(master, 7, std::round(charges * 100) / 100);
            sqlite3_bind_int(master, 8, state);
            step(master);
        }
        sqlite3_finalize(master);
        sqlite3_finalize(line);
    }

    void fillPrescriptions()
    {
        sqlite3_stmt* master = prepare(
            "insert into outpdoctor.presc_master (Presc_No, Patient_Id, name, visit_date, total_costs, total_charges, "
            "operator, Order_dept) values (?, ?, '患者', ?, ?, ?, ?, ?)");
        sqlite3_stmt* line = prepare(
            "insert into outpdoctor.presc_detail (Presc_no, Presc_sno, item_class, class_on_reckoning, item_code, "
            "item_name, repetition, order_dept, order_doctor, costs, charges) values (?, ?, ?, 'A', 'X1', '药品', 1, "
            "?, ?, ?, ?)");
        // Follows the receipts' pattern with simpler amounts: repetition is fixed at 1 and charges
        // equal costs, so one running total serves both master columns.
        for (int p = 0; p < kPrescriptions; ++p) {
            const QByteArray no = QByteArray("C") + QByteArray::number(1000000 + p);
            const int doctor = int(rng_() % kDoctors);
            const QByteArray dept = deptCode(deptOfDoctor(doctor)).toUtf8();
            const QByteArray name = doctorName(doctor).toUtf8();
            double total = 0;
            for (int s = 1; s <= kLinesPerPrescription; ++s) {
                const double c = cents(5000);
                total += c;
                text(line, 1, no);
                sqlite3_bind_int(line, 2, s);
                text(line, 3, QByteArray(1, kItemClasses[rng_() % 6]));
                text(line, 4, dept);
                text(line, 5, name);
                sqlite3_bind_double(line, 6, c);
                sqlite3_bind_double(line, 7, c);
                step(line);
            }
            text(master, 1, no);
            text(master, 2, QByteArray("P") + QByteArray::number(100000 + rng_() % 50000));
            text(master, 3, visitDate(p, kPrescriptions));
            sqlite3_bind_double(master, 4, std::round(total * 100) / 100);
            sqlite3_bind_double(master, 5, std::round(total * 100) / 100);
            // The prescribing doctor stands as operator here, whereas the receipts have one fixed
            // operator text.
            text(master, 6, name);
            text(master, 7, dept);
            step(master);
        }
        sqlite3_finalize(master);
        sqlite3_finalize(line);
    }

    sqlite3* db_ = nullptr;
    // The fixed seed makes every fill produce the same data. The sequence of mt19937 is laid down
    // by the C++ standard, and the draws are reduced with a plain remainder, not with a library
    // distribution, whose results may differ between implementations. The receipts draw first, so
    // a change there also alters the prescriptions.
    std::mt19937 rng_{20260101};
};

// The data folder, made once: a demo folder of the temporary home, filled, then copied.
QString dataFolder()
{
    QCryptographicHash schema(QCryptographicHash::Sha1);
    const QString schemaDir = platform::testing::sourceDir() + QStringLiteral("/schema");
    // The entries are sorted by name because the hash depends on the order in which the contents
    // are added; an unsorted listing could give another folder name for the same scripts.
    for (const QString& dir : {schemaDir, schemaDir + QStringLiteral("/demo")})
        for (const QString& file : QDir(dir).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            QFile f(dir + u'/' + file);
            if (f.open(QIODevice::ReadOnly))
                schema.addData(f.readAll());
        }
    const QString cache = QStringLiteral("/tmp/fennrow-statbench/v%1-%2")
                              .arg(kDataVersion)
                              .arg(QString::fromLatin1(schema.result().toHex().left(12)));
    // The mark is created after the last copy, so a folder from an interrupted run lacks it and is
    // made afresh.
    if (QFileInfo::exists(cache + QStringLiteral("/.complete"))) {
        platform::data::setDefaultDataFolder(cache);
        return cache;
    }
    std::printf("making the data (once, kept in %s)...\n", qPrintable(cache));
    const auto start = std::chrono::steady_clock::now();
    const QString made = platform::testing::makeDataFolder(true);
    // The temporary Filler is destroyed at the end of this statement, which closes its handle
    // before the files are copied below.
    Filler(made).fill();
    // QFile::copy() does not overwrite, so leftovers of an interrupted run have to go first or
    // they would stay in place of the new files.
    QDir(cache).removeRecursively();
    QDir().mkpath(cache);
    for (const QString& file : QDir(made).entryList({QStringLiteral("*.db")}, QDir::Files))
        QFile::copy(made + u'/' + file, cache + u'/' + file);
    // Has to stay the last step on the folder, since its existence alone decides whether the next
    // run reuses the data.
    QFile done(cache + QStringLiteral("/.complete"));
    (void)done.open(QIODevice::WriteOnly);
    std::printf("made in %.1f s\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    platform::data::setDefaultDataFolder(cache);
    return cache;
}

// The bare road: the folder's files attached to one sqlite3 handle with the fnsql extension.
class Bare {
public:
    explicit Bare(const QString& folder)
    {
        sqlite3_open(":memory:", &db_);
        // planned once and read through a memory map, as the embedded store runs them
        sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_QPSG, 1, nullptr);
        sqlite3_enable_load_extension(db_, 1);
        char* error = nullptr;
        if (sqlite3_load_extension(db_, FNSQL_PATH, nullptr, &error) != SQLITE_OK)
            std::fprintf(stderr, "fnsql: %s\n", error ? error : "?");
        sqlite3_free(error);
        for (const QString& name : platform::data::dialect::knownDatabases())
            sqlite3_exec(db_,
                         QStringLiteral("attach database '%1/%2.db' as %2; pragma %2.mmap_size=%3")
                             .arg(folder, name)
                             .arg(benchutil::kMappedBytes)
                             .toUtf8()
                             .constData(),
                         nullptr, nullptr, nullptr);
    }
    // sqlite3_close() refuses to close a handle that still has statements, so the kept ones are
    // finalized first. Null entries from a failed prepare do no harm, as finalizing null is a
    // no-op.
    ~Bare()
    {
        for (auto& [sql, st] : kept_)
            sqlite3_finalize(st);
        sqlite3_close(db_);
    }
    // The object owns the handle and the kept statements; a copy would finalize and close them a
    // second time.
    Bare(const Bare&) = delete;
    Bare& operator=(const Bare&) = delete;

    // Steps the statement, prepared once, with its values bound, outside any transaction;
    // returns the rows.
    qint64 run(const QByteArray& sql, const QVariantList& values)
    {
        // Looks the statement up by its full text, so only the first run pays for planning. A
        // failed prepare is kept as null: its error is printed once, and later runs of that text
        // return 0 rows.
        auto at = kept_.find(sql);
        if (at == kept_.end()) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v3(db_, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr) !=
                SQLITE_OK)
                std::fprintf(stderr, "bare: %s\n", sqlite3_errmsg(db_));
            at = kept_.emplace(sql, st).first;
        }
        sqlite3_stmt* st = at->second;
        if (!st)
            return 0;
        // SQLITE_STATIC tells SQLite to use these bytes without copying them, so the vector has to
        // outlive the stepping loop.
        std::vector<QByteArray> texts;
        texts.reserve(std::size_t(values.size()));
        for (int i = 0; i < values.size(); ++i) {
            texts.push_back(values[i].toString().toUtf8());
            sqlite3_bind_text(st, i + 1, texts.back().constData(), int(texts.back().size()), SQLITE_STATIC);
        }
        qint64 rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            // Reads each column as text so that the bare road also pays for fetching the values,
            // as runWindowText() does for its fields.
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                benchmark::DoNotOptimize(sqlite3_column_text(st, i));
        }
        sqlite3_reset(st);
        // The statement stays in kept_ after this call while the texts do not, so the bindings are
        // cleared before their memory goes away.
        sqlite3_clear_bindings(st);
        return rows;
    }

    // Prepares a statement for this one call and returns the first column of the first row, or an
    // empty string when there is no row or the prepare failed.
    QString scalar(const QByteArray& sql, const QVariantList& values)
    {
        sqlite3_stmt* st = prepare(sql, values);
        QString out;
        if (st && sqlite3_step(st) == SQLITE_ROW)
            out = benchutil::columnText(st, 0);
        sqlite3_finalize(st);
        return out;
    }

    // SQLite returns the plan as rows with an id, a parent id and a text, a parent ahead of its
    // children. The depth is the number of known ancestors: id 5 under parent 0 prints at depth 0,
    // and id 9 under parent 5 then prints one step further in.
    void printPlan(const QByteArray& sql, const QVariantList& values)
    {
        sqlite3_stmt* st = prepare("explain query plan " + sql, values);
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            const int id = sqlite3_column_int(st, 0), parent = sqlite3_column_int(st, 1);
            int depth = 0;
            for (auto it = parents_.find(parent); it != parents_.end(); it = parents_.find(it->second))
                ++depth;
            parents_[id] = parent;
            std::printf("    %*s%s\n", depth * 2, "", reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
        }
        // Ids are numbered anew for each plan, so entries left over would give the next plan false
        // ancestors.
        parents_.clear();
        sqlite3_finalize(st);
    }

private:
    sqlite3_stmt* prepare(const QByteArray& sql, const QVariantList& values)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "bare: %s\n", sqlite3_errmsg(db_));
            return nullptr;
        }
        for (int i = 0; i < values.size(); ++i) {
            const QByteArray v = values[i].toString().toUtf8();
            // The text dies at the end of each pass, before the statement is stepped, so SQLite
            // has to take its own copy here, unlike in run().
            sqlite3_bind_text(st, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        }
        return st;
    }

    sqlite3* db_ = nullptr;
    std::map<int, int> parents_;
    std::map<QByteArray, sqlite3_stmt*> kept_;
};

// One query: the window's text (a procedure call when `procedure`) and its engine SQL; for a
// procedure with two forms of its statement (the plain join and the hash probe), the other
// form too, and the bare side runs the faster of the two.
struct Query {
    // Serves both as the label of the printed figures and as the text the command line argument is
    // matched against.
    const char* what;
    QString windowText;
    bool procedure = false;
    QString sql;
    QVariantList values;
    // Left empty for a query with one form; measure() compares forms only when this is set.
    QString otherSql;
    QVariantList otherValues;
};

// Opens a new Connection on each call, so the window's figure includes the opening as well as the
// query and the reading of every field. A Recordset that is not open counts as 0 rows.
qint64 runWindowText(const Query& q)
{
    platform::data::Connection cn;
    cn.open(QStringLiteral("mssql"));
    const platform::data::RecordsetPtr rs = q.procedure ? cn.executeProcedure(q.windowText) : cn.execute(q.windowText);
    qint64 rows = 0;
    for (; rs->isOpen() && !rs->eof(); rs->moveNext()) {
        ++rows;
        for (int i = 0; i < rs->fieldCount(); ++i)
            benchmark::DoNotOptimize(rs->value(i));
    }
    return rows;
}

// Prints the figures of a query: the two roads run by turns, the median of each.
void measure(Bare& bare, const Query& q)
{
    QByteArray sql = q.sql.toUtf8();
    QVariantList values = q.values;
    // The first run on each side is not timed: it brings the files into memory and, on the bare
    // side, prepares the statement.
    qint64 windowRows = runWindowText(q), bareRows = bare.run(sql, values);  // warm both
    if (!q.otherSql.isEmpty()) {
        const QByteArray other = q.otherSql.toUtf8();
        bare.run(other, q.otherValues);
        // The other form has just been run once untimed, so both are warm here. The faster one
        // becomes the yardstick, which makes the ratio goal the stricter of the two possible.
        const double plain = benchutil::timedRuns([&] { bare.run(sql, values); }, 1);
        const double probe = benchutil::timedRuns([&] { bare.run(other, q.otherValues); }, 1);
        if (probe < plain) {
            sql = other;
            values = q.otherValues;
        }
        std::printf("  bare forms: plain %.1f ms, probe %.1f ms\n", plain * 1e3, probe * 1e3);
    }
    std::vector<double> windows, bares;
    // Taking turns within a round lets a slow spell of the machine fall on both roads instead of
    // on one.
    for (int i = 0; i < benchutil::rounds(); ++i) {
        windows.push_back(benchutil::timedRuns([&] { windowRows = runWindowText(q); }, 1));
        bares.push_back(benchutil::timedRuns([&] { bareRows = bare.run(sql, values); }, 1));
    }
    const double window = benchutil::median(windows), alone = benchutil::median(bares);
    // Both limits must hold. 580 ms against 400 ms bare is met with a ratio of 1.45; 1100 ms
    // against 800 ms has a ratio of 1.38 but fails the one second.
    const bool met = window <= 1.5 * alone && window < 1.0;
    std::printf("%s: %.1f ms, bare %.1f ms, ratio %.2f (goal <= 1.50 and < 1000 ms) %s; %lld rows%s\n", q.what,
                window * 1e3, alone * 1e3, window / alone, benchutil::verdict(met), static_cast<long long>(windowRows),
                windowRows == bareRows ? "" : " (bare rows differ!)");
    bare.printPlan(sql, q.values);
}

// A plain decimal text ("-12.5") in ten-thousandths.
qint64 tenThousandths(const QString& text)
{
    const bool negative = text.startsWith(u'-');
    const QStringList parts = text.mid(negative ? 1 : 0).split(u'.');
    const qint64 whole = parts.value(0).toLongLong() * 10000;
    // Pads the fraction to four digits and cuts what goes beyond, so "-12.5" becomes 120000 + 5000
    // and then -125000. Without a fraction the part is 0. Whole numbers let main() compare sums
    // exactly.
    const qint64 part = (parts.value(1) + QStringLiteral("0000")).left(4).toLongLong();
    return negative ? -(whole + part) : whole + part;
}

// Gives the bare side the engine's form of the same T-SQL text that the window runs.
QString rewritten(const QString& tsql) { return platform::data::dialect::rewrite(tsql); }

}  // namespace

int main(int argc, char** argv)
{
    benchutil::Workstation ws(argc, argv);
    // Comes before the cache and the Bare handle are set up, because it chooses the default data
    // folder and returns the path that Bare attaches.
    const QString folder = dataFolder();
    statistics::RegisterStatisticsProcedures();
    glbPublic::LoadDeptCache();
    // Doctor 7 is one that the fill writes: 赵伟医生 of department 7, code 0204. Name and department
    // have to come from the same index, or the detail query for one doctor would ask for a pair
    // that is not in the data.
    glbPublic::gUserName = doctorName(7);
    glbPublic::gUserDeptCode = deptCode(deptOfDoctor(7));
    glbPublic::gUserDeptName = QString::fromUtf16(kDeptNames[deptOfDoctor(7)]);
    glbPublic::gQueryLevel = QStringLiteral("2");
    Bare bare(folder);

    const QString yearStart = QStringLiteral("2026-01-01 00:00:00"), yearEnd = QStringLiteral("2026-12-31 23:59:59");
    const QString monthStart = QStringLiteral("2026-03-01 00:00:00"), monthEnd = QStringLiteral("2026-03-31 23:59:59");
    const QDate first(2026, 1, 1), last(2026, 12, 31);

    std::vector<Query> queries;
    // Pairs the window's call text with two bound statements for the same range; the second goes
    // into the other form, so measure() picks the faster one for the bare side.
    auto totals = [&](const char* what, const QString& s, const QString& e) {
        const statistics::BoundQuery b = statistics::DeptDoctorTotalsQuery({s, e, QString()});
        const statistics::BoundQuery p = statistics::DeptDoctorTotalsRunQuery({s, e, QString()});
        queries.push_back(
            {what, frmTotalDeptDoctor::StatisticCall(s, e, QString()), true, b.sql, b.values, p.sql, p.values});
    };
    // The year has to stay first and the month second: the fee totals loop below takes them as
    // queries[0] and queries[1].
    totals("totals procedure, year", yearStart, yearEnd);
    totals("totals procedure, month", monthStart, monthEnd);
    {
        const QString text = frmTotalDeptDoctorDetail::ReceiptQuery(yearStart, yearEnd, glbPublic::gUserName,
                                                                    glbPublic::gUserDeptCode);
        queries.push_back({"detail, one doctor, year", text, false, rewritten(text), {}});
    }
    for (const char* scope : {"2", "1"}) {
        // Set before the window is made and its statement built, since the scope reaches the query
        // through this global and not as an argument.
        glbPublic::gQueryLevel = QString::fromLatin1(scope);
        frmTotalWork work;
        const QString text = work.Statement(first, last);
        queries.push_back({*scope == '2' ? "workload, year, scope 2" : "workload, year, scope 1", text, false,
                           rewritten(text), {}});
    }
    // The loop above ends with scope 1, so the level is put back for the windows that follow.
    glbPublic::gQueryLevel = QStringLiteral("2");
    {
        frmTotalCharge income;
        const QString text = income.Statement(first, last);
        queries.push_back({"income, year", text, false, rewritten(text), {}});
    }
    {
        frmReceiptQuery receipts;
        receipts.mskStartDate->setValue(QDateTime(first, QTime(0, 0)));
        receipts.mskEndDate->setValue(QDateTime(last, QTime(0, 0)));
        // The window gets its dates through its two date fields, the bare side through this list.
        // Both have to describe the same range and department, or the two roads would measure
        // different work.
        const QStringList args = {first.toString(QStringLiteral("yyyy-MM-dd")),
                                  last.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"),
                                  glbPublic::gUserDeptCode,
                                  QString(),
                                  QString(),
                                  QString(),
                                  QString()};
        const statistics::BoundQuery b = statistics::QueryChargeQuery(args);
        const statistics::BoundQuery p = statistics::QueryChargeRunQuery(args);
        queries.push_back({"receipt procedure, one department, year", receipts.QueryCall(), true, b.sql, b.values,
                           p.sql, p.values});
    }

    // An argument runs only the queries whose description contains it.
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    for (const Query& q : queries)
        if (only.isEmpty() || QString::fromUtf8(q.what).contains(only))
            measure(bare, q);
    // The argument is also matched against this part's own label, so "receipt" stops here while
    // "totals" runs the procedure queries and the window as well. The query list is always built
    // in full, so the positions used below hold under any filter.
    if (!only.isEmpty() && !QStringLiteral("fee totals window").contains(only))
        return 0;

    // The fee totals window, less its procedure run just before it. A month's result has the
    // rows of a year's (every doctor with every class: 3,600 rows, 300 grid rows) and its
    // procedure varies less, so the fill and totals are measured on it, and on the year.
    for (const bool year : {false, true}) {
        frmTotalDeptDoctor f;
        f.Form_Load();
        f.mskStartDate->setValue(QDateTime(year ? first : QDate(2026, 3, 1), QTime(0, 0)));
        f.mskEndDate->setValue(QDateTime(year ? last : QDate(2026, 3, 31), QTime(23, 59, 59)));
        f.comDeptCode->setCurrentIndex(f.comDeptCode->findText(QString()));
        const Query& procedure = queries[year ? 0 : 1];
        // An untimed search first, so that the rounds below measure a window that has already been
        // filled once.
        f.cmdSearch_Click();
        std::vector<double> windows, procedures, fills;
        for (int i = 0; i < 7; ++i) {
            procedures.push_back(benchutil::timedRuns([&] { runWindowText(procedure); }, 1));
            windows.push_back(benchutil::timedRuns([&] { f.cmdSearch_Click(); }, 1));
            // Subtracts the procedure time of the same round, so a window time of 900 ms after a
            // procedure of 780 ms leaves 120 ms for the fill. The median is taken over these
            // differences, not between the two medians.
            fills.push_back(windows.back() - procedures.back());
        }
        const double fill = benchutil::median(fills);
        std::printf("fee totals window, %s: %.1f ms, its procedure %.1f ms, fill and totals %.1f ms %s; %d rows\n",
                    year ? "year" : "month", benchutil::median(windows) * 1e3, benchutil::median(procedures) * 1e3,
                    fill * 1e3,
                    year ? "(the difference of two long runs: see the month)"
                         : (fill < 0.2 ? "(goal < 200 ms) met" : "(goal < 200 ms) NOT met"),
                    f.vsFa->rows());
        if (year) {
            // the total row against the rows shown and against the lines' own sum, exactly
            qint64 shown = 0;
            // Column 2 is added up from row 3 on and compared with the total in row 2.
            for (int r = 3; r < f.vsFa->rows(); ++r)
                shown += tenThousandths(f.vsFa->textMatrix(r, 2));
            const qint64 total = tenThousandths(f.vsFa->textMatrix(2, 2));
            // Works the total out again from the charge lines without the procedure: price times
            // repetition, receipts with state 1 left out, both ends of the year included.
            const QString lines = bare.scalar(
                "select sum(a.costs * a.repetition) from outpbill.outp_charge_detail a join outpbill.OUTP_RCPT_MASTER b "
                "on a.rcpt_no = b.Rcpt_No where b.State_Flag <> 1 and a.visit_date between ? and ?",
                {yearStart, yearEnd});
            std::printf("fee totals window, year: total %s; equals the rows shown: %s; equals the lines' sum (%s): %s\n",
                        qPrintable(f.vsFa->textMatrix(2, 2)), total == shown ? "yes" : "NO", qPrintable(lines),
                        total == tenThousandths(lines) ? "yes" : "NO");
        }
    }
    benchutil::printFirstMessage(ws.session);
    return 0;
}

// The follow-up lists at size: the all-card-holders list of the health-check query (10,000
// card holders, a responsible doctor and a sheet state per row) and the record list of the
// follow-up query (10,000 records, a responsible doctor per row), each filled into its grid,
// against the same statements stepped bare on one sqlite3 handle (the list, then the per-row
// look-ups). Goals: under 1 s each, and at most 3 times the bare road.
#include "benchutil.h"
#include "platform/data/connection.h"
#include "platform/data/dialect/dialect.h"
#include "platform/desktop/grid.h"
#include "platform/testing/datafolder.h"
#include "workstation/core/globals.h"
#include "workstation/followup/frmqrysfjl.h"
#include "workstation/followup/frmqrytj.h"

#include <QCheckBox>
#include <QRadioButton>

#include <sqlite3.h>

namespace {

constexpr int kPatients = 10000;

void fill(const QString& folder)
{
    platform::data::Connection c;
    c.openFolder(folder);
    // One transaction holds some 35,000 inserts: three for every patient and a fourth for every
    // second one. Without it each insert would commit on its own.
    c.beginTransaction();
    for (int i = 0; i < kPatients; ++i) {
        // Padded to six digits, so patient 42 has card K000042. The card ties the four tables
        // together.
        const QString card = QStringLiteral("K%1").arg(i, 6, 10, QChar(u'0'));
        c.executeBound(QStringLiteral("insert into outpadm.outp_patient_master (HCard_NO, patient_id, name, sex, "
                                      "birthday, nation, phone, telephone, address) values (?, ?, ?, ?, "
                                      "'1960-05-01 00:00:00', '汉族', '111', '222', '城关镇')"),
                       {card, QStringLiteral("P%1").arg(i), QStringLiteral("病人%1").arg(i),
                        i % 2 ? QStringLiteral("男") : QStringLiteral("女")});
        c.executeBound(QStringLiteral("insert into member.member_master (cardNo, ZrDoctor) values (?, ?)"),
                       {card, QStringLiteral("医生%1").arg(i % 50)});
        // Patients with an odd number get no sheet, so the bare look-up finds a row for half of
        // the cards and nothing for the other half.
        if (i % 2 == 0)
            c.executeBound(QStringLiteral("insert into outpdoctor.outp_wd_rec (card_no, tjnf, type, tjrq, word) "
                                          "values (?, '2024', 'tjb', '2024-03-02', X'414243')"),
                           {card});
        // The number starts with doc1, the login main sets, followed by 14 digits. The day runs
        // from 01 to 28 and so is always valid in March: patient 42 gets 2024-03-15.
        c.executeBound(QStringLiteral("insert into outpdoctor.JB_GXY_SFJL (LSH, HCard_no, JLZT, SFRQ, YYRQ, SSY, SZY, "
                                      "ZGSM, YSQMMC) values (?, ?, 0, ?, '2024-06-01 09:00:00', '140', '90', '', "
                                      "'王医生')"),
                       {QStringLiteral("doc1%1").arg(i, 14, 10, QChar(u'0')), card,
                        QStringLiteral("2024-03-%1 09:00:00").arg(i % 28 + 1, 2, 10, QChar(u'0'))});
    }
    c.commitTransaction();
}

class Bare {
public:
    explicit Bare(const QString& folder)
    {
        // The main database stays empty; the data files are attached under their own names, so
        // that outpadm.outp_patient_master and the like resolve as written. The two-argument arg()
        // fills both places in one pass, so a percent sign in the folder cannot be taken for a
        // placeholder.
        sqlite3_open(":memory:", &db_);
        sqlite3_enable_load_extension(db_, 1);
        sqlite3_load_extension(db_, FNSQL_PATH, nullptr, nullptr);
        for (const QString& name : platform::data::dialect::knownDatabases())
            sqlite3_exec(db_, QStringLiteral("attach database '%1/%2.db' as %2").arg(folder, name).toUtf8().constData(),
                         nullptr, nullptr, nullptr);
    }
    // The close succeeds only when no statement is left open, which holds because run finalizes
    // what it prepares.
    ~Bare() { sqlite3_close(db_); }
    // The list statement, then for every row the look-ups bound to its card (column `cardColumn`).
    qint64 run(const QString& list, int cardColumn, const QStringList& lookups)
    {
        sqlite3_stmt* st = nullptr;
        std::vector<sqlite3_stmt*> per;
        // The list comes from a window in the workstation's dialect and must be rewritten for
        // SQLite. The look-ups are already written for it and are prepared as they stand.
        sqlite3_prepare_v2(db_, platform::data::dialect::rewrite(list).toUtf8().constData(), -1, &st, nullptr);
        for (const QString& l : lookups) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db_, l.toUtf8().constData(), -1, &s, nullptr);
            per.push_back(s);
        }
        qint64 rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            // Every column is fetched as text, so that the bare road also pays for converting the
            // values.
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                benchmark::DoNotOptimize(sqlite3_column_text(st, i));
            const auto* card = reinterpret_cast<const char*>(sqlite3_column_text(st, cardColumn));
            for (sqlite3_stmt* s : per) {
                // The card belongs to the current list row and is valid until st steps again; the
                // look-ups step other statements. A null card is bound as NULL, which equals
                // nothing, so its look-ups give no rows.
                sqlite3_bind_text(s, 1, card, -1, SQLITE_TRANSIENT);
                while (sqlite3_step(s) == SQLITE_ROW)
                    benchmark::DoNotOptimize(sqlite3_column_text(s, 0));
                // A statement must be reset before it can be bound to the next card.
                sqlite3_reset(s);
            }
        }
        sqlite3_finalize(st);
        for (sqlite3_stmt* s : per)
            sqlite3_finalize(s);
        return rows;
    }

private:
    sqlite3* db_ = nullptr;
};

// The condition 1=0 yields the columns without any rows. Case is ignored, since main asks for
// HCard_no where fill writes HCard_NO. An unknown column gives 0, the same as the first one. main
// uses the result as a position in both list statements, so these must begin with the master
// table's columns in table order.
int columnOf(const QString& folder, const QString& table, const QString& column)
{
    platform::data::Connection c;
    c.openFolder(folder);
    auto rs = c.execute(QStringLiteral("select * from ") + table + QStringLiteral(" where 1=0"));
    for (int i = 0; i < rs->fieldCount(); ++i)
        if (rs->field(i).name.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

// Times come in as seconds: 0.25 prints as 250 ms and meets the goal of 1.0.
void report(const char* what, double measured, double bare, int rows)
{
    std::printf("%s (%d rows): %.0f ms; goal < 1000 ms %s\n", what, rows, measured * 1e3,
                benchutil::verdict(measured < 1.0));
    benchutil::reportRatio(what, measured, bare, 3.0, 0);
}

}  // namespace

int main(int argc, char** argv)
{
    benchutil::Workstation ws(argc, argv);
    const QString folder = platform::testing::makeDataFolder(false);
    // Set before the windows below are made, so that they and the bare handle read the same files.
    platform::data::setDefaultDataFolder(folder);
    fill(folder);
    glbPublic::gLoginId = QStringLiteral("doc1");
    Bare bare(folder);
    const int cardColumn = columnOf(folder, QStringLiteral("outpadm..outp_patient_master"), QStringLiteral("HCard_no"));

    {
        FollowUp::FrmQryTj f;
        // Ticked before the text is taken, so that the bare road gets the statement for this
        // choice.
        f.ChkAll->setChecked(true);
        const QString list = f.QueryText();
        std::vector<double> window, bareRuns;
        qint64 bareRows = 0;
        for (int i = 0; i < 5; ++i) {
            // One run per round, in turn with the bare road; the median of the five keeps a single
            // slow round from deciding the result.
            window.push_back(benchutil::timedRuns([&] { f.QueryHealthChecks(); }, 1));
            bareRuns.push_back(benchutil::timedRuns(
                [&] {
                    bareRows = bare.run(list, cardColumn,
                                        {"select ZrDoctor from member.member_master where cardNo = ?1",
                                         "select * from outpdoctor.outp_wd_rec where card_no = ?1"});
                },
                1));
        }
        report("all card holders, health-check states", benchutil::median(window), benchutil::median(bareRuns),
               f.vsDetail->rows() - 2);
        // Two rows of the grid are not list rows: 10,000 card holders make 10,002. A difference
        // here means that the two roads did not do the same work and the ratio says little.
        if (bareRows != f.vsDetail->rows() - 2)
            std::printf("rows differ: bare %lld\n", static_cast<long long>(bareRows));
    }
    {
        FollowUp::FrmQrySfjl f;
        const QString list = f.QueryText();
        std::vector<double> window, bareRuns;
        for (int i = 0; i < 5; ++i) {
            window.push_back(benchutil::timedRuns([&] { f.RunQuery(); }, 1));
            bareRuns.push_back(benchutil::timedRuns(
                [&] {
                    // This list shows no sheet state, so the doctor is the one look-up per row.
                    bare.run(list, cardColumn, {"select ZrDoctor from member.member_master where cardNo = ?1"});
                },
                1));
        }
        report("follow-up record list", benchutil::median(window), benchutil::median(bareRuns), f.vsDetail->rows() - 2);
    }
    benchutil::printFirstMessage(ws.session);
    return 0;
}

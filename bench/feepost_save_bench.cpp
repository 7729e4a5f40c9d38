// Save_Bill of a 200-line voucher (its Chk_Data included) on the stand-in hosp database,
// against the same statements run bare: prepared sqlite3 statements on hosp.db, the checks
// and then one transaction. Goal: at most 1.5 times the bare road.
#include "benchutil.h"
#include "feepost/dunmere.h"
#include "platform/data/datafolder.h"
#include "platform/data/dialect/dialect.h"
#include "platform/settings/machine.h"

#include <QCoreApplication>
#include <sqlite3.h>

namespace {
// With 50 item codes in the data, 200 lines use each code four times, so the grouping statements
// have something to sum.
constexpr int kLines = 200;
QString g_folder;
// Both roads draw from this one counter, so a number is never reused within a run: the first
// control save makes C1, the first bare save B2.
int g_serial = 0;

void setUp()
{
    const QString home = platform::testing::homeDir();
    g_folder = home + QStringLiteral("/hosp");
    QDir().mkpath(g_folder);
    // a data folder as the schema tool makes one, with the outside system's stand-in
    for (const QString& db : platform::data::dialect::knownDatabases())
        platform::data::runScript(g_folder, db, QString());
    QFile schema(platform::testing::sourceDir() + QStringLiteral("/schema/hosp.sql"));
    (void)schema.open(QIODevice::ReadOnly);
    platform::data::runScript(g_folder, QStringLiteral("hosp"), QString::fromUtf8(schema.readAll()));
    QString rows = QStringLiteral("insert into patient_info values ('Z1','100','甲','2024-01-01 08:00:00',null,'K1');"
                                  "insert into hospital_dept values ('K1'),('K2');");
    // For i = 3 this makes item X3 tied to S3 and Y3, then Y3 with 100 and J3, then Y3 with 30.
    // The S and J codes repeat after seven items, and every third item carries the 100.
    for (int i = 0; i < 50; ++i)
        rows += QStringLiteral("insert into hospital_medi_item values ('X%1','S%2','Y%1','0');"
                               "insert into medi_item values ('Y%1',%3,'J%2');"
                               "insert into medi_item_first_pay_today values ('Y%1',%4);")
                    .arg(i)
                    .arg(i % 7)
                    .arg(i % 3 ? 0 : 100)
                    .arg(i % 4 * 10);
    platform::data::runScript(g_folder, QStringLiteral("hosp"), rows);
    const QString odbc = home + QStringLiteral("/odbc");
    QDir().mkpath(odbc);
    auto write = [](const QString& path, const QString& text) {
        QFile f(path);
        (void)f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text.toUtf8());
    };
    // The name hospdb that main hands to Connect_DB is defined by these files; its Database entry
    // points at the folder filled above.
    write(odbc + QStringLiteral("/odbcinst.ini"), QStringLiteral("[Fennrow Embedded]\nDriver=/nonexistent\n"));
    write(odbc + QStringLiteral("/odbc.ini"),
          QStringLiteral("[ODBC Data Sources]\nhospdb=Fennrow Embedded\n[hospdb]\nDriver=Fennrow Embedded\nDatabase=") + g_folder +
              u'\n');
    write(odbc + QStringLiteral("/user.ini"), QString());
    // ODBCSYSINI names a directory and ODBCINI a single file, hence the two forms. Both must be
    // set before the control connects. The empty user file keeps a data source of the real user's
    // from being picked up.
    qputenv("ODBCSYSINI", odbc.toLocal8Bit());
    qputenv("ODBCINI", (odbc + QStringLiteral("/user.ini")).toLocal8Bit());
}

struct Line {
    QByteArray item, dept;
    double dj, sl;
};
std::vector<Line> lines()
{
    std::vector<Line> v;
    for (int i = 0; i < kLines; ++i)
        v.push_back({"X" + QByteArray::number(i % 50), i % 2 ? "K1" : "K2", 1.5 + i % 9, double(1 + i % 4)});
    return v;
}

void saveControl(feepost::Dunmere& d)
{
    // The control gets the patient as 100 while Bare binds Z1; both stand in the same patient_info
    // row. The bill has to be created before its lines are added, and the save comes last.
    d.Create_Bill(QStringLiteral("C%1").arg(++g_serial), QStringLiteral("100"), QDateTime(QDate(2024, 1, 2), QTime(10, 0)));
    for (const Line& l : lines())
        d.Add_Item(QString::fromLatin1(l.item), QString::fromLatin1(l.dept), float(l.dj), float(l.sl));
    // An empty text means success. A failure is printed and the run goes on, so a printed message
    // makes the timings meaningless.
    const QString m = d.Save_Bill();
    if (!m.isEmpty())
        std::printf("save failed: %s\n", qPrintable(m));
}

// The bare road: the same statements as prepared sqlite3 statements.
struct Bare {
    sqlite3* db = nullptr;
    std::vector<sqlite3_stmt*> st;
    // These values index st, so their order must be that of the statement list in the constructor.
    // Line_ has its underscore because an enumerator called Line would hide the struct Line inside
    // this class.
    enum { Exists, Patient, Item, Dept, Cap, Ratio, Begin, KsBm, Header, Init, Line_, Detl, DetlMi, Total, Commit };
    Bare()
    {
        sqlite3_open(QFile::encodeName(g_folder + QStringLiteral("/bare.db")).constData(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        // The column rules' functions, as the embedded road registers them.
        sqlite3_enable_load_extension(db, 1);
        char* error = nullptr;
        if (sqlite3_load_extension(db, FEEPOST_FNSQL_PATH, nullptr, &error) != SQLITE_OK)
            std::printf("bare: %s\n", error);
        const QByteArray attach = "ATTACH '" + QFile::encodeName(g_folder + QStringLiteral("/hosp.db")) + "' AS hosp";
        sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr);
        // The synchronous setting belongs to one database file, and the writes go to hosp rather
        // than to main, so the attached file needs its own.
        sqlite3_exec(db, "PRAGMA hosp.journal_mode=DELETE; PRAGMA hosp.synchronous=FULL", nullptr, nullptr, nullptr);
        // Begin and commit are prepared too, so that save can step them like the rest and nothing
        // is parsed while the clock runs.
        for (const char* sql : {
                 "select fypdh from hosp.patient_fee_script_genl_t where fypdh=?",
                 "select zylsh,zyrq from hosp.patient_info where zylsh=? and cyrq is null",
                 "select zyjsxmbh,ylxmbm,hcbz from hosp.hospital_medi_item where yyxmbm=?",
                 "select ksbm from hosp.hospital_dept where ksbm=?",
                 "select ifnull(zgj,0) as zgj from hosp.medi_item where ylxmbm=?",
                 "select ifnull(sxzfbl,0) from hosp.medi_item_first_pay_today where ylxmbm=?",
                 "begin immediate",
                 "select ksbm from hosp.patient_info where zylsh=?",
                 "insert into hosp.patient_fee_script_genl_t(fypdh,zylsh,pdfssj,fyfssj,ksbm,czybh) values(?,?,?,?,?,?)",
                 "insert into hosp.patient_script_init_item (fypdh,sxh,yyxmbm,yyjsxmbh,dj,sl,zje,sxzfje,ksbm) values(?,?,?,?,?,?,?,?,?)",
                 "insert into hosp.patient_script_item (fypdh,sxh,yyxmbm,ylxmbm,yyjsxmbh,dj,sl,zje,qetc,qezf,bftc,bfzf,ksbm) "
                 "values(?,?,?,?,?,?,?,?,?,?,?,?,?)",
                 "insert into hosp.patient_fee_script_detl(fypdh,yyjsxmbh,ksbm,qetc,qezf,bftc,bfzf,zje) select "
                 "?,yyjsxmbh,ksbm,sum(qetc),sum(qezf),sum(bftc),sum(bfzf),sum(zje) from hosp.patient_script_item where fypdh=? "
                 "group by yyjsxmbh,ksbm",
                 "insert into hosp.patient_fee_script_detl_mi(fypdh,jsxmbh,qetc,qezf,bftc,bfzf,zje) select "
                 "?,jsxmbh,sum(qetc),sum(qezf),sum(bftc),sum(bfzf),sum(zje) from hosp.patient_script_item a,hosp.medi_item b "
                 "where a.ylxmbm=b.ylxmbm and fypdh=? group by jsxmbh",
                 "update hosp.patient_fee_script_genl_t set zje=(select sum(zje) from hosp.patient_fee_script_detl where "
                 "fypdh=?),fs=1 where fypdh=?",
                 "commit"}) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
                std::printf("bare: %s\n", sqlite3_errmsg(db));
            // A statement that failed to prepare is still pushed, as null, so that the later ones
            // keep the positions the enum gives them.
            st.push_back(s);
        }
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which lets callers pass temporaries such as
    // the QByteArray made from "K1". Parameter positions start at 1.
    void text(sqlite3_stmt* s, int i, const QByteArray& v) { sqlite3_bind_text(s, i, v.constData(), int(v.size()), SQLITE_TRANSIENT); }
    // Steps once, which completes an insert, an update or a transaction statement, and for a
    // select fetches just the first row. True means there was a row.
    bool step(int k)
    {
        const int rc = sqlite3_step(st[std::size_t(k)]);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            std::printf("bare: %s\n", sqlite3_errmsg(db));
        // Without the reset a select would stay open and hold its read lock, and the next bind on
        // the statement would be refused. The bindings themselves survive it.
        sqlite3_reset(st[std::size_t(k)]);
        return rc == SQLITE_ROW;
    }
    void save()
    {
        const QByteArray pdh = "B" + QByteArray::number(++g_serial), zylsh = "Z1", rq = "2024-01-02 10:00:00";
        text(st[Exists], 1, pdh);
        step(Exists);
        text(st[Patient], 1, zylsh);
        step(Patient);
        struct Done {
            Line l;
            QByteArray jsxmbh, ylxmbm;
            double zje;
        };
        std::vector<Done> done;
        for (const Line& l : lines()) {
            Done d{l, {}, {}, 0};
            text(st[Item], 1, l.item);
            // Stepped here rather than through step(), since the column texts are valid only until
            // the reset; the assignments copy them first. An unknown item leaves both codes empty.
            if (sqlite3_step(st[Item]) == SQLITE_ROW) {
                d.jsxmbh = reinterpret_cast<const char*>(sqlite3_column_text(st[Item], 0));
                d.ylxmbm = reinterpret_cast<const char*>(sqlite3_column_text(st[Item], 1));
            }
            sqlite3_reset(st[Item]);
            text(st[Dept], 1, l.dept);
            step(Dept);
            text(st[Cap], 1, d.ylxmbm);
            step(Cap);
            text(st[Ratio], 1, d.ylxmbm);
            step(Ratio);
            d.zje = feepost::round2(l.dj * l.sl);
            done.push_back(d);
        }
        // Immediate takes the write lock at once, so the inserts below need not upgrade from a
        // read lock. The checks above run outside the transaction.
        step(Begin);
        text(st[KsBm], 1, zylsh);
        // The row for Z1 holds K1, which the header binds outright; the select is run for its cost
        // alone.
        step(KsBm);
        sqlite3_stmt* h = st[Header];
        text(h, 1, pdh);
        text(h, 2, zylsh);
        text(h, 3, rq);
        text(h, 4, rq);
        text(h, 5, "K1");
        text(h, 6, "1001");
        step(Header);
        int row = 0;
        for (const Done& d : done) {
            // Numbering starts at 1, and the same number goes into both line tables.
            ++row;
            sqlite3_stmt* a = st[Init];
            text(a, 1, pdh);
            sqlite3_bind_int(a, 2, row);
            text(a, 3, d.l.item);
            text(a, 4, d.jsxmbh);
            sqlite3_bind_double(a, 5, d.l.dj);
            sqlite3_bind_double(a, 6, d.l.sl);
            sqlite3_bind_double(a, 7, d.zje);
            sqlite3_bind_double(a, 8, 0);
            text(a, 9, d.l.dept);
            step(Init);
            sqlite3_stmt* b = st[Line_];
            text(b, 1, pdh);
            sqlite3_bind_int(b, 2, row);
            text(b, 3, d.l.item);
            text(b, 4, d.ylxmbm);
            text(b, 5, d.jsxmbh);
            sqlite3_bind_double(b, 6, d.l.dj);
            sqlite3_bind_double(b, 7, d.l.sl);
            sqlite3_bind_double(b, 8, d.zje);
            // Parameters 9 to 12 are qetc, qezf, bftc and bfzf. The whole amount goes to the
            // first, so the four still add up to zje: 30, 0, 0, 0 for a line of 30.
            for (int i = 9; i <= 12; ++i)
                sqlite3_bind_double(b, i, i == 9 ? d.zje : 0);
            text(b, 13, d.l.dept);
            step(Line_);
        }
        // The order matters: Total sums the rows that Detl has just written from the lines. Each
        // of the three takes the voucher number twice, in Detl and DetlMi once as the inserted
        // value and once as the filter.
        for (int k : {Detl, DetlMi, Total}) {
            text(st[std::size_t(k)], 1, pdh);
            text(st[std::size_t(k)], 2, pdh);
            step(k);
        }
        step(Commit);
    }
};
}  // namespace

int main(int argc, char** argv)
{
    platform::testing::isolateHome();
    QCoreApplication app(argc, argv);
    // Has to follow isolateHome, whose home folder it fills, and come before both roads open the
    // database.
    setUp();
    feepost::Dunmere control;
    const QString failure =
        control.Connect_DB(QString(), QStringLiteral("hospdb"), QStringLiteral("1001"), QStringLiteral("x"));
    if (!failure.isEmpty()) {
        std::printf("cannot connect: %s\n", qPrintable(failure));
        return 1;
    }
    Bare bare;
    // One untimed save on each side keeps first-use costs out of the figures.
    saveControl(control);
    bare.save();
    // Interleaved, so that both meet the same disk.
    double measured = 0, baseline = 0;
    for (int round = 0; round < 5; ++round) {
        // Both roads write into the same tables, so these grow for both alike as the rounds go on.
        measured += benchutil::timedRuns([&] { saveControl(control); }, 10);
        baseline += benchutil::timedRuns([&] { bare.save(); }, 10);
    }
    benchutil::reportRatio("Save_Bill 200 lines with Chk_Data / bare statements", measured / 5, baseline / 5, 1.5);
    return 0;
}

// Opening a visit by card number and saving its record on the consultation screen, against
// the bare work underneath, on a data folder of 100,000 visits and records:
//   - the card look-up, patient, ten-diagnosis record and visit status (the card box's
//     validation in card mode) against a bare form filling the same labels and grid from the
//     same statements through sqlite3 (goal: at most 2 times, and under 30 ms);
//   - the record save (add with its ten slots) against a bare sqlite3 transaction of the
//     same statements (goal: at most 1.3 times).
// Run in a temporary home with its own embedded data folder.
#include "bench/benchutil.h"
#include "platform/data/connection.h"
#include "platform/data/dialect/dialect.h"
#include "platform/desktop/grid.h"
#include "platform/testing/datafolder.h"
#include "workstation/consultation/visit/visit.h"
#include "workstation/core/globals.h"
#include "workstation/shell/lookups.h"
#include "workstation/data/clsmedrec.h"
#include "workstation/data/visitstate.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Seeded cards run from C1 to C100000 and visits from R000001 to R100000. The timed screen saves
// add this number to their counter, which keeps them off N1 and S1, already stored when Bare
// recorded its save.
constexpr int kVisits = 100000;
QString g_folder;
int g_serial = 0;

void fillData()
{
    g_folder = platform::testing::makeDataFolder(true);
    // A recursive query counts from 1 to kVisits and each insert selects from it, so one statement
    // makes 100,000 rows. The limit is filled in here, before texts holding printf's %06d are
    // joined on, because arg() reads %06 as a place marker.
    const QString n = QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) ")
                          .arg(kVisits);
    // The visit date goes back i % 1000 days: visit 77000 is dated today and visit 77002 two days
    // ago. nextVisit() counts on this.
    platform::testing::runOn(
        g_folder, QStringLiteral("outpadm"),
        n + QStringLiteral("insert into outp_patient_master (HCard_NO, personno, name, sex, nation, unit, charge_type, "
                           "address, phone, telephone, id_no, birthday) select 'C' || i, i, '病人' || i, '男', '汉', "
                           "'一厂', '自费', '城关', '111', '222', '110' || i, '1980-01-01 00:00:00' from n;") +
            n + QStringLiteral("insert into clinic_master (Regist_NO, patient_id, name, visit_date, regist_status, "
                               "HCard_no) select printf('R%06d', i), i, '病人' || i, "
                               "strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime', '-' || (i % 1000) || ' days'), 4, "
                               "'C' || i from n;"));
    // The columns lag one behind the diagnoses, because the first is kept in diagnosis and the
    // second in diagnos1: s = 3 puts 诊断4 and C4 into diagnos3 and diag_code3, and s = 9 puts the
    // tenth into diagnos9.
    QString slotValues;
    for (int s = 3; s <= 9; ++s)
        slotValues += QStringLiteral(", '诊断%1', 'C%1'").arg(s + 1);
    QString slotColumns;
    for (int s = 3; s <= 9; ++s)
        slotColumns += QStringLiteral(", diagnos%1, diag_code%1").arg(s);
    platform::testing::runOn(
        g_folder, QStringLiteral("outpdoctor"),
        n + QStringLiteral("insert into DoctorManagePat (Regist_NO, Patient_ID, Order_Doctor) select printf('R%06d', i), "
                           "i, '王医生' from n;") +
            n + QStringLiteral("insert into outp_med_rec (Patient_ID, visit_id, regist_no, dept_code, Doctor, "
                               "patient_talk, diagnosis, diagnosis_code, diagnos1, diag_code1, diagnos2, diag_codet1%1, "
                               "xy, fzbz, fbrq) select i, 1, printf('R%06d', i), '0101', '王医生', '头晕', '诊断1', "
                               "'C1', '诊断2', 'C2', '诊断3', 'C3'%2, '120/80', '1', '2026-01-01' from n;")
                    .arg(slotColumns, slotValues));
}

std::unique_ptr<frmCF> g_cf;

frmCF& screen()
{
    if (!g_cf) {
        // The form's constructor asks the factories for its parts, so they are installed first.
        // Form_Load() is not run; the diagnosis headings and the first grid rows are set here
        // instead.
        Consultation::InstallVisitTabs();
        g_cf = std::make_unique<frmCF>();
        // The unique_ptr is the owner, so closing must not delete the form.
        g_cf->setAttribute(Qt::WA_DeleteOnClose, false);
        g_cf->vsXYZD->setFormatString(QStringLiteral("序号|<诊断名称|<诊断代码"));
        g_cf->vsFc->setRows(2);
        g_cf->vsFcClinicS->setRows(2);
    }
    return *g_cf;
}

// The card box left with a card number typed: look-up, status, record (ten diagnoses).
void openByCard(int i)
{
    frmCF& cf = screen();
    auto* panel = static_cast<Consultation::PatientPanel*>(cf.visitPanel());
    // The visit label and the last card are emptied so that each call starts as on an empty
    // screen, even for a card opened before. The validation is then called directly, without
    // moving the focus, and its cancel answer is not looked at.
    cf.lblVisitNo->clear();
    cf.state().mLastCardNo.clear();
    cf.TxtCardNo->setText(QStringLiteral("C%1").arg(i));
    bool cancel = false;
    panel->TxtCardNo_Validate(cancel);
}

// The record tab of a new visit with ten diagnoses typed.
void typeRecord()
{
    frmCF& cf = screen();
    cf.txtPatientTalk->setText(QStringLiteral("头晕三天"));
    auto* g = cf.vsXYZD;
    // Ten diagnoses and the heading row.
    g->setRows(11);
    for (int r = 1; r <= 10; ++r) {
        g->setTextMatrix(r, 0, QString::number(r));
        g->setTextMatrix(r, 1, QStringLiteral("诊断%1").arg(r));
        g->setTextMatrix(r, 2, QStringLiteral("C%1").arg(r));
    }
}

// The save button on that tab: the first record of visit i.
void saveRecordOnScreen(int i)
{
    frmCF& cf = screen();
    auto& s = cf.state();
    // With no record number the button adds a record. What it saves is what the tab holds at that
    // moment, so typeRecord() or an opened visit must have filled it.
    s.mMrId = 0;
    s.mPatientId = QStringLiteral("N%1").arg(i);
    s.mRegistNo = QStringLiteral("S%1").arg(i);
    cf.lblPatientId->setText(s.mPatientId);
    static_cast<Consultation::MedicalRecordTab*>(cf.recordTab())->cmdAddMR_Click();
}

QStringList engineStatements(const std::function<void()>& body)
{
    platform::data::StatementRecording rec;
    body();
    QStringList out;
    for (const QString& s : rec.statements())
        out << platform::data::dialect::rewrite(s);
    return out;
}

// The bare form: the panel's labels and the diagnosis grid filled from the rows.
struct BareForm {
    QWidget form;
    // The labels and the grid are children of form and are deleted with it; these pointers only
    // borrow them.
    std::vector<QLabel*> labels;
    QTableWidget* grid;
    BareForm()
    {
        for (int i = 0; i < 24; ++i)
            labels.push_back(new QLabel(&form));
        grid = new QTableWidget(1, 3, &form);
    }
};

struct Bare {
    QStringList open, save;
    QString openCard, saveKey;
    std::unique_ptr<benchutil::BareEngine> engine;
    BareForm form;

    Bare()
    {
        openCard = QStringLiteral("C77000");
        // Visit 77000 is dated today and so falls into the three-day visit list. openVisit()
        // searches the recorded texts for 'C77000' and 'R077000', so this number and those two
        // literals have to change together.
        open = engineStatements([] { openByCard(77000); });
        // The patient number that saveRecordOnScreen(1) uses; saveRecord() looks for it in the
        // recorded statements.
        saveKey = QStringLiteral("N1");
        typeRecord();
        save = engineStatements([] { saveRecordOnScreen(1); });
        engine = std::make_unique<benchutil::BareEngine>(g_folder, true);  // a main file, as the road opens
        // With the variable set, the recorded statements are printed, cut to 300 characters, to
        // show what the bare side runs.
        if (qEnvironmentVariableIsSet("VISIT_BENCH_STATEMENTS"))
            for (const QString& st : open + save)
                std::printf("%s\n", qPrintable(st.left(300)));
    }

    void openVisit(int i)
    {
        // Visit numbers are padded to six digits and card numbers are not: i = 5001 gives C5001
        // and R005001, as seeded.
        const QString card = QStringLiteral("C%1").arg(i), regist = QStringLiteral("R%1").arg(i, 6, 10, QChar(u'0'));
        sqlite3* db = handle();
        // One read transaction around the whole list, so the files are locked and released once
        // and not for each statement.
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        for (const QString& s : open) {
            const QByteArray sql = QString(s)
                                       .replace(QStringLiteral("'C77000'"), u'\'' + card + u'\'')
                                       .replace(QStringLiteral("'R077000'"), u'\'' + regist + u'\'')
                                       .toUtf8();
            sqlite3_stmt* st = nullptr;
            // A statement that cannot be prepared is passed over; st is null then, so there is
            // nothing to finalize.
            if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
                continue;
            int row = 0;
            while (sqlite3_step(st) == SQLITE_ROW) {
                const int cols = sqlite3_column_count(st);
                if (row == 0)
                    for (int c = 0; c < cols && c < int(form.labels.size()); ++c)
                        form.labels[std::size_t(c)]->setText(benchutil::columnText(st, c));
                // The record is known by its width. Its ten pairs start at column 9: columns 9 and
                // 10 go to the first line, 27 and 28 to the tenth. setItem() takes the new item
                // over and deletes the one it replaces.
                if (cols > 40) {  // the record: its slots into the grid
                    form.grid->setRowCount(11);
                    for (int c = 9, r = 0; c + 1 < cols && r < 10; c += 2, ++r) {
                        form.grid->setItem(r, 1, new QTableWidgetItem(benchutil::columnText(st, c)));
                        form.grid->setItem(r, 2, new QTableWidgetItem(benchutil::columnText(st, c + 1)));
                    }
                }
                ++row;
            }
            sqlite3_finalize(st);
        }
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    }

    void saveRecord(int i)
    {
        // Bare rows get B keys where the screen writes N keys, so neither side meets the other's
        // rows. The quotes belong to the search, so that 'N1' does not match inside 'N12'.
        const QString key = QStringLiteral("B%1").arg(i);
        engine->run(save, [&](const QString& s) { return QString(s).replace(u'\'' + saveKey + u'\'', u'\'' + key + u'\''); });
    }

    sqlite3* handle()
    {
        // Opened on first use and kept. The main database is empty memory, and each known database
        // is attached under its own name, so that statements naming outpadm or outpdoctor find
        // their tables.
        if (!db_) {
            sqlite3_open(":memory:", &db_);
            // planned once and read through a memory map, as the embedded store runs them
            sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_QPSG, 1, nullptr);
            for (const QString& name : platform::data::dialect::knownDatabases())
                sqlite3_exec(db_,
                             QStringLiteral("attach database '%1/%2.db' as %2; pragma %2.mmap_size=%3;")
                                 .arg(g_folder, name)
                                 .arg(benchutil::kMappedBytes)
                                 .toUtf8()
                                 .constData(),
                             nullptr, nullptr, nullptr);
            // sqlite refuses to load extensions until this is switched on, so it comes before the
            // load.
            sqlite3_enable_load_extension(db_, 1);
            sqlite3_load_extension(db_, FNSQL_PATH, nullptr, nullptr);
        }
        return db_;
    }
    sqlite3* db_ = nullptr;
};

Bare& bare()
{
    static Bare b;
    return b;
}

// A card whose visit is in the visit list (registered in the last three days).
int nextVisit()
{
    // Picks a thousand, then a day: counter 1 gives 7919 % 99 = 98, so 1000 + 98000 + 1 = 99001;
    // counter 2 gives 98002 and counter 3 gives 97000. The last three digits are 0 to 2, which is
    // the visit's age in days. The highest result, 99002, is still a seeded visit.
    ++g_serial;
    return 1000 + 1000 * ((g_serial * 7919) % 99) + g_serial % 3;
}

void BM_OpenVisitByCard(benchmark::State& state)
{
    for (auto _ : state)
        openByCard(nextVisit());
}
void BM_BareOpen(benchmark::State& state)
{
    for (auto _ : state)
        bare().openVisit(nextVisit());
}
void BM_SaveRecord10Diagnoses(benchmark::State& state)
{
    for (auto _ : state)
        saveRecordOnScreen(++g_serial + kVisits);
}
void BM_BareSave(benchmark::State& state)
{
    for (auto _ : state)
        bare().saveRecord(++g_serial);
}
BENCHMARK(BM_OpenVisitByCard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveRecord10Diagnoses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSave)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchutil::Workstation workstation(argc, argv);
    auto& session = workstation.session;
    // These are set before bare(), because its recordings run the screen's own code under them.
    // The three days of the visit list are what nextVisit() picks its numbers for.
    glbPublic::gOneCardMode = 1;
    glbPublic::gUserName = QStringLiteral("王医生");
    glbPublic::gUserDeptCode = QStringLiteral("0101");
    glbPublic::gVisitListDays = QStringLiteral("3");
    fillData();
    bare();
    // Drops the messages of the recorded save, so that the check at the end sees what came after.
    session.clearRecords();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // interleaved, so that both meet the same disk
    const auto t = benchutil::interleaved({[] { openByCard(nextVisit()); }, [] { bare().openVisit(nextVisit()); },
                                           [] { saveRecordOnScreen(++g_serial + kVisits); },
                                           [] { bare().saveRecord(++g_serial); }},
                                          std::chrono::milliseconds(1000));
    // The times come back in seconds, in the order the four bodies were given.
    const double openTime = t[0], bareOpen = t[1], saveTime = t[2], bareSave = t[3];
    {  // where the time goes: the writer alone, and the parts of an open
        frmCF& cf = screen();
        auto* panel = static_cast<Consultation::PatientPanel*>(cf.visitPanel());
        QList<DiagnosisSlot> ten;
        for (int r = 1; r <= 10; ++r)
            ten.append({QStringLiteral("C%1").arg(r), QStringLiteral("诊断%1").arg(r)});
        int k = 0;
        const QString e;
        std::printf("record writer alone (AddMr with ten slots): %.3f ms\n", 1e3 * benchutil::timed([&] {
            // W keys keep these records apart from the screen's N and the bare side's B.
            const QString key = QStringLiteral("W%1").arg(++k);
            clsMedrec().AddMr(key, key, "0101", "王医生", "头晕三天", e, e,
                              e, e, e, e, e, e, e, e, e, e, e, e, "2026-12-27 00:00:00", e, e, e, e, e, e, e, e, e, e, e,
                              "1", ten);
        }));
        // 1e3 turns the seconds of timed() into milliseconds. The look-up takes another visit each
        // time, while the record load and the lists repeat on what the screen holds.
        std::printf("open parts: look-up with status %.3f ms, record load %.3f ms, pinyin %.3f ms, diagnosis lists %.3f ms, "
                    "visit status %.3f ms\n",
                    1e3 * benchutil::timed([&] { panel->FindVisitByCardNo(QStringLiteral("C%1").arg(nextVisit()), {}); }),
                    1e3 * benchutil::timed([&] { cf.recordTab()->LoadMedicalRecord(); }),
                    1e3 * benchutil::timed([&] { Common::GetPinyin(QStringLiteral("病人12")); }),
                    1e3 * benchutil::timed([&] {
                        cf.recordTab()->BuildDiagnosisList();
                        static_cast<Consultation::MedicalRecordTab*>(cf.recordTab())->FillDiagnosisLists();
                    }),
                    1e3 * benchutil::timed([&] { Common::GetVisitStatus(QStringLiteral("R077000"), QStringLiteral("王医生")); }));
    }
    benchutil::reportRatio("open a visit by card / bare form", openTime, bareOpen, 2);
    std::printf("open a visit by card: %.2f ms (goal < 30 ms) %s\n", openTime * 1e3, benchutil::verdict(openTime < 0.030));
    benchutil::reportRatio("save a record with ten diagnoses / bare transaction", saveTime, bareSave, 1.3);
    // Shows that the screen really held a visit; the heading row is taken off the count.
    std::printf("visit shown: %s, records: %s\n", qPrintable(screen().lblVisitNo->text()),
                qPrintable(QString::number(screen().vsXYZD->rows() - 1)));
    // The saves confirm with a box each; anything else is a failure.
    for (const auto& m : session.messages())
        if (m.text != QStringLiteral("添加病例门诊成功！")) {
            std::printf("messages: %s\n", qPrintable(m.text));
            break;
        }
    // Released while the application still exists, as widgets need it.
    g_cf.reset();
    benchmark::Shutdown();
    return 0;
}

// The desk's hot paths against the bare work underneath, on an embedded data folder of a
// temporary home:
// - the patient search over 100,000 patients with two conditions matching 2,000 (name and
//   sex): frmMzPatientQuery's query with its filled grid, in a new window as each opening
//   makes one, against the same statement read bare into a Recordset on an open connection
//   (goal: at most 2 times; medians of 70 runs, ten of each side in turn);
// - a paid registration with 3 fee rows at the desk (FrmRegister's "挂号(&R)": checks, fee
//   array, the writer with the card payment), against a bare sqlite3 transaction of the same
//   statements as the dialect rewrites them, synchronous=FULL both (goal: at most 1.5 times;
//   medians of 7 interleaved rounds).
#include "bench/benchutil.h"
#include "platform/data/connection.h"
#include "platform/data/dialect/dialect.h"
#include "platform/desktop/grid.h"
#include "platform/testing/datafolder.h"
#include "workstation/core/globals.h"
#include "workstation/registration/frmmzpatientquery.h"
#include "workstation/registration/frmregister.h"

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

QString g_folder;
int g_serial = 0;
constexpr int kPatients = 100000;
constexpr int kMatching = 2000;

void fillData()
{
    g_folder = platform::testing::makeDataFolder(false);
    platform::testing::runOn(
        g_folder, QStringLiteral("hiscomm"),
        QStringLiteral("insert into charge_type_dict (serial_no, charge_type_code, charge_type_name) values "
                       "(1, '1', '自费');"
                       "insert into price_list (item_class, item_code, item_name, item_spec, price, "
                       "class_on_reckoning) values ('Z', 'I1', '挂号费', '/', 5, 'H01'), "
                       "('Z', 'I2', '诊查费', '/', 10, 'H02'), ('Z', 'I3', '病历本', '/', 1.5, 'H03');"));
    platform::testing::runOn(
        g_folder, QStringLiteral("outpadm"),
        QStringLiteral("insert into Outp_Adm_Charge_Dict (CLinic_id, Charge_Item, Sub_No, Item_Class, Item_Code, "
                       "Item_Name, Item_Spec) values ('C01', 'H01', 1, 'Z', 'I1', '挂号费', '/'), "
                       "('C01', 'H02', 2, 'Z', 'I2', '诊查费', '/'), ('C01', 'H03', 3, 'Z', 'I3', '病历本', '/');"
                       // 100,000 patients; every 50th is 张某 and male, the others 李某 / 女.
                       "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                       "insert into outp_patient_master (HCard_NO, patient_id, name, sex, charge_type, birthday, "
                       "unit, address, phone, name_phonetic, prepayments, prepaymentsuse, personno) "
                       "select 'K' || i, i, case when i % 50 = 0 then '张某' || i else '李某' || i end, "
                       "case when i % 50 = 0 then '男' else '女' end, '自费', '1980-01-01 00:00:00', '某厂', '红山路', "
                       "'0991', 'ZHANG MOU', 1e9, 1e9, i from n;")
            .arg(kPatients));
    platform::testing::runOn(g_folder, QStringLiteral("outpdoctor"),
                             QStringLiteral("insert into CardMoney_Master (Card_No, Name, Card_Position, personno) "
                                            "values ('K1', '李某1', '正常', 1);"));
    glbPublic::gUserName = QStringLiteral("王医生");
    glbPublic::gUserDeptCode = QStringLiteral("D01");
    glbPublic::gLoginId = QStringLiteral("wys");
    glbPublic::gClinicId = QStringLiteral("C01");
    glbPublic::gClinicType = QStringLiteral("普通号");
    glbPublic::gOneCardMode = 3;
}

// ---- the search

// A search window as each opening makes it, with the two conditions typed.
std::unique_ptr<frmMzPatientQuery> newSearch()
{
    auto q = std::make_unique<frmMzPatientQuery>();
    q->txtName->setText(QStringLiteral("张某"));
    q->cboSex->setCurrentIndex(0);
    return q;
}

// Seconds of one query with its grid filled, in a new window.
double searchOnce(int* found = nullptr)
{
    auto q = newSearch();
    const auto start = std::chrono::steady_clock::now();
    q->cmdQuery->click();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (found)
        *found = q->vfgQuery->rows() - 1;
    return s;
}

int searchBare()
{
    static platform::data::Connection cn = [] {
        platform::data::Connection c;
        c.openFolder(g_folder);
        return c;
    }();
    auto rs = cn.execute(QStringLiteral("select * from outpadm.dbo.outp_patient_master  where 1=1  and sex like "
                                        "'%男%' and name like '%张某%'"));
    return int(rs->recordCount());
}

// ---- the registration

FrmRegister& desk()
{
    static FrmRegister* f = [] {
        auto* d = new FrmRegister;
        d->show();
        auto* card = d->findChild<QLineEdit*>(QStringLiteral("txtHCardNo"));
        card->setFocus();
        card->setText(QStringLiteral("K1"));
        QMetaObject::invokeMethod(card, "returnPressed");
        return d;
    }();
    return *f;
}

QString registerAtDesk()
{
    desk().findChild<QPushButton*>(QStringLiteral("CmdRegister"))->click();
    return desk().lastRegistNo();
}

QStringList engineStatements(QString* number)
{
    registerAtDesk();  // the receipt counter exists: later payments advance it
    platform::data::StatementRecording rec;
    *number = registerAtDesk();
    QStringList out;
    for (const QString& s : rec.statements()) {
        if (s.startsWith(u"exec OutpAdm.dbo.Get_Sequence")) {
            out << benchutil::sequenceStatement(QStringLiteral("outpadm"), QStringLiteral("RegistNO"));
            continue;
        }
        if (s.startsWith(u"exec hiscomm.dbo.Up_Sequence")) {
            out << QStringLiteral("update hiscomm.Sequence_dict set Current_No = Current_No + 1 where Sequence_Name = "
                                  "'CardRcptNo' and sequence_sub = '99'");
            continue;
        }
        out << platform::data::dialect::rewrite(s);
    }
    return out;
}

struct Bare {
    QString number;
    QStringList statements;
    benchutil::BareEngine engine{g_folder, true};

    Bare() : statements(engineStatements(&number)) {}

    void save(int n)
    {
        const QString from = QStringLiteral("values ('") + number + QStringLiteral("',");
        const QString to = QStringLiteral("values ('X%1',").arg(n);
        engine.run(statements, [&](const QString& s) { return QString(s).replace(from, to); });
    }
};

Bare& bare()
{
    static Bare b;
    return b;
}

void BM_SearchTwoConditions(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto q = newSearch();
        state.ResumeTiming();
        q->cmdQuery->click();
        state.PauseTiming();
        q.reset();
        state.ResumeTiming();
    }
}
void BM_SearchBareRecordset(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(searchBare());
}
void BM_DeskRegistration3Fees(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(registerAtDesk());
}
void BM_BareTransaction3Fees(benchmark::State& state)
{
    for (auto _ : state)
        bare().save(++g_serial);
}
BENCHMARK(BM_SearchTwoConditions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchBareRecordset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeskRegistration3Fees)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareTransaction3Fees)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchutil::Workstation workstation(argc, argv);
    auto& session = workstation.session;
    session.setDefaultMessageAnswer(platform::seams::vbOK);
    fillData();
    int found = 0;
    searchOnce(&found);
    std::printf("patients found: %d of %d, %d expected (bare %d)\n", found, kPatients, kMatching, searchBare());
    bare();
    std::printf("statements of one registration: %lld\n", static_cast<long long>(bare().statements.size()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // Rounds of both sides in turn, so that both meet the same machine; the medians are compared.
    std::vector<double> searches, searchBares, saves, bares;
    for (int round = 0; round < 7; ++round) {
        for (int i = 0; i < 10; ++i) {
            searches.push_back(searchOnce());
            searchBares.push_back(benchutil::timedRuns([] { searchBare(); }, 1));
        }
        saves.push_back(benchutil::timed([] { registerAtDesk(); }, std::chrono::milliseconds(800), 3));
        bares.push_back(benchutil::timed([] { bare().save(++g_serial); }, std::chrono::milliseconds(800), 3));
    }
    benchutil::reportRatio("patient search, 2 conditions, 2000 of 100000, grid filled / bare recordset",
                           benchutil::median(searches), benchutil::median(searchBares), 2.0);
    benchutil::reportRatio("desk registration 3 fees + card / bare transaction", benchutil::median(saves),
                           benchutil::median(bares), 1.5);
    benchmark::Shutdown();
    return 0;
}

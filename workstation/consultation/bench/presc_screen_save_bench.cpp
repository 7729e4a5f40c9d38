// Saving a 10-line western prescription from the consultation screen's drug grid through
// SavePrescription (totals, row, order, rights and stock checks with their look-ups, the
// order lines, AddPresc and its commit; boxes answered by the seam) against the bare sqlite3
// transaction of the rows the writer stores (sequence, 10 stock selects, master, 10 details,
// the doctor's row; prepared, the same files, synchronous=FULL). Goal: at most 1.3 times
// (medians of 7 interleaved rounds).
// Run in a temporary home with its own embedded data folder.
#include "bench/benchutil.h"
#include "platform/data/connection.h"
#include "platform/data/dialect/dialect.h"
#include "platform/desktop/focus.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/mygroupbox.h"
#include "platform/testing/datafolder.h"
#include "workstation/consultation/frmcf.h"
#include "workstation/consultation/prescription/prescriptiontab.h"
#include "workstation/core/caches.h"
#include "workstation/core/globals.h"
#include "workstation/core/helpers.h"
#include "workstation/shell/fillers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

namespace C = Consultation::DrugCol;

QString g_folder;
int g_serial = 0;

void fillData()
{
    g_folder = platform::testing::makeDataFolder(true);
    QString drugs;
    for (int i = 0; i < 10; ++i)
        drugs += QStringLiteral(
                     "insert into pham_name_dict (pham_code, pham_name, std_indicator) values ('B%1', '药品%1', 1);"
                     "insert into Pham_Basic_info (Pham_Code, Pham_Spec, pham_name, toxi_property) values ('B%1', "
                     "'10mg', '药品%1', '0');"
                     "insert into pham_stock_table (storage, pham_code, pham_spec, batch_time, package_Amount, quantity, "
                     "usable_quantity, Retail_Price) values ('0201', 'B%1', '10mg', '20240101', 10, 100000000, "
                     "100000000, 0.5);")
                     .arg(i);
    platform::testing::runOn(g_folder, QStringLiteral("phamstorenew"), drugs);
}

struct Screen {
    std::unique_ptr<frmCF> cf;
    Consultation::PrescriptionTabImpl* tab = nullptr;

    Screen()
    {
        using namespace glbPublic;
        gUserName = QStringLiteral("张三");
        gLoginId = QStringLiteral("zhangs");
        gUserDeptCode = QStringLiteral("0101");
        gRights = QStringLiteral("MJ");
        gWestPharmacyCode = QStringLiteral("0201");
        gChinesePharmacyCode = QStringLiteral("0202");
        LoadFreqAndAdministration();
        Consultation::InstallPrescriptionTab();
        cf = std::make_unique<frmCF>();
        cf->setAttribute(Qt::WA_DeleteOnClose, false);
        tab = static_cast<Consultation::PrescriptionTabImpl*>(cf->prescriptionTab());
        Common::FillPrescTypeCombo(cf->CobPrescType);
        cf->CobPrescType->setCurrentIndex(0);
        cf->vsFc->setCols(C::Count);
        cf->vsFc->setFixedRows(1);
        cf->opt1->setValueQuietly(true);
        cf->txtJS->setText(QStringLiteral("1"));
        cf->CobDiagCF->setText(QStringLiteral("感冒"));
        cf->lblPatientId->setText(QStringLiteral("P1"));
        cf->lblName->setText(QStringLiteral("张三丰"));
        cf->state().mPatientId = QStringLiteral("P1");
    }

    // Ten western rows of one group on a visit of its own.
    void fill(const QString& regist)
    {
        cf->state().mRegistNo = regist;
        cf->lblVisitNo->setText(regist);
        frmCF::Grid* g = cf->vsFc;
        g->setRows(11);
        for (int r = 1; r <= 10; ++r) {
            const std::pair<int, QString> cells[] = {
                {C::No, QString::number(r)}, {C::Group, r == 1 ? QStringLiteral("●") : QString()},
                {C::Name, QStringLiteral("药品%1").arg(r - 1)}, {C::PackPrice, QStringLiteral("5")},
                {C::Dose, QStringLiteral("10")}, {C::Frequency, QStringLiteral("tid")},
                {C::Usage, QStringLiteral("口服")}, {C::Days, QStringLiteral("3")}, {C::Quantity, QStringLiteral("1")},
                {C::Code, QStringLiteral("B%1").arg(r - 1)}, {C::Batch, QStringLiteral("20240101")},
                {C::DrugSpec, QStringLiteral("10mg")}, {C::Unit, QStringLiteral("片")},
                {C::Retail, QStringLiteral("0.5")}, {C::PackAmount, QStringLiteral("10")},
                {C::MinDose, QStringLiteral("10")}, {C::Category, QStringLiteral("西药")},
                {C::OwnDrug, QStringLiteral("非自备")}, {C::Usable, QStringLiteral("100000000")},
            };
            for (const auto& [col, text] : cells)
                g->setTextMatrix(r, col, text);
        }
    }
};

std::unique_ptr<Screen> g_screen;  // released before the application ends

Screen& screen()
{
    if (!g_screen)
        g_screen = std::make_unique<Screen>();
    return *g_screen;
}

// Seconds of SavePrescription alone (the grid filled before the clock starts).
double screenSave()
{
    screen().fill(QStringLiteral("S%1").arg(++g_serial));
    const auto start = std::chrono::steady_clock::now();
    screen().tab->SavePrescription(QString());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The writer's statements of one screen save as the engine runs them: the sequence as its
// engine statement, the number made replaceable.
QStringList writerStatements(QString* number, QString* regist)
{
    platform::data::StatementRecording rec;
    screenSave();
    *number = glbPublic::gLastPrescNo;
    *regist = screen().cf->state().mRegistNo;
    QStringList out;
    for (const QString& s : rec.statements()) {
        if (s.startsWith(u"exec PhamstoreNew.dbo.Get_Sequence")) {
            out << benchutil::sequenceStatement(QStringLiteral("phamstorenew"), QStringLiteral("MZPresc"));
            continue;
        }
        const bool writer = s.contains(u"pham_stock_table") || s.contains(u"Presc_Master (") ||
                            s.contains(u"Presc_Detail (") || s.contains(u"DoctorManagePat");
        if (writer)
            out << platform::data::dialect::rewrite(s);
    }
    return out;
}

struct Bare {
    QString number, regist;  // of the recorded save, replaced in each bare one
    QStringList statements;
    benchutil::BareEngine engine{g_folder, true};  // one transaction across the files, as the road commits

    Bare() : statements(writerStatements(&number, &regist)) {}

    void save(int n)
    {
        const QString fromNo = QStringLiteral("values ('") + number + QStringLiteral("',");
        const QString toNo = QStringLiteral("values ('X%1',").arg(n);
        const QString fromVisit = QStringLiteral("'") + regist + QStringLiteral("'");
        const QString toVisit = QStringLiteral("'V%1'").arg(n);
        engine.run(statements, [&](const QString& s) { return QString(s).replace(fromNo, toNo).replace(fromVisit, toVisit); });
    }
};

Bare& bare()
{
    static Bare b;
    return b;
}

void BM_ScreenSave10Lines(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        screen().fill(QStringLiteral("S%1").arg(++g_serial));
        state.ResumeTiming();
        screen().tab->SavePrescription(QString());
    }
}
void BM_BareTransaction10Lines(benchmark::State& state)
{
    for (auto _ : state)
        bare().save(++g_serial);
}
BENCHMARK(BM_ScreenSave10Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareTransaction10Lines)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchutil::Workstation workstation(argc, argv);
    auto& session = workstation.session;
    fillData();
    bare();
    if (bare().statements.size() != 24)  // sequence, master, 10 x (stock, detail), doctor's row look-up and insert
        std::printf("writer statements recorded: %lld (expected 24)\n", static_cast<long long>(bare().statements.size()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // Rounds of both in turn, so that both meet the same disk; the medians are compared.
    std::vector<double> saveTimes, bareTimes;
    for (int round = 0; round < 7; ++round) {
        double saveTime = 0;
        int saves = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
        while (std::chrono::steady_clock::now() < until || saves < 3) {
            saveTime += screenSave();
            ++saves;
        }
        saveTimes.push_back(saveTime / saves);
        for (const auto& m : session.messages())
            if (m.text != u"处方保存成功")
                std::printf("message: %s\n", qPrintable(m.text));
        session.clearRecords();
        bareTimes.push_back(benchutil::timed([] { bare().save(++g_serial); }, std::chrono::milliseconds(800), 3));
    }
    benchutil::reportRatio("SavePrescription 10 lines / bare transaction", benchutil::median(saveTimes),
                           benchutil::median(bareTimes), 1.3);
    std::fflush(stdout);
    g_screen.reset();
    benchmark::Shutdown();
    return 0;
}

// The patient queue's two lists at their sizes: the department's waiting-patient tree of 500
// visits (goal: at most 1.5 times its statement stepped bare plus 2,000 entries added to a
// bare QTreeWidget), and the seen-patients list of 500 lines with one details look-up each
// (goal: at most 1.5 times the same 501 statements stepped bare, their cells read as texts into
// a bare table model of the list's columns in a view).
#include "bench/benchutil.h"
#include "platform/data/connection.h"
#include "platform/data/dialect/dialect.h"
#include "platform/data/literals.h"
#include "platform/desktop/datepicker.h"
#include "platform/desktop/grid.h"
#include "platform/testing/datafolder.h"
#include "workstation/core/caches.h"
#include "workstation/core/globals.h"
#include "workstation/core/helpers.h"
#include "workstation/data/visitstate.h"
#include "workstation/queue/frmvisited.h"
#include "workstation/queue/frmwork.h"
#include "workstation/queue/queueprocedures.h"

#include <QComboBox>
#include <QTableView>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>

namespace {

// Fills a data folder with visits of today, then times the two queue forms on it against plain
// statements and bare widgets doing the same work. The order in main matters: the data and the
// doctor's globals come first, then the cache and the procedures, and only then the forms that
// work on them. The bare side's statements are rewritten and have their values written in before
// the clock starts, so its times hold just engine and widget work. A last part measures the list's
// look-ups and its grid cells separately.
constexpr int kVisits = 500;

// Each i gives four rows: a waiting visit, a seen visit, its medical record and its patient. For i
// = 7 these are W00007 with patient PW00007, and S00007 with patient QS00007, the id the look-ups
// in main ask for. One transaction around the 2,000 inserts saves a commit for each.
void fill(const QString& folder)
{
    platform::data::Connection c;
    c.openFolder(folder);
    c.beginTransaction();
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    for (int i = 0; i < kVisits; ++i) {
        const QString no = QStringLiteral("W%1").arg(i, 5, 10, QLatin1Char('0'));
        const QString seen = QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0'));
        c.execute(QStringLiteral("insert into outpadm.dbo.clinic_master (Regist_NO, patient_id, name, sex, visit_date, "
                                 "visit_dept, regist_status, Clinic_Type) values ('%1','P%1','病人%1','%2','%3 08:00:00',"
                                 "'0101',0,'普通号')")
                      .arg(no, i % 2 ? QStringLiteral("女") : QStringLiteral("男"), day));
        c.execute(QStringLiteral("insert into outpadm.dbo.clinic_master (Regist_NO, patient_id, name, sex, visit_date, "
                                 "visit_dept, regist_status, Clinic_Type, doctor) values ('%1','Q%1','已诊%1','男',"
                                 "'%2 09:00:00','0101',5,'普通号','王医生')")
                      .arg(seen, day));
        c.execute(QStringLiteral("insert into outpdoctor.dbo.outp_med_rec (Patient_ID, regist_no, dept_code, Doctor, "
                                 "diagnosis, dispose, fbrq) values ('Q%1','%1','0101','王医生','诊断','处理','%2')")
                      .arg(seen, day));
        c.execute(QStringLiteral("insert into medrec.dbo.patient_master (patient_id, name, sex, Age, Occupation, "
                                 "home_address, home_phone, unit_phone) values ('Q%1','已诊%1','男','40岁','职员',"
                                 "'地址%1','88%1','139%1')")
                      .arg(seen));
    }
    c.commitTransaction();
}

// The engine statement of a bound query with its values written in.
QString inlined(const Queue::BoundQuery& q)
{
    QString sql = q.sql;
    for (const QVariant& v : q.values) {
        // Each pass fills the first '?' left, so the values have to come in the order of the marks
        // and hold no '?' themselves, or the next value would land inside the text just written.
        const qsizetype at = sql.indexOf(u'?');
        sql.replace(at, 1, platform::data::textLiteral(v.toString()));
    }
    return sql;
}

}  // namespace

int main(int argc, char** argv)
{
    benchutil::Workstation workstation(argc, argv);
    const QString folder = platform::testing::makeDataFolder(true);
    fill(folder);
    using namespace glbPublic;
    // The same doctor and department as in fill's seen visits; the bare list below asks for this
    // name too.
    gUserName = QStringLiteral("王医生");
    gUserDeptCode = QStringLiteral("0101");
    gVisitListDays = QStringLiteral("3");
    gQueryLevel = QStringLiteral("0");
    gOneCardMode = 0;
    LoadDeptCache();
    Queue::RegisterQueueProcedures();
    benchutil::BareEngine engine(folder);

    // The tree.
    frmWork work;
    work.cboClass->addItems({QStringLiteral("本医生待诊病人"), QStringLiteral("本科室待诊病人"), QStringLiteral("全院待诊病人")});
    // Entry 1 is the department's list, the same 1 that WaitingTreeQuery gets below; the two have
    // to change together.
    work.cboClass->setCurrentIndex(1);
    work.LoadWaitingTree();
    std::printf("tree visits: %d\n", work.tvTreeList->topLevelItemCount());
    const QString treeSql = platform::data::dialect::rewrite(
        frmWork::WaitingTreeQuery(1, Common::GetVisitListStartDate().date()));
    QTreeWidget bareTree;
    // One patient item with three children makes 4 items a visit, 2,000 in all. The tree owns
    // them, so clear() deletes those of the previous round.
    auto bareTreeRun = [&] {
        engine.read({treeSql});
        bareTree.clear();
        for (int i = 0; i < kVisits; ++i) {
            auto* top = new QTreeWidgetItem(&bareTree, QStringList{QStringLiteral("病人(W%1)").arg(i)});
            for (const char* t : {"病历", "处方", "历史"})
                new QTreeWidgetItem(top, QStringList{QString::fromUtf8(t)});
        }
    };

    // The seen-patients list.
    frmVisited seen;
    // From today to today, the day of fill's 09:00 visits. The bare statement spells the same day
    // out as 00:00:00.000 to 23:59:59.999.
    seen.dtStart->setValue(QDate::currentDate());
    seen.dtEnd->setValue(QDate::currentDate());
    seen.CmdQuery_Click();
    std::printf("seen lines: %d\n", seen.vsFa->rows() - 1);
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    QStringList seenStatements{inlined(Queue::SeenVisitsQuery(
        {day + QStringLiteral(" 00:00:00.000"), day + QStringLiteral(" 23:59:59.999"), QString(), QStringLiteral("王医生"),
         QStringLiteral("0"), QString()}))};
    // The visits' statement stands at index 0, so statement s looks up patient s - 1, QS00000
    // first.
    for (int i = 0; i < kVisits; ++i)
        seenStatements << platform::data::dialect::rewrite(
            QStringLiteral("select * from medrec.dbo.patient_master where patient_id='QS%1'").arg(i, 5, 10, QLatin1Char('0')));

    // The bare list: the visits' and the patients' cells read as texts into a table model of the
    // list's 22 columns, in a view, as the list's grid shows them.
    benchutil::BareModel bareModel;
    QTableView bareView;
    bareView.setModel(&bareModel);
    std::vector<QString> bareCells;
    auto bareSeenRun = [&] {
        // Empties 500 x 22 = 11,000 cells, kept line by line: cell (r, c) is element r * 22 + c.
        bareCells.assign(std::size_t(kVisits) * 22, QString());
        qsizetype line = 0;
        engine.read(seenStatements, [&](qsizetype statement, sqlite3_stmt* st) {
            const int columns = sqlite3_column_count(st);
            // a visit fills its line's cells; its patient the six of the patient's details
            const qsizetype at = statement == 0 ? line++ : statement - 1;
            // A 501st visit would start at element 11,000, past the end.
            if (at >= kVisits)
                return;
            const int first = statement == 0 ? 0 : 3, count = statement == 0 ? std::min(columns, 22) : std::min(columns, 6);
            for (int c = 0; c < count; ++c)
                bareCells[std::size_t(at) * 22 + std::size_t(first + c)] =
                    benchutil::columnText(st, c);
        });
        bareModel.fill(kVisits, 22, bareCells);
    };
    // The times come back in the order of the runs: t[0] and t[1] for the tree, t[2] and t[3] for
    // the list.
    const auto t = benchutil::interleaved({[&] { work.LoadWaitingTree(); }, bareTreeRun, [&] { seen.CmdQuery_Click(); },
                                           bareSeenRun});
    benchutil::reportRatio("department tree of 500 visits / statement bare + 2,000 bare tree items", t[0], t[1], 1.5);
    benchutil::reportRatio("seen-patients list of 500 lines / its 501 statements bare into a table model", t[2], t[3], 1.5);
    // Where the list's time goes: the look-ups through the workstation's routine (a gateway
    // each) and the grid's cells.
    QStringList conditions, ids;
    for (int i = 0; i < kVisits; ++i) {
        ids << QStringLiteral("QS%1").arg(i, 5, 10, QLatin1Char('0'));
        conditions << QStringLiteral("patient_id='%1'").arg(ids.back());
    }
    const auto lookupsRun = [&] {
        for (const QString& condition : conditions)
            glbPublic::SelectPatientMasters(condition);
    };
    // The table name is already in the engine's form, as this text does not go through the
    // dialect's rewrite.
    const auto bareBound = [&] {
        engine.runBound(QStringLiteral("select * from medrec.patient_master where patient_id=?"), ids);
    };
    const auto bound = benchutil::interleaved({lookupsRun, bareBound}, std::chrono::milliseconds(500));
    benchutil::reportRatio("500 SelectPatientMasters / one bare statement prepared once and bound 500 times", bound[0],
                           bound[1], 2.0);
    const double lookups = bound[0];
    // Going down to the header row first drops the lines left by the earlier runs, so all 500 are
    // made anew within the measured time.
    const double cells = benchutil::timed([&] {
        seen.vsFa->setRows(1);
        seen.vsFa->setRows(kVisits + 1);
        for (int r = 1; r <= kVisits; ++r)
            for (int c = 0; c < 22; ++c)
                seen.vsFa->setTextMatrix(r, c, QStringLiteral("x%1").arg(c));
    });
    std::printf("  of which the 500 look-ups: %.2f ms, the 11,000 cells: %.2f ms\n", lookups * 1e3, cells * 1e3);
    benchutil::printFirstMessage(workstation.session);
    return 0;
}

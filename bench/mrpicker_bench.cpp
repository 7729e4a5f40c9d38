// One keystroke in the record-template picker over 5,000 templates (the search statement run
// through the workstation's road and the list filled) against the same statement on a bare
// sqlite3 connection, rows read. Goal: at most 1.3 times (medians of 7 interleaved rounds).
#include "bench/benchutil.h"
#include "platform/data/connection.h"
#include "platform/data/dialect/dialect.h"
#include "platform/desktop/grid.h"
#include "platform/testing/datafolder.h"
#include "workstation/core/globals.h"
#include "workstation/core/helpers.h"
#include "workstation/records/frmmrinput.h"

#include <QLineEdit>

#include <chrono>
#include <vector>

namespace {

constexpr int kTemplates = 5000;
constexpr double kGoal = 1.3;

QString fillData()
{
    const QString folder = platform::testing::makeDataFolder(false);
    QString script;
    for (int i = 0; i < kTemplates; ++i)
        script += QStringLiteral("insert into outp_mr_model (model_code, model_name, dept_code, creater, login_id, "
                                 "property, input_code, diagnosis) values ('M%1', '模板%1', '0101', '张三', 'zhangs', "
                                 "%2, 'MB%1', '诊断%1');")
                      .arg(i)
                      .arg(1 + i % 3);
    platform::testing::runOn(folder, QStringLiteral("outpdoctor"), script);
    return folder;
}

}  // namespace

int main(int argc, char** argv)
{
    benchutil::Workstation workstation(argc, argv);
    const QString folder = fillData();
    glbPublic::gLoginId = QStringLiteral("zhangs");
    glbPublic::gUserDeptCode = QStringLiteral("0101");

    Records::frmMrInputDialog picker;
    QString statement;
    {
        platform::data::StatementRecording rec;
        picker.txtInput->setText(QStringLiteral("mb12"));
        statement = platform::data::dialect::rewrite(rec.statements().value(0));
    }
    std::printf("rows listed: %d\n", picker.vsFm->rows() - 1);
    int n = 0;
    const QString condition = QStringLiteral("(") + Records::frmMrInputDialog::VisibilityRule() +
                              QStringLiteral(") and (input_code like '%MB12%' or model_code like '%MB12%')");
    benchutil::BareEngine engine(folder);
    // Rounds of the three in turn, so that all meet the same machine; the medians are compared.
    std::vector<double> keystrokes, queries, bares;
    for (int round = 0; round < 7; ++round) {
        constexpr std::chrono::milliseconds each(300);
        keystrokes.push_back(benchutil::timed(
            [&] { picker.txtInput->setText((n++ % 2) ? QStringLiteral("mb12") : QStringLiteral("MB12")); }, each));
        queries.push_back(
            benchutil::timed([&] { benchmark::DoNotOptimize(glbPublic::SelectMrModels(condition)); }, each));
        bares.push_back(benchutil::timed([&] { engine.read({statement}); }, each));
    }
    const double keystroke = benchutil::median(keystrokes), query = benchutil::median(queries),
                 bare = benchutil::median(bares);
    benchutil::reportRatio("(the query alone / bare statement)", query, bare, kGoal);
    benchutil::reportRatio("picker keystroke over 5,000 templates / bare statement", keystroke, bare, kGoal);
    return 0;
}

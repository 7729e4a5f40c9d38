// The template windows and pickers: saving a changed 30-line drug template from the save click
// to its end (checks, owner test, the one transaction, the grid set-up and the tree refresh)
// against the bare sqlite3 transaction of the same statements (goal: at most 1.3 times); one
// keystroke in the drug-template picker over 3,000 loaded templates against a bare loop that
// filters the same rows and fills the same grid (goal: at most 2 times); the doctor of the
// picker owns 1,000 of them. Run in a temporary
// home with its own embedded data folder.
#include "bench/benchutil.h"
#include "platform/data/connection.h"
#include "platform/data/dialect/dialect.h"
#include "platform/desktop/grid.h"
#include "platform/runtime/conversions.h"
#include "platform/testing/datafolder.h"
#include "workstation/core/caches.h"
#include "workstation/core/globals.h"
#include "workstation/templates/templatepicker.h"
#include "workstation/templates/templatewindow.h"

#include <QLineEdit>
#include <QRegularExpression>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

QString g_folder;

void fillData()
{
    g_folder = platform::testing::makeDataFolder(true);
    // The doctor's one template of 30 lines, and 3,000 templates for the picker.
    QString script = QStringLiteral(
        "delete from outp_pham_items; delete from outp_pham_master;"
        "insert into outp_pham_master (lab_sheet_id, performed_by, sheet_name, Input, orderby, operator, isshare, isuse, "
        "presc_type, memo) values (1, '', '三十味方', 'SSWF', '0101', 'zhangs', 0, 1, '1', '');");
    for (int i = 1; i <= 30; ++i)
        script += QStringLiteral("insert into outp_pham_items (lab_sheet_id, lab_item_no, lab_item_code, lab_item_name, "
                                 "item_class, item_spec, dosage, dos_units, frequency, usage, item_amount, package_units, "
                                 "PackSpec) values (1, %1, 'Y0001', '阿莫西林胶囊', 'A', '0.25g*24粒', '0.5', 'g', "
                                 "'一日三次', '口服', '2', '盒', '24粒');")
                      .arg(i);
    for (int i = 0; i < 3000; ++i)
        script += QStringLiteral("insert into outp_pham_master (lab_sheet_id, performed_by, sheet_name, Input, orderby, "
                                 "operator, isshare, isuse, memo) values (%1, '0201', '模板%1', 'MB%1', '0101', '%2', %3, "
                                 "1, '说明');")
                      .arg(100 + i)
                      .arg(i % 3 ? QStringLiteral("wangw") : QStringLiteral("lis"))
                      .arg(i % 3);
    script += QStringLiteral("update sequence_numbers set next_value=10000 where seq_name='2';");
    platform::testing::runOn(g_folder, QStringLiteral("outpdoctor"), script);
}

// ---- saving ----------------------------------------------------------------------------------

struct SaveRun {
    std::unique_ptr<Templates::frmPhamsheet> w = std::make_unique<Templates::frmPhamsheet>();

    // Seconds of one save of the template on show, changed.
    double once()
    {
        w->mnuEditLab_Click();
        w->txtLab[3]->setText(QStringLiteral("改"));
        const auto start = std::chrono::steady_clock::now();
        w->cmdSave_Click();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

// The statements of one save as the engine runs them, the template ids replaceable.
struct BareSave {
    QStringList statements;
    benchutil::BareEngine engine{g_folder, true};
    qint64 old = 5000000;

    explicit BareSave(SaveRun& run)
    {
        const QString before = run.w->txtLabTag[2];
        platform::data::StatementRecording rec;
        run.once();
        const QString after = run.w->txtLabTag[2];
        const QRegularExpression oldId(QStringLiteral("\\b%1\\b").arg(before));
        const QRegularExpression newId(QStringLiteral("\\b%1\\b").arg(after));
        for (QString s : rec.statements()) {
            if (s.startsWith(u"outpdoctor.dbo.get_sequence")) {
                statements << benchutil::sequenceStatement(QStringLiteral("outpdoctor"), QStringLiteral("2"));
                continue;
            }
            s.replace(oldId, QStringLiteral("%OLD%"));
            s.replace(newId, QStringLiteral("%NEW%"));
            // The bare engine's template has an owner of its own, so the window never lists it.
            s.replace(QStringLiteral("'zhangs'"), QStringLiteral("'bare'"));
            statements << platform::data::dialect::rewrite(s);
        }
        // The bare engine's own template to change.
        engine.run({QStringLiteral("insert into outpdoctor.outp_pham_master (lab_sheet_id, operator) values (%1, 'bare')")
                        .arg(old)},
                   [](const QString& s) { return s; });
    }
    double once()
    {
        const qint64 next = old + 1;
        const auto start = std::chrono::steady_clock::now();
        engine.run(statements, [&](QString s) {
            return s.replace(QStringLiteral("%OLD%"), QString::number(old)).replace(QStringLiteral("%NEW%"), QString::number(next));
        });
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        old = next;
        return t;
    }
};

// ---- the picker --------------------------------------------------------------------------------

struct Row {
    QString id, name, owner, performedBy, memo, input, op;
};

}  // namespace

int main(int argc, char** argv)
{
    benchutil::Workstation ws(argc, argv);
    fillData();
    glbPublic::gLoginId = QStringLiteral("zhangs");
    glbPublic::gUserDeptCode = QStringLiteral("0101");
    glbPublic::gUserName = QStringLiteral("张三");
    glbPublic::LoadDeptCache();

    {
        SaveRun run;
        run.once();  // warm

        BareSave bare(run);
        std::vector<double> measured, bareTimes;
        for (int i = 0; i < 80; ++i) {
            measured.push_back(run.once());
            bareTimes.push_back(bare.once());
        }
        const double setUp = benchutil::timedRuns([&] { run.w->SetUpItemGrid(); }, 30);
        const double tree = benchutil::timedRuns([&] { run.w->FillTemplateTree(QString()); }, 30);
        std::printf("of which the grid set-up %.2f ms and the tree refresh with its load %.2f ms\n", setUp * 1e3,
                    tree * 1e3);
        benchutil::reportRatio("save a changed 30-line drug template vs bare transaction", benchutil::median(measured),
                               benchutil::median(bareTimes), 1.3);
    }

    {
        glbPublic::gLoginId = QStringLiteral("lis");
        Templates::frmPhamSelect picker;
        picker.show();  // loads the templates once
        const QString texts[] = {QStringLiteral("MB1"), QStringLiteral("MB12"), QStringLiteral("MB2")};

        // The bare loop: the same rows in memory, filtered and written into the same grid.
        std::vector<Row> rows;
        auto rs = picker.templates();
        rs->setFilter(QString());  // each keystroke sets the picker's filter afresh
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            auto text = [&](const char* f) {
                const QVariant v = rs->value(QString::fromLatin1(f));
                return v.isNull() ? QString() : v.toString();
            };
            rows.push_back({text("lab_sheet_id"), text("sheet_name"), text("orderby"), text("performed_by"), text("Memo"),
                            text("input"), text("operator")});
        }
        platform::desktop::Grid& g = *picker.vsFgCliModel;
        auto bareKeystroke = [&](const QString& t) {
            std::vector<const Row*> hits;
            for (const Row& r : rows)
                if (r.op.compare(glbPublic::gLoginId, Qt::CaseInsensitive) == 0 && r.input.contains(t, Qt::CaseInsensitive))
                    hits.push_back(&r);
            g.setRows(1);
            g.setRows(int(hits.size()) + 1);
            int n = 1;
            for (const Row* r : hits) {
                const QString owner = glbPublic::GetDeptName(platform::runtime::Trim(r->owner));
                g.setTextMatrix(n, 0, QStringLiteral("0"));
                g.setTextMatrix(n, 1, owner.isEmpty() ? r->name : r->name + u'(' + owner + u')');
                g.setTextMatrix(n, 2, platform::runtime::Trim(r->performedBy));
                g.setTextMatrix(n, 3, glbPublic::GetDeptName(platform::runtime::Trim(r->performedBy)));
                g.setTextMatrix(n, 4, r->id);
                g.setTextMatrix(n, 5, r->name);
                g.setTextMatrix(n, 6, platform::runtime::Trim(r->memo));
                ++n;
            }
            g.setRow(1);
        };
        // Keystrokes and bare loops in turn, so that both see the same machine.
        std::vector<double> measuredTimes, bareTimes;
        for (int i = 0; i < 300; ++i) {
            const QString& t = texts[i % 3];
            auto start = std::chrono::steady_clock::now();
            picker.Text1->setText(t);
            measuredTimes.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            start = std::chrono::steady_clock::now();
            bareKeystroke(t);
            bareTimes.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        const double measured = benchutil::median(measuredTimes);
        const double bare = benchutil::median(bareTimes);
        benchutil::reportRatio("picker keystroke over 3000 templates vs bare loop", measured, bare, 2.0, 3);
    }
    benchutil::printFirstMessage(ws.session);
    return 0;
}

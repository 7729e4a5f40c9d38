// The examination request tab: a request of 3 templates with 5 priced items each saved from the
// save click to its commit (checks, the item selects, the number, AddPrescSQD with 15 lines,
// the history reload; no print part, so no form), against the bare sqlite3 transaction of the
// same statements (goal: at most 1.5 times); LoadHistoryRequests over 200 requests against the
// same select read bare into a Recordset on the embedded road (goal: at most 2 times). Run in
// a temporary home with its own embedded data folder.
#include "bench/benchutil.h"
#include "platform/data/connection.h"
#include "platform/data/dialect/dialect.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/mygroupbox.h"
#include "platform/testing/datafolder.h"
#include "workstation/consultation/frmcf.h"
#include "workstation/consultation/prescription/prescriptiontab.h"
#include "workstation/consultation/treatment/orderstab.h"
#include "workstation/consultation/treatment/requests.h"
#include "workstation/core/caches.h"
#include "workstation/core/gateway.h"
#include "workstation/core/globals.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

using Requests = Consultation::OrdersTabImpl::RequestsPart;

QString g_folder;
// Shared by the screen saves and the bare ones and never reset, so no visit, request or
// prescription number made from it comes up twice in a run.
int g_serial = 0;

// Has to run before the first Screen or Bare is made: it sets g_folder, which Bare passes to its
// engine, and stores the templates and prices that a save works from.
void fillData()
{
    g_folder = platform::testing::makeDataFolder(true);
    QString hiscomm = QStringLiteral(
        "insert into dept_dict (serial_no, dept_code, dept_name, dept_alias, clinic_attr, input_code) values "
        "(23, 'Y03', '超声科', '超声科', '6', 'YCS');"
        "insert into SQD_Class (exam_class_code, Exam_class, PerFormBy) values ('02', '超声', 'Y03');");
    QString sheets;
    // Three templates of five items give the 15 lines of one request. Template 2, item 4 gets code
    // X24, and the same code goes into the sheet item and the price list, which ties the two
    // together. Five items at 10 each make up the 50 in the template's costs.
    for (int t = 1; t <= 3; ++t) {
        sheets += QStringLiteral("insert into outp_sheet_master (lab_sheet_id, performed_by, sheet_name, Input, operator, "
                                 "isshare, costs, sqd_type, Exam_class) values (%1, 'Y03', '模板%1', 'MB%1', 'x', 2, "
                                 "50, 'D', '超声');")
                      .arg(t);
        for (int i = 1; i <= 5; ++i) {
            const QString code = QStringLiteral("X%1%2").arg(t).arg(i);
            sheets += QStringLiteral("insert into outp_sheet_items (lab_sheet_id, lab_item_no, lab_item_code, "
                                     "lab_item_name, item_class, item_spec, item_amount) values (%1, %2, '%3', '项目%3', "
                                     "'D', '', 1);")
                          .arg(t)
                          .arg(i)
                          .arg(code);
            hiscomm += QStringLiteral("insert into price_list (item_class, item_code, item_name, item_spec, units, price, "
                                      "class_on_inp_rcpt, class_on_outp_rcpt, class_on_reckoning, subj_code, stop_date) "
                                      "values ('D', '%1', '项目%1', '', '次', 10, '检查费', '检查费', '检查费', '检查', "
                                      "'2999-12-31 00:00:00');")
                           .arg(code);
        }
    }
    platform::testing::runOn(g_folder, QStringLiteral("hiscomm"), hiscomm);
    platform::testing::runOn(g_folder, QStringLiteral("outpdoctor"), sheets);
}

// Owns the form. req points into the form's orders tab, so it is valid only as long as cf lives.
struct Screen {
    std::unique_ptr<frmCF> cf;
    Requests* req = nullptr;

    Screen()
    {
        using namespace glbPublic;
        gUserName = QStringLiteral("张三");
        gLoginId = QStringLiteral("zhangs");
        gUserDeptCode = QStringLiteral("0101");
        LoadDeptCache();
        Consultation::InstallPrescriptionTab();
        Consultation::InstallOrdersTab();
        cf = std::make_unique<frmCF>();
        // The unique_ptr owns the form; if closing it also deleted it, it would be freed twice.
        cf->setAttribute(Qt::WA_DeleteOnClose, false);
        cf->Form_Load();
        req = &static_cast<Consultation::OrdersTabImpl*>(cf->ordersTab())->requests();
        cf->lblPatientId->setText(QStringLiteral("P1"));
        cf->lblName->setText(QStringLiteral("张三丰"));
        cf->CobExamType->setCurrentText(QStringLiteral("超声"));
        req->CobExamType_Click();
        cf->CobPart->setText(QStringLiteral("肝胆;"));
    }

    // The three templates chosen on a visit of its own (before the clock starts).
    void fill(const QString& regist)
    {
        cf->state().mRegistNo = regist;
        cf->lblVisitNo->setText(regist);
        // Each row is selected and then its double-click handler is called directly, as a user
        // would choose the templates one after the other.
        for (int r = 1; r <= 3; ++r) {
            cf->vsFGJcModel->select(r, 1);
            req->vsFGJcModel_DblClick();
        }
    }
};

std::unique_ptr<Screen> g_screen;  // released before the application ends

Screen& screen()
{
    // Built on first use, which comes from the first save in Bare's constructor, when the
    // application and the data are already there.
    if (!g_screen)
        g_screen = std::make_unique<Screen>();
    return *g_screen;
}

// Seconds from the save click to the reloaded history.
double screenSave()
{
    screen().fill(QStringLiteral("S%1").arg(++g_serial));
    const auto start = std::chrono::steady_clock::now();
    // click() runs a directly connected handler before it returns, so the elapsed time covers the
    // save. On a disabled button it would do nothing, and the time would be close to zero.
    screen().cf->CmdSaveJCSQD->click();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The statements of one save as the engine runs them: the procedures as engine statements,
// the prescription, request and visit numbers made replaceable.
struct Bare {
    QString prescNo, requestNo, registNo;
    QStringList statements;
    // Initialised before the constructor body runs, so g_folder must already be set. The flag asks
    // for one transaction across the database files.
    benchutil::BareEngine engine{g_folder, true};

    Bare()
    {
        screenSave();  // the doctor's row exists from now on, as in every later save
        // Started after the first save, so what only that save has to do is not in the replayed
        // list.
        platform::data::StatementRecording rec;
        screenSave();
        // Has to be read before another save moves the counter on. In main these are the first two
        // saves, so the recorded visit is S2.
        registNo = QStringLiteral("S%1").arg(g_serial);  // each save on a visit of its own
        requestNo = glbPublic::gLastRequestNo;
        platform::data::Connection c;
        c.openFolder(platform::data::defaultDataFolder());
        // The prescription number is looked up through the request number just saved; without a
        // matching row it stays empty.
        auto rs = c.execute(QStringLiteral("select presc_no from outpdoctor.dbo.presc_master where exam_no='") +
                            requestNo + u'\'');
        prescNo = rs->isOpen() && !rs->eof() ? rs->text(0) : QString();
        // Selects are kept along with the writes, so the bare side does the same look-ups. The two
        // procedure calls are swapped for plain statements with a like effect, and the rest goes
        // through the dialect rewrite.
        for (const QString& s : rec.statements()) {
            if (s.startsWith(u"exec PhamstoreNew.dbo.Get_Sequence"))
                statements << benchutil::sequenceStatement(QStringLiteral("phamstorenew"), QStringLiteral("MZPresc"));
            else if (s.trimmed().startsWith(u"Hiscomm.dbo.Up_AppMaster"))
                statements << QStringLiteral("insert or replace into hiscomm.App_Master (name, dept, app_no) values "
                                             "('检查', 'Y03', 'next')");
            else
                statements << platform::data::dialect::rewrite(s);
        }
    }

    // The quotes belong to the search text, so only whole literals match: 'S2' is replaced, 'S21'
    // is not. With n = 7 the visit becomes 'BV7', the request 'R7' and the prescription 'B7',
    // apart from the S visits of the screen saves.
    void save(int n)
    {
        const QString fromPresc = u'\'' + prescNo + u'\'';
        const QString toPresc = QStringLiteral("'B%1'").arg(n);
        const QString fromRequest = u'\'' + requestNo + u'\'';
        const QString toRequest = QStringLiteral("'R%1'").arg(n);
        const QString fromRegist = u'\'' + registNo + u'\'';
        const QString toRegist = QStringLiteral("'BV%1'").arg(n);
        engine.run(statements, [&](const QString& s) {
            // Works on a copy, because replace() edits in place and the next save must find the
            // recorded numbers again.
            return QString(s).replace(fromPresc, toPresc).replace(fromRequest, toRequest).replace(fromRegist, toRegist);
        });
    }
};

// Used by both bare reads, so they run the same text. Its conditions match the rows of
// fillHistory: patient P200, visit_no 0 and request numbers starting with JY.
QString historySql()
{
    return QStringLiteral("select * from outpdoctor.dbo.presc_master where visit_no ='0' and  left(Exam_no,2)='JY' and "
                          "patient_id='P200' order by visit_date desc");
}

// Row 65 becomes presc_no H000065 and exam_no JY03000065 at 08:05, since the minutes start again
// after 59. Several rows therefore share a visit_date.
void fillHistory()
{
    QString sql;
    for (int i = 0; i < 200; ++i)
        sql += QStringLiteral("insert into presc_master (presc_no, regist_no, patient_id, visit_no, visit_date, "
                              "total_charges, prescflag, exam_no, exam_class, exam_bb, exam_jjflag, exam_demo, diag) "
                              "values ('H%1', 'R1', 'P200', 0, '2026-01-01 08:%2:00', 12.5, '', 'JY03%1', '超声', "
                              "'肝胆', '0', '空腹', '胆囊炎');")
                   .arg(i, 6, 10, QChar(u'0'))
                   .arg(i % 60, 2, 10, QChar(u'0'));
    platform::testing::runOn(g_folder, QStringLiteral("outpdoctor"), sql);
}

}  // namespace

int main(int argc, char** argv)
{
    benchutil::Workstation workstation(argc, argv);
    auto& session = workstation.session;
    fillData();
    Bare bare;
    // A short list points to a save that stopped early. It is only reported; the run goes on.
    if (bare.statements.size() < 10)
        std::printf("save statements recorded: %lld\n", static_cast<long long>(bare.statements.size()));
    benchutil::printFirstMessage(session);
    session.clearRecords();

    // interleaved, so that both meet the same disk
    std::vector<double> saveTimes, bareTimes;
    for (int round = 0; round < benchutil::rounds(); ++round) {
        double saveTime = 0;
        int saves = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        // Runs for at least a second and at least three saves: at 600 ms each, the second save
        // passes the limit and a third still follows. Filling the form uses up this time but is
        // not in saveTime, hence the division by the number of saves.
        while (std::chrono::steady_clock::now() < until || saves < 3) {
            saveTime += screenSave();
            ++saves;
        }
        saveTimes.push_back(saveTime / saves);
        benchutil::printFirstMessage(session);
        session.clearRecords();
        bareTimes.push_back(benchutil::timed([&] { bare.save(++g_serial); }, std::chrono::milliseconds(1000)));
    }
    benchutil::reportRatio("exam request 3 x 5 items, click to commit / bare transaction",
                           benchutil::median(saveTimes), benchutil::median(bareTimes), 1.5);

    // Added only after the save rounds, so these 200 rows do not weigh on the save times.
    fillHistory();
    Screen& s = screen();
    // The saves ran for patient P1, so their requests stay out of the list being measured.
    s.cf->lblPatientId->setText(QStringLiteral("P200"));
    // and the part of the list's time that is the SQL gateway's own
    const auto t = benchutil::interleaved(
        {[&] { s.req->LoadHistoryRequests(QStringLiteral("JY"), s.cf->vsLSJC); },
         [] {
             // Opening the connection is part of the measured time, and reading each field makes
             // sure the values are really fetched.
             platform::data::Connection c;
             c.openFolder(platform::data::defaultDataFolder());
             auto rs = c.execute(historySql());
             for (; !rs->eof(); rs->moveNext())
                 for (int f = 0; f < rs->fieldCount(); ++f)
                     benchmark::DoNotOptimize(rs->value(f));
         },
         [] {
             auto g = fennrow_core::NewGateway();
             auto rs = fennrow_core::ExecuteSQLText(*g, historySql());
             for (; !rs->eof(); rs->moveNext())
                 for (int f = 0; f < rs->fieldCount(); ++f)
                     benchmark::DoNotOptimize(rs->value(f));
         }},
        std::chrono::milliseconds(1000));
    const double listTime = t[0], rawTime = t[1], gatewayTime = t[2];
    // One heading row and 200 requests. The list has been loaded repeatedly by now, so a higher
    // count would mean that a load adds to the old rows instead of replacing them.
    if (s.cf->vsLSJC->rows() != 201)
        std::printf("history rows: %d (expected 201)\n", s.cf->vsLSJC->rows());
    benchutil::printFirstMessage(session);
    benchutil::reportRatio("LoadHistoryRequests 200 requests / bare select", listTime, rawTime, 2.0);
    std::printf("of which the gateway's select alone / bare select: %.2f (%.2f ms)\n", gatewayTime / rawTime,
                gatewayTime * 1e3);
    std::fflush(stdout);
    // As a global it would otherwise outlive workstation, and a widget must not outlive the
    // application object. The reference s is invalid from here on.
    g_screen.reset();
    return 0;
}

// The program started as a doctor starts it, each run in a workstation of its own (a fresh
// home with its own XDG folders), the demo prepared as scripts/run prepares it.
#include "platform/data/connection.h"
#include "platform/testing/datafolder.h"
#include "platform/testing/testenv.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <gtest/gtest.h>

#include <vector>

namespace {

// What one finished child program left behind. The exit code is -1 unless the program exited
// normally, so a crash can't pass for one of the codes the tests expect (0 to 3).
struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

// A workstation: its home, and the environment its programs run in.
class Workstation {
public:
    // The name picks the home: "fresh" gives the folder ws-fresh under the test home. A name used
    // twice would share the home and what earlier runs left in it.
    explicit Workstation(const QString& name)
        : home_(platform::testing::homeDir() + QStringLiteral("/ws-") + name)
    {
        // The children inherit the tester's environment first; the folder variables go in
        // afterwards, so they replace any values the tester has for them.
        env_ = QProcessEnvironment::systemEnvironment();
        for (const auto& [variable, path] : platform::testing::makeHomeFolders(home_))
            env_.insert(QString::fromLatin1(variable), path);
        env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // A login set in the tester's shell must not reach the programs, or a run without setLogin
        // would log in all the same.
        env_.remove(QStringLiteral("FENNROW_LOGIN_ID"));
        env_.remove(QStringLiteral("FENNROW_PASSWORD"));
    }

    // Reaches the programs started after this call; one already running keeps the environment it
    // was started with. A second call replaces the first login.
    void setLogin(const QString& loginId, const QString& password)
    {
        env_.insert(QStringLiteral("FENNROW_LOGIN_ID"), loginId);
        env_.insert(QStringLiteral("FENNROW_PASSWORD"), password);
    }
    void setEnvironment(const QString& variable, const QString& value) { env_.insert(variable, value); }
    // Names the data folder in the workstation's folder settings.
    void useDataFolder(const QString& folder)
    {
        // The slash in the key makes a group: the file gets Data under [Folders]. The value is
        // written out at the latest when s is destroyed at the end of this function, so the next
        // program started reads it.
        QSettings s(home_ + QStringLiteral("/.config/Fennrow/Fennrow.conf"), QSettings::IniFormat);
        s.setValue(QStringLiteral("Folders/Data"), folder);
    }

    // Starts the program without waiting, so that two can run at once. The caller owns the process
    // and passes it to finish(); a QProcess destroyed while its program still runs kills it.
    std::unique_ptr<QProcess> start(const QString& program, const QStringList& args) const
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env_);
        // Being started in the home matters to the test of the library search, which looks for
        // relative paths.
        p->setWorkingDirectory(home_);
        p->start(program, args);
        return p;
    }
    // Waits up to two minutes for the program and collects its output. A timeout is recorded as a
    // failure of the test but does not stop it, so the caller still gets a Result.
    static Result finish(QProcess& p)
    {
        Result r;
        EXPECT_TRUE(p.waitForFinished(120000)) << p.program().toStdString();
        // QProcess gives a meaningful exit code only after a normal exit, so a crash is turned
        // into -1 here.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }
    // The temporary pointer lives to the end of the full expression, so the process outlasts the
    // call of finish() that reads from it.
    Result run(const QString& program, const QStringList& args) const { return finish(*start(program, args)); }
    // The default workstation folder.
    QString workstationFolder() const { return home_ + QStringLiteral("/.local/share/Fennrow"); }

    // As scripts/run: the default data folder, made with the demo when missing.
    QString prepareDemo() const
    {
        // Asked before anything is made, "where" answers with the word "default", a space and the
        // folder's path.
        const Result where = run(QStringLiteral(FNDEMO), {QStringLiteral("where")});
        EXPECT_EQ(where.exitCode, 0) << where.err.toStdString();
        const QString line = where.out.trimmed();
        EXPECT_TRUE(line.startsWith(QStringLiteral("default "))) << line.toStdString();
        // Everything after the first space is the path, so a path with spaces stays whole:
        // "default /x/a b" gives "/x/a b".
        const QString folder = line.section(u' ', 1);
        // The home has to be new: init makes the folder in the next step. Calling prepareDemo
        // twice on one workstation therefore fails here.
        EXPECT_FALSE(QFileInfo::exists(folder));
        const Result init = run(QStringLiteral(FNSCHEMA), {QStringLiteral("init"), folder, QStringLiteral("--demo")});
        EXPECT_EQ(init.exitCode, 0) << init.err.toStdString();
        prepare(folder);
        return folder;
    }
    // Can be run again on a folder already prepared; the tests do so to show that it doubles no
    // demo row.
    void prepare(const QString& folder) const
    {
        const Result r = run(QStringLiteral(FNDEMO), {QStringLiteral("prepare"), folder});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    }

    // The caller gets the running process, which the test of two simultaneous starts needs;
    // runWorkstation is the same start followed by the wait.
    std::unique_ptr<QProcess> startWorkstation() const { return start(QStringLiteral(FENNROW_PROGRAM), {QStringLiteral("--offscreen")}); }
    Result runWorkstation() const { return finish(*startWorkstation()); }

private:
    QString home_;
    // Handed to each program as it starts, so the setters above have to be called before start()
    // or run().
    QProcessEnvironment env_;
};

// The first column of the first row. Each call opens the folder on a connection of its own and so
// reads what the programs left there. Without a result set or a row it gives an invalid QVariant,
// which turns into 0 with toInt() and into an empty text with toString().
QVariant scalar(const QString& folder, const QString& sql)
{
    platform::data::Connection c;
    c.openFolder(folder);
    auto rs = c.execute(sql);
    return rs->isOpen() && !rs->eof() ? rs->value(0) : QVariant();
}

}  // namespace

TEST(Workstation, StartsOnAFreshMachineAndShowsTheMainWindow)
{
    Workstation ws(QStringLiteral("fresh"));
    const QString folder = ws.prepareDemo();
    ws.setLogin(QStringLiteral("zhangs"), QStringLiteral("1"));
    // Checked before the workstation has run, so it is the preparation that has to put the forms
    // there. They lie in the workstation's own folder, not in the data folder.
    for (const char* form : {"tjb.rtf", "jzlg.rtf", "mztx.rtf"})  // the document window's default forms
        EXPECT_TRUE(QFileInfo::exists(ws.workstationFolder() + u'/' + QLatin1String(form))) << form;

    const Result r = ws.runWorkstation();

    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(scalar(folder, QStringLiteral("select version from hiscomm.dbo.xt_version")).toString(), QStringLiteral("20170402"));
    // the desk's demo: priced fee items of the demo doctor's clinics and a card patient, once
    ws.prepare(folder);
    // Counted after the second prepare, so a fee item inserted twice would give more than 3. The
    // exists test counts an item once however many prices it has, and leaves out one whose prices
    // have all expired.
    EXPECT_EQ(scalar(folder, QStringLiteral("select count(*) from outpadm..Outp_Adm_Charge_Dict a where a.CLinic_id "
                                            "like '0101%' and exists (select 1 from hiscomm..price_list p where "
                                            "p.item_code = a.item_code and p.stop_date > getdate())"))
                  .toInt(),
              3);
    // The join gives one row for each pair of patient and account, so a second copy of either
    // would make this 2.
    EXPECT_EQ(scalar(folder, QStringLiteral("select count(*) from outpadm..outp_patient_master m, "
                                            "outpdoctor..CardMoney_Master c where c.personno = m.personno "
                                            "and m.HCard_NO = 'K900001'"))
                  .toInt(),
              1);
}

// What the first window does not use stays out of the start-up: the loader (asked to name every
// file it maps) never maps the network stack, the spreadsheet writer, the ODBC driver manager
// with Qt's SQL module, nor the zip library and the crypto library it needs, nor the modules of
// the program that hold them.
TEST(Workstation, TheStartMapsNoneOfWhatTheFirstWindowDoesNotUse)
{
    Workstation ws(QStringLiteral("lean"));
    ws.prepareDemo();
    ws.setLogin(QStringLiteral("zhangs"), QStringLiteral("1"));
    // Makes the dynamic loader report on standard error. It is set after prepareDemo so that only
    // the workstation runs under it.
    ws.setEnvironment(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));

    const Result r = ws.runWorkstation();

    // Fatal, because a run that broke off early would map fewer libraries and the checks below
    // would pass for the wrong reason. Only the tail of the log is shown, as the loader writes a
    // great deal.
    ASSERT_EQ(r.exitCode, 0) << r.err.right(2000).toStdString();
    // Shows that the log really holds the loader's report: on an empty log each "does not contain"
    // check below would succeed.
    ASSERT_TRUE(r.err.contains(QStringLiteral("libQt6Widgets.so"))) << "the loader named no files";
    // The names are matched as parts of the log, so a versioned file such as libcrypto.so.3 is
    // caught as well.
    for (const char* library : {"libQt6Network.so", "libxlsxwriter.so", "libfn_soaphttp.so", "libfn_xlsx.so",
                                "libodbc.so", "libQt6Sql.so", "libfn_odbc.so", "libfn_odbcsources.so", "libzip.so",
                                "libcrypto.so"})
        EXPECT_FALSE(r.err.contains(QLatin1String(library))) << library;
}

// The loader looks for the programs' libraries in their own lib folder and the system's, never
// in the folder a program is started in (the workstation's home here).
TEST(Workstation, NoLibraryIsLookedForInTheFolderAProgramStartsIn)
{
    Workstation ws(QStringLiteral("paths"));
    const QString folder = ws.prepareDemo();
    ws.setLogin(QStringLiteral("zhangs"), QStringLiteral("1"));
    ws.setEnvironment(QStringLiteral("LD_DEBUG"), QStringLiteral("libs"));
    // Two programs, as each has a search path of its own. The check runs on the folder prepareDemo
    // made, and both start in the workstation's home.
    const std::pair<QString, QStringList> programs[] = {
        {QStringLiteral(FENNROW_PROGRAM), {QStringLiteral("--offscreen")}},
        {QStringLiteral(FNSCHEMA), {QStringLiteral("check"), folder}},
    };
    for (const auto& [program, args] : programs) {
        SCOPED_TRACE(program.toStdString());
        const Result r = ws.run(program, args);
        QStringList tried;
        // The loader writes one "trying file=" for each place it looks in. That marker is 12
        // characters long, so the path begins at 12 past its start and runs to the end of the
        // line.
        for (const QString& line : r.err.split(u'\n'))
            if (const qsizetype at = line.indexOf(QLatin1String("trying file=")); at >= 0)
                tried << line.mid(at + 12);
        // With nothing collected the loop below would check nothing and the test would pass.
        ASSERT_FALSE(tried.isEmpty()) << "the loader named no files";
        // A path without a leading slash is taken from the working directory, which is exactly the
        // place that must not be searched.
        for (const QString& file : tried)
            EXPECT_TRUE(file.startsWith(u'/')) << file.toStdString();
    }
}

TEST(Workstation, AnUnexpectedMessageOrAMissingLoginEndsTheRunNonZero)
{
    Workstation ws(QStringLiteral("fails"));
    ws.prepareDemo();
    // The text in said has to appear on standard error: the message itself for the wrong password,
    // the id nobody knows, or the variable that should have named the login. A wrong password ends
    // with 3, the two others with 2.
    struct Case {
        const char* loginId;
        const char* password;
        int exitCode;
        const char* said;
    } cases[] = {
        {"zhangs", "2", 3, "密码错，请输入正确的密码!"},
        {"nobody", "1", 2, "nobody"},
        {"", "", 2, "FENNROW_LOGIN_ID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loginId);
        // In the last case both variables are set but empty, and the program has to treat that
        // like a missing login.
        ws.setLogin(QString::fromUtf8(c.loginId), QString::fromUtf8(c.password));
        const Result r = ws.runWorkstation();
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.said))) << r.err.toStdString();
    }
}

TEST(Workstation, ADataFolderThatCannotBeOpenedEndsWithAClearMessage)
{
    // No demo is prepared here; each case names its folder in the settings instead, so the default
    // folder plays no part.
    Workstation ws(QStringLiteral("nodata"));
    ws.setLogin(QStringLiteral("zhangs"), QStringLiteral("1"));
    const QString empty = platform::testing::homeDir() + QStringLiteral("/empty-data");
    QDir().mkpath(empty);
    const QString file = platform::testing::homeDir() + QStringLiteral("/a-file");
    QFile f(file);
    // Opening for writing creates the file. It must exist, or the second case would test a missing
    // path instead of a file standing where a folder is expected.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // An existing folder without databases is told by the first file it lacks; a path that is a
    // plain file is reported as a folder that does not exist.
    struct Case {
        QString folder;
        const char* said;
    } cases[] = {{empty, "缺少数据库文件：hiscomm.db"}, {file, "数据文件夹不存在"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        ws.useDataFolder(c.folder);
        const Result r = ws.runWorkstation();
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.said))) << r.err.toStdString();
    }
    EXPECT_TRUE(QDir(empty).isEmpty());  // nothing made in the wrong folder
}

TEST(Workstation, TwoWorkstationsStartingAtOnceOnOneDataFolder)
{
    // Each round on a new data folder of an older database, so that both meet the first
    // start's table creation and the schema upgrade.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Homes a0 and b0, then a1 and b1, then a2 and b2: prepareDemo wants its folder missing,
        // so a home used again would fail in the second round.
        Workstation a(QStringLiteral("a%1").arg(round)), b(QStringLiteral("b%1").arg(round));
        const QString folder = a.prepareDemo();
        // The triggers go first, because SQLite refuses to drop a column that a trigger still
        // names.
        platform::testing::runOn(folder, QStringLiteral("hiscomm"),
                                 QStringLiteral("DROP TRIGGER IF EXISTS fnrule_staff_dict_fits_insert; DROP TRIGGER IF EXISTS fnrule_staff_dict_fits_update;"
                                                "ALTER TABLE staff_dict DROP COLUMN Mzcfq; ALTER TABLE staff_dict DROP COLUMN Jscfq;"));
        // Fatal if the column is still there: the start would then have nothing to upgrade and the
        // round would prove nothing.
        ASSERT_EQ(scalar(folder, QStringLiteral("select count(*) from hiscomm.dbo.syscolumns where name = 'Mzcfq' and "
                                                "id = object_id('hiscomm.dbo.staff_dict')")).toInt(), 0);
        // The default folder of b lies in its own home, so it has to be told to use the one a
        // made.
        b.useDataFolder(folder);
        b.prepare(folder);
        a.setLogin(QStringLiteral("zhangs"), QStringLiteral("1"));
        b.setLogin(QStringLiteral("lis"), QStringLiteral("1"));

        // Both are started before either is waited for. Two calls of runWorkstation would run one
        // after the other and never meet.
        auto pa = a.startWorkstation();
        auto pb = b.startWorkstation();
        const Result ra = Workstation::finish(*pa);
        const Result rb = Workstation::finish(*pb);

        EXPECT_EQ(ra.exitCode, 0) << ra.err.toStdString();
        EXPECT_EQ(rb.exitCode, 0) << rb.err.toStdString();
        // One row and not two: the slower start must not add its own version row to the one
        // already there. The two columns below must likewise be there once each.
        EXPECT_EQ(scalar(folder, QStringLiteral("select count(*) from hiscomm.dbo.xt_version")).toInt(), 1);
        EXPECT_EQ(scalar(folder, QStringLiteral("select count(*) from hiscomm.dbo.syscolumns where name in ('Mzcfq', 'Jscfq') "
                                                "and id = object_id('hiscomm.dbo.staff_dict')")).toInt(), 2);
    }
}

TEST(Workstation, TheDemoHasVisitsWaitingTodayOnAnyDay)
{
    Workstation ws(QStringLiteral("today"));
    const QString folder = ws.prepareDemo();
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Counts today's visits with status 0. The argument is SQL put at the end of the condition, so
    // it has to begin with " and"; an empty one counts them all.
    const auto count = [&](const QString& where) {
        return scalar(folder, QStringLiteral("select count(*) from outpadm.dbo.clinic_master where visit_date = '") +
                                  today + QStringLiteral("' and regist_status = 0") + where)
            .toInt();
    };
    // Run three times: after the first preparation, after a second one on the same day, and after
    // the visits have been moved to another day. The same numbers must come out each time.
    const auto expectTodaysQueue = [&] {
        EXPECT_EQ(count({}), 16);
        EXPECT_EQ(count(QStringLiteral(" and visit_dept = '0101' and clinic_type not like '专家%'")), 13);
        EXPECT_EQ(count(QStringLiteral(" and doctor = '张三' and visit_dept = '0101'")), 8);
        EXPECT_EQ(count(QStringLiteral(" and doctor = '郑十'")), 3);
        // every visit's patient has a card, its account and a record index row
        EXPECT_EQ(count(QStringLiteral(" and exists (select 1 from outpadm..outp_patient_master m, "
                                       "outpdoctor..CardMoney_Master c, medrec..patient_master r where "
                                       "m.personno = clinic_master.patient_id and m.HCard_NO = clinic_master.HCard_no "
                                       "and c.personno = m.personno and r.patient_id = clinic_master.patient_id)")),
                  16);
    };
    expectTodaysQueue();

    // a second start on the same day adds nothing, and no demo row twice
    ws.prepare(folder);
    expectTodaysQueue();
    EXPECT_EQ(scalar(folder, QStringLiteral("select count(*) from outpadm..outp_patient_master")).toInt(), 20);
    EXPECT_EQ(scalar(folder, QStringLiteral("select count(*) from hiscomm..price_list where item_code in "
                                            "('G0002', 'Y0004', 'H0003')"))
                  .toInt(),
              3);
    EXPECT_EQ(scalar(folder, QStringLiteral("select count(*) from outpdoctor..outp_mr_model")).toInt(), 2);
    // one charged receipt, its lines adding up to its total and its payments less their change
    EXPECT_EQ(scalar(folder, QStringLiteral("select count(*) from outpbill..OUTP_RCPT_MASTER")).toInt(), 1);
    EXPECT_EQ(scalar(folder, QStringLiteral("select count(*) from outpbill..outp_charge_detail")).toInt(), 5);
    // The lines' costs, and the payments less the change, are each held against the same total.
    // The total is read without a receipt number, which works because the master table was just
    // shown to have one row.
    for (const char* sum : {"select sum(costs) from outpbill..outp_charge_detail where rcpt_no = '301000001'",
                            "select sum(payment_amount - refunded_amount) from outpbill..outp_payments_money where "
                            "rcpt_no = '301000001'"})
        EXPECT_EQ(scalar(folder, QLatin1String(sum)).toDouble(),
                  scalar(folder, QStringLiteral("select total_costs from outpbill..OUTP_RCPT_MASTER")).toDouble())
            << sum;
    // the template counters hand out numbers above every demo template
    EXPECT_GT(scalar(folder, QStringLiteral("select next_value from outpdoctor..sequence_numbers where seq_name = ''")).toInt(),
              scalar(folder, QStringLiteral("select max(lab_sheet_id) from outpdoctor..outp_sheet_master")).toInt());
    // Greater, not equal: a counter standing at the highest id in use fails here.
    EXPECT_GT(scalar(folder, QStringLiteral("select next_value from outpdoctor..sequence_numbers where seq_name = '2'")).toInt(),
              scalar(folder, QStringLiteral("select max(lab_sheet_id) from outpdoctor..outp_pham_master")).toInt());

    // the folder's visits are of another day, some of them seen: today's are registered afresh,
    // numbered after the numbers already taken
    platform::testing::runOn(folder, QStringLiteral("outpadm"),
                             QStringLiteral("update clinic_master set visit_date = date(visit_date, '-3 days');"
                                            "update clinic_master set regist_status = 5 where rowid % 2 = 0;"));
    // Moving each visit back three days has to leave none for today, or the next preparation would
    // not have to register new ones.
    EXPECT_EQ(count({}), 0);
    ws.prepare(folder);
    expectTodaysQueue();
    // The 16 moved visits keep the numbers they were given today, so the first new one ends in
    // 0017. On 6 May 2024 the lowest would be 202405060017.
    EXPECT_EQ(scalar(folder, QStringLiteral("select min(regist_no) from outpadm..clinic_master where visit_date = '") +
                                 today + u'\'')
                  .toString(),
              QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("0017"));

    // today's critical laboratory value, and the laboratory settings that name the stand-in
    EXPECT_EQ(scalar(folder, QStringLiteral("select count(*) from lab_db..UT_Check_Result where Test_Value = '7.2' "
                                            "and Test_Date like '") +
                                 today + QStringLiteral("%'"))
                  .toInt(),
              1);
    const Result where = ws.run(QStringLiteral(FNDEMO), {QStringLiteral("where")});
    // The folder that holds the default data folder, which is the workstation's own folder.
    const QString station = QFileInfo(where.out.trimmed().section(u' ', 1)).path();
    QFile ini(station + QStringLiteral("/RQLOGIN.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // Compared as raw bytes, so the CRLF line end is checked along with the value.
    EXPECT_TRUE(ini.readAll().contains("SqlS=mssql\r\n"));
    // From .local/share two steps up lead to the home, and from there down into .config. This is
    // Fennrow.ini, not the Fennrow.conf that useDataFolder writes.
    QSettings settings(QFileInfo(station).path() + QStringLiteral("/../../.config/Fennrow/Fennrow.ini"), QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("Setting/JdLIS")).toString(), QStringLiteral("1"));
}

TEST(Workstation, DemoCommandsSwitchTheHospitalModes)
{
    Workstation ws(QStringLiteral("modes"));
    const QString folder = ws.prepareDemo();
    // A missing parameter comes back as an empty text, which is neither "1" nor "0", so the
    // comparison below fails on it in either state.
    const auto parameter = [&](const char* name) {
        return scalar(folder, QStringLiteral("select parame_value from hiscomm..global_parame_setup where parame_name = '") +
                                  QString::fromUtf8(name) + u'\'')
            .toString();
    };
    // Each mode is switched on and then off again, so every "off" has something to undo. The gp
    // command has to change its two parameters together.
    struct Case {
        const char* command;
        const char* state;
        std::vector<const char*> parameters;
    } cases[] = {
        {"gp", "on", {"门诊医生站使用全科", "全科模式时是否门诊医生站挂号"}},
        {"gp", "off", {"门诊医生站使用全科", "全科模式时是否门诊医生站挂号"}},
        {"charge", "on", {"门诊医生站连队卫生室版"}},
        {"charge", "off", {"门诊医生站连队卫生室版"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.state);
        const Result r = ws.run(QStringLiteral(FNDEMO), {QString::fromLatin1(c.command), folder, QString::fromLatin1(c.state)});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        for (const char* p : c.parameters)
            EXPECT_EQ(parameter(p), QString::fromLatin1(c.state) == u"on" ? u"1" : u"0");
    }
    // A state other than on or off ends with 2, a folder that is not there with 1, and the latter
    // must not be created by the attempt.
    EXPECT_EQ(ws.run(QStringLiteral(FNDEMO), {QStringLiteral("gp"), folder, QStringLiteral("yes")}).exitCode, 2);
    const QString none = platform::testing::homeDir() + QStringLiteral("/no-folder");
    EXPECT_EQ(ws.run(QStringLiteral(FNDEMO), {QStringLiteral("charge"), none, QStringLiteral("on")}).exitCode, 1);
    EXPECT_FALSE(QFileInfo::exists(none));
}

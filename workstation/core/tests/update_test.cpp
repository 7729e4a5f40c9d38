/*
 * Tests the steps that bring the program and its database up to date: copying a newer program from
 * a shared folder, starting an updater when the published version differs, recording the running
 * version and adding missing columns. The first two end the program after handing over to another
 * one, so the tests read the started programs, end requests and messages from the session. What
 * the code decides depends on file times, the current folder and gExeName, which the fixtures
 * arrange before a test begins. A step that fails must leave the program running, and several
 * tests check just that no end was requested.
 */
#include "workstation/core/update.h"

#include "platform/files/fileops.h"
#include "platform/files/programfile.h"
#include "platform/settings/appsettings.h"
#include "platform/text/gbk.h"
#include "workstation/core/tests/corefixture.h"

#include <QCoreApplication>
#include <QDir>

using namespace glbPublic;
using coretest::CoreTest;
using coretest::scalar;

namespace {

// Creates the folders on the way, so touching a server file is also what makes the update folder
// exist.
void touch(const QString& path, const QDateTime& time)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One byte is enough here, and the file information test expects exactly this size.
    f.write("x");
    // Closed before the time is set, because writing the buffered byte afterwards would change the
    // time again.
    f.close();
    ASSERT_TRUE(platform::files::setModificationTime(path, time));
}

// A program folder, a shared folder with its update folder, and the program's name.
class FastCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name is part of the folder, so the files of one test cannot influence the
        // times seen by another.
        root = platform::testing::homeDir() + QStringLiteral("/fastcopy-") +
               QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        programs = root + QStringLiteral("/programs");
        shared = root + QStringLiteral("/pub txt");  // a blank stays inside the one argument
        // Only the program folder is created. The shared one stays missing until a test touches a
        // file in it, and one test relies on that.
        QDir().mkpath(programs);
        Maint::SetProgramFilesFolder(programs);
        gExeName = QStringLiteral("Fennrow");
        gPubTxtPath = shared;
    }
    // The folder is set for the whole process, so the override is taken back for the tests that
    // follow.
    void TearDown() override { Maint::SetProgramFilesFolder(QString()); }

    QString local(const QString& name) const { return programs + u'/' + Maint::ProgramFileName(name); }
    // The update folder has a fixed name below the shared one, and program names get the same file
    // name as on the local side.
    QString server(const QString& name) const { return shared + QStringLiteral("/hisUpdate/") + Maint::ProgramFileName(name); }

    // A fixed time, so offsets in seconds decide exactly which copy is newer, whatever the clock
    // says.
    const QDateTime t0{QDate(2024, 3, 1), QTime(8, 0, 0)};
    QString root, programs, shared;
    platform::seams::TestSession session;
};

}  // namespace

// The copier is needed because a running program cannot well replace its own file: it is started
// with the job as its argument, and then the program ends.
TEST_F(FastCopy, ANewerServerCopyStartsTheCopierWithOneArgumentAndEnds)
{
    touch(local(QStringLiteral("Fennrow")), t0);
    // One second newer is enough to start the copying.
    touch(server(QStringLiteral("Fennrow")), t0.addSecs(1));
    // The copier exists only in the update folder at first. Finding it in the program folder
    // afterwards shows that it was fetched before the start.
    touch(server(QStringLiteral("FastCopy")), t0);
    Maint::RunFastCopyUpdate();
    EXPECT_TRUE(platform::files::fileExists(local(QStringLiteral("FastCopy"))));
    ASSERT_EQ(session.programs().size(), 1);
    EXPECT_EQ(session.programs()[0].program, local(QStringLiteral("FastCopy")));
    // Folder, file name and a final 0 are joined by commas into a single argument. The shared path
    // contains a blank, and the list of one element shows that it was not split there.
    EXPECT_EQ(session.programs()[0].args,
              QStringList{shared + QStringLiteral("/hisUpdate/,") + Maint::ProgramFileName(QStringLiteral("Fennrow")) +
                          QStringLiteral(",0")});
    // Exactly one request to end, with exit code 0.
    EXPECT_EQ(session.endRequests(), QList<int>{0});
    EXPECT_TRUE(session.messages().isEmpty());
}

// The server copy must be strictly newer. An equal time starts nothing, and without a local
// program there is nothing to compare.
TEST_F(FastCopy, NoCopyWhenTheLocalProgramIsAsNewOrMissing)
{
    const struct {
        const char* label;
        int localOffset;  // seconds after t0; < 0: no local program
    } cases[] = {{"same time", 0}, {"local newer", 60}, {"no local program", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Removes the file of the previous case, otherwise the case without a local program would
        // still find one.
        platform::files::removeFile(local(QStringLiteral("Fennrow")));
        if (c.localOffset >= 0)
            touch(local(QStringLiteral("Fennrow")), t0.addSecs(c.localOffset));
        touch(server(QStringLiteral("Fennrow")), t0);
        Maint::RunFastCopyUpdate();
        // The session is not cleared between cases, because none of them may leave a record.
        EXPECT_TRUE(session.programs().isEmpty());
        EXPECT_TRUE(session.endRequests().isEmpty());
        EXPECT_TRUE(session.messages().isEmpty());
    }
}

TEST_F(FastCopy, AnUnreachableUpdateFolderIsToldAndStartUpGoesOn)
{
    // The shared folder is never created in this test, so the newest program cannot be found.
    touch(local(QStringLiteral("Fennrow")), t0);
    Maint::RunFastCopyUpdate();
    ASSERT_EQ(session.messages().size(), 1);
    const auto& m = session.messages()[0];
    EXPECT_EQ(m.icon, platform::seams::Icon::Critical);
    EXPECT_EQ(m.title, u"提示");
    // The message shows the path with backslashes, although the files are addressed with forward
    // slashes elsewhere. The wording is compared as a whole, line breaks included.
    EXPECT_EQ(m.text, QStringLiteral("没有找到最新的可执行文件:") + shared + QStringLiteral("\\hisUpdate\\") +
                          Maint::ProgramFileName(QStringLiteral("Fennrow")) +
                          QStringLiteral("\r\n\r\n原因1:存放最新EXE的服务器或者工作站没有打开;\r\n"
                                         "原因2:存放最新EXE的路径错误或者EXE文件不存在;\r\n请将此情况通知程序员.\r\n\r\n\r\n"
                                         "按确定按钮后,将继续运行本地EXE文件."));
    // The user is told that the local program goes on, so no end may be requested.
    EXPECT_TRUE(session.endRequests().isEmpty());
}

TEST_F(FastCopy, ACopierThatCannotStartLeavesTheProgramRunning)
{
    touch(local(QStringLiteral("Fennrow")), t0);
    touch(server(QStringLiteral("Fennrow")), t0.addSecs(3600));  // no copier in the update folder
    // Makes the session refuse to start programs, which stands for a copier that is missing or
    // blocked.
    session.setProgramsStart(false);
    Maint::RunFastCopyUpdate();
    // The attempt is recorded even though it failed, so the count is one and the started flag
    // tells the outcome.
    ASSERT_EQ(session.programs().size(), 1);
    EXPECT_FALSE(session.programs()[0].started);
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_TRUE(session.messages()[0].text.startsWith(QStringLiteral("无法启动升级程序:") + local(QStringLiteral("FastCopy"))));
    // The end is requested only after a successful start. Otherwise the user would be left with
    // neither the copier nor the program.
    EXPECT_TRUE(session.endRequests().isEmpty());
}

// Each of the four numbers is padded to four digits, so 460 becomes 0460. The published versions
// that CheckDownloadUpdate compares with have the same form.
TEST(ProgramVersionText, TheRunningProgramsOwnStamp)
{
    // This test program is stamped 6.0.0.460 by the build; the text is the one the updater
    // reads from the file.
    EXPECT_EQ(Maint::ProgramVersionText(), QStringLiteral("0006.0000.0000.0460"));
    EXPECT_EQ(Maint::ProgramVersionText(),
              platform::files::versionText(platform::files::readVersionStamp(QCoreApplication::applicationFilePath())));
}

namespace {

// The program in its own current folder, stamped 6.0.0.460.
class DownloadUpdate : public CoreTest {
protected:
    void SetUp() override
    {
        // Comes first, because folder and the database behind run are used below and belong to the
        // base fixture.
        CoreTest::SetUp();
        // The current folder belongs to the whole process, so it is remembered here and restored
        // in TearDown.
        previous = QDir::currentPath();
        current = folder + QStringLiteral("/current");
        QDir().mkpath(current);
        QDir::setCurrent(current);
        gExeName = QStringLiteral("Fennrow");
        // The check needs the program in the current folder. The odd time is there to be
        // recognised again as lastmodify_time in the version record.
        touch(current + u'/' + Maint::ProgramFileName(gExeName), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    }
    void TearDown() override
    {
        // Undone in reverse order: the test leaves its folder before the base fixture cleans up.
        QDir::setCurrent(previous);
        CoreTest::TearDown();
    }
    // Replaces whatever was published, so that exactly one row, for this program's file name, is
    // there to be compared.
    void publish(const QString& version)
    {
        run(QStringLiteral("hiscomm"),
            QStringLiteral("delete from sys_update; insert into sys_update (ProjectName, ModelName, Version, CreateTime, FileSize) "
                           "values ('outpdoctor', '%1', '%2', '2024-01-01 00:00:00', 1);")
                .arg(Maint::ProgramFileName(gExeName), version));
    }
    QString previous, current;
};

}  // namespace

// The test is for difference and not for newer: a published 0459 starts the updater just as 0461
// does, which allows going back to an older version. Blanks after the version do not count as a
// difference.
TEST_F(DownloadUpdate, AnyDifferenceStartsTheUpdaterAndEnds)
{
    const struct {
        const char* published;
        bool starts;
    } cases[] = {{"0006.0000.0000.0460", false}, {"0006.0000.0000.0460   ", false}, {"0006.0000.0000.0461", true},
                 {"0006.0000.0000.0459", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.published);
        // Cases that start the updater leave a program and an end request behind, which would
        // spoil the counts of the next case.
        session.clearRecords();
        publish(QString::fromLatin1(c.published));
        Common::CheckDownloadUpdate();
        if (c.starts) {
            ASSERT_EQ(session.programs().size(), 1);
            // The updater is taken from the current folder, next to the program itself.
            EXPECT_EQ(session.programs()[0].program, current + u'/' + Maint::ProgramFileName(QStringLiteral("download")));
            EXPECT_EQ(session.programs()[0].args, QStringList{QStringLiteral("ravod")});
            EXPECT_EQ(session.endRequests(), QList<int>{0});
        } else {
            EXPECT_TRUE(session.programs().isEmpty());
            EXPECT_TRUE(session.endRequests().isEmpty());
        }
    }
}

TEST_F(DownloadUpdate, TheLastPublishedRowCountsAndAFailedInstallIsNotRetried)
{
    // Publishes two rows in the given order. The second one also carries the later creation time.
    const auto publishTwo = [&](const char* first, const char* second) {
        run(QStringLiteral("hiscomm"),
            QStringLiteral("delete from sys_update; insert into sys_update (ProjectName, ModelName, Version, CreateTime, FileSize) "
                           "values ('hiscomm', '%1', '%2', '2024-01-01 00:00:00', 1), ('hiscomm', '%1', '%3', '2024-01-02 00:00:00', 1);")
                .arg(Maint::ProgramFileName(gExeName), QString::fromLatin1(first), QString::fromLatin1(second)));
    };
    // In the first case the last row equals the running version, so the older first row starts
    // nothing. In the third the last row is the version that failed before, and it is skipped. In
    // the fourth the published 0002 differs from the failed 0001, so it is tried.
    const struct {
        const char* first;
        const char* second;
        // An empty text stands for no failed installation.
        const char* failed;  // the version the updater recorded as failed
        bool starts;
    } cases[] = {
        {"0001.0000.0000.0001", "0006.0000.0000.0460", "", false},  // the updater leaves the last row installed
        {"0006.0000.0000.0460", "0007.0000.0000.0001", "", true},
        {"0006.0000.0000.0460", "0007.0000.0000.0001", "0007.0000.0000.0001", false},
        {"0006.0000.0000.0460", "0007.0000.0000.0002", "0007.0000.0000.0001", true},  // a newer one is tried
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 failed %3").arg(c.first, c.second, c.failed).toStdString());
        session.clearRecords();
        publishTwo(c.first, c.second);
        // The failure is stored under the program's file name. It is written for each case, also
        // when empty, so the record of the case before is overwritten.
        platform::settings::saveSetting(QStringLiteral("UpDate"), QStringLiteral("FailedVersion"),
                                        Maint::ProgramFileName(gExeName), QString::fromLatin1(c.failed));
        Common::CheckDownloadUpdate();
        EXPECT_EQ(session.programs().size(), c.starts ? 1 : 0);
        EXPECT_EQ(session.endRequests().size(), c.starts ? 1 : 0);
    }
}

TEST_F(DownloadUpdate, NoRowNoTableOrAnotherFolderMeanNoUpdate)
{
    // The fixture publishes nothing by itself, so this call finds no row for the program.
    Common::CheckDownloadUpdate();  // no published row
    // Without its table the query itself fails. The check must treat that like a missing row and
    // show no message.
    run(QStringLiteral("hiscomm"), QStringLiteral("drop table sys_update;"));
    Common::CheckDownloadUpdate();
    EXPECT_TRUE(session.programs().isEmpty());
    EXPECT_TRUE(session.endRequests().isEmpty());
    EXPECT_TRUE(session.messages().isEmpty());
}

// The published version differs, so the check would start the updater if it ran. The folder above
// the program's own is what prevents it.
TEST_F(DownloadUpdate, StartedFromAnotherFolderThereIsNoCheck)
{
    publish(QStringLiteral("0009.0000.0000.0001"));
    QDir::setCurrent(folder);
    Common::CheckDownloadUpdate();
    EXPECT_TRUE(session.programs().isEmpty());
}

TEST_F(DownloadUpdate, AnUpdaterThatCannotStartLeavesTheProgramRunning)
{
    publish(QStringLiteral("0009.0000.0000.0001"));
    // The start is still attempted and counted, but the program must not end after it. Unlike the
    // copier from the shared folder, this failure shows no message.
    session.setProgramsStart(false);
    Common::CheckDownloadUpdate();
    EXPECT_EQ(session.programs().size(), 1);
    EXPECT_TRUE(session.messages().isEmpty());  // any failure of the check is silent
    EXPECT_TRUE(session.endRequests().isEmpty());
}

TEST_F(DownloadUpdate, TheVersionRecordIsCreatedWrittenOnceAndRewrittenForANewVersion)
{
    // The table does not exist yet, so the first RecordVersion has to create it before it can
    // insert a row.
    EXPECT_FALSE(scalar(QStringLiteral("select count(*) from hiscomm.dbo.sysobjects where name = 'xt_version'")).toBool());
    up_version::RecordVersion(QStringLiteral("20170402"), QString());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from hiscomm.dbo.xt_version")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select version from hiscomm.dbo.xt_version where appname = '门诊医生站'")).toString(),
              u"20170402");
    // The time of the program file as set in SetUp, not the time of the recording.
    EXPECT_EQ(scalar(QStringLiteral("select lastmodify_time from hiscomm.dbo.xt_version")).toDateTime(),
              QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    EXPECT_EQ(scalar(QStringLiteral("select operator from hiscomm.dbo.xt_version")).toString(), u"");
    // The text is a V, the version, twenty blanks and then the operator, who is empty here.
    EXPECT_EQ(up_version::GetVersionText(), QStringLiteral("V20170402") + QString(20, u' '));

    // The same version again writes nothing.
    run(QStringLiteral("hiscomm"), QStringLiteral("update xt_version set firstrun_time = '2001-01-01 00:00:00', operator = ' 王 ';"));
    up_version::RecordVersion(QStringLiteral("20170402"), QStringLiteral("x"));
    const QDateTime old(QDate(2001, 1, 1), QTime(0, 0));
    EXPECT_EQ(scalar(QStringLiteral("select firstrun_time from hiscomm.dbo.xt_version")).toDateTime(), old);
    // The operator is still the planted one and not "x". The blanks around the stored name are cut
    // off in the text.
    EXPECT_EQ(up_version::GetVersionText(), QStringLiteral("V20170402") + QString(20, u' ') + QStringLiteral("王"));

    // Another build rewrites the title's row; started elsewhere, the file time is the zero date-time.
    QDir::setCurrent(folder);
    up_version::RecordVersion(QStringLiteral("20180101"), QString());
    // The existing row was updated. A second row for the same title would make the count two.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from hiscomm.dbo.xt_version")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select version from hiscomm.dbo.xt_version")).toString(), u"20180101");
    EXPECT_EQ(scalar(QStringLiteral("select lastmodify_time from hiscomm.dbo.xt_version")).toDateTime(),
              QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    // A new version counts as a new first run, so the planted time is replaced by a later one.
    EXPECT_GT(scalar(QStringLiteral("select firstrun_time from hiscomm.dbo.xt_version")).toDateTime(), old);
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(DownloadUpdate, VersionTextWithoutARowOrWithoutTheTable)
{
    // The table is made by hand with a row for another program, so that the table exists but has
    // nothing for this title.
    run(QStringLiteral("hiscomm"), QStringLiteral("create table xt_version (appname varchar(20), lastmodify_time datetime, "
                                                  "firstrun_time datetime, version varchar(20), operator varchar(20));"
                                                  "insert into xt_version values ('其它程序', '2024-01-01', '2024-01-01', '1', null);"));
    // The text for an unknown version ends in a blank, which is part of the expected value.
    EXPECT_EQ(up_version::GetVersionText(), u"未知版本 ");
    // Without the table the query fails. That gives empty text, one message and an entry in the
    // error log, unlike the quiet case above.
    run(QStringLiteral("hiscomm"), QStringLiteral("drop table xt_version;"));
    EXPECT_EQ(up_version::GetVersionText(), u"");
    ASSERT_EQ(session.messages().size(), 1);
    QFile log(glbPublic::ErrorLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log is written in GBK, so it is decoded before the comparison. Checking just the end
    // leaves out what stands before the description, and entries from before.
    EXPECT_TRUE(platform::text::decodeGbk(log.readAll()).endsWith(QStringLiteral(" 错误描述:获得版本\"\r\n")));
}

// A missing file is no error: the record comes back with Found false and its other fields empty,
// so callers should look at Found first.
TEST(GetFileInfo, TheFilesFactsOrTheEmptyRecord)
{
    const QString path = platform::testing::homeDir() + QStringLiteral("/info/prog.bin");
    touch(path, QDateTime(QDate(2023, 2, 3), QTime(4, 5, 6)));
    const up_version::VersionFileInfo info = up_version::GetFileInfo(path);
    EXPECT_TRUE(info.Found);
    EXPECT_EQ(info.FileName, u"prog.bin");
    EXPECT_EQ(info.DateLastModified, QDateTime(QDate(2023, 2, 3), QTime(4, 5, 6)));
    EXPECT_EQ(info.Size, 1);
    const up_version::VersionFileInfo none = up_version::GetFileInfo(path + QStringLiteral(".missing"));
    EXPECT_FALSE(none.Found);
    EXPECT_TRUE(none.FileName.isEmpty());
    EXPECT_EQ(none.Size, 0);
}

namespace {
class SchemaUpgrade : public CoreTest {};
}  // namespace

TEST_F(SchemaUpgrade, AColumnAddedToATableWithRowsLeavesThemNullOrEmptyForVarchar)
{
    // Two rows exist before the columns are added. The column axb is there to catch a name search
    // that treats the underscore as a wildcard.
    run(QStringLiteral("hiscomm"), QStringLiteral("create table probe (code varchar(10), axb varchar(5));"
                                                  "insert into probe (code) values ('a'); insert into probe (code) values ('b');"));
    // The default applies to rows inserted later. The two existing rows keep null in the new
    // column, and the blanks after the default do no harm.
    ModUpDate::AddColumnIfMissing(QStringLiteral("qty"), QStringLiteral("Int default '0'  "), QStringLiteral("probe"),
                                  QStringLiteral("hiscomm"));
    // Varchar columns are treated differently: existing rows get empty text, neither null nor the
    // default "x".
    ModUpDate::AddColumnIfMissing(QStringLiteral("note"), QStringLiteral("varchar(20) default('x')"), QStringLiteral("probe"),
                                  QStringLiteral("hiscomm"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from hiscomm.dbo.probe where qty is null")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from hiscomm.dbo.probe where note = ''")).toInt(), 2);
    run(QStringLiteral("hiscomm"), QStringLiteral("insert into probe (code) values ('c');"));
    // The row inserted after the change gets the default 0, which shows that the default clause
    // reached the server.
    EXPECT_EQ(scalar(QStringLiteral("select qty from hiscomm.dbo.probe where code = 'c'")).toInt(), 0);

    // "_" is no wildcard: a_b is missing although axb exists; a name in another case is there.
    ModUpDate::AddColumnIfMissing(QStringLiteral("a_b"), QStringLiteral("Int"), QStringLiteral("probe"), QStringLiteral("hiscomm"));
    ModUpDate::AddColumnIfMissing(QStringLiteral("QTY"), QStringLiteral("Int"), QStringLiteral("probe"), QStringLiteral("hiscomm"));
    // code, axb, qty, note and a_b make five. QTY added nothing, because qty was already there.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from hiscomm.dbo.syscolumns where id = object_id('hiscomm.dbo.probe')")).toInt(), 5);
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(SchemaUpgrade, TheNineColumnsComeBackAndAFailingOneIsReportedAlone)
{
    // The row is inserted before the columns are dropped, so the check below can see what an
    // existing row gets when they return: null for ZYFlag, empty text for Xy.
    run(QStringLiteral("outpdoctor"), QStringLiteral("insert into outp_med_rec (Patient_ID, visit_id) values ('P1', 1);"
                                                     "alter table outp_med_rec drop column ZYFlag;"
                                                     "alter table outp_med_rec drop column xy;"));
    run(QStringLiteral("hiscomm"), QStringLiteral("alter table staff_dict drop column Jscfq;"));
    run(QStringLiteral("outpadm"), QStringLiteral("drop table clinic_master;"));  // its column cannot be added
    ModUpDate::UpgradeSchema();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from outpdoctor.dbo.outp_med_rec where ZYFlag is null and Xy = ''")).toInt(), 1);
    // Seven is the number of staff rows in the fixture's data, and each of them gets empty text in
    // the returned column.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from hiscomm.dbo.staff_dict where Jscfq = ''")).toInt(), 7);
    // These columns of the same table were not dropped, so the run must leave them alone: still
    // there, and once each.
    for (const char* column : {"passwd", "Mzcfq"})
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from hiscomm.dbo.syscolumns where name = '%1' and id = "
                                        "object_id('hiscomm.dbo.staff_dict')").arg(QLatin1String(column))).toInt(), 1);
    // The missing table costs one message, while the three dropped columns checked above came back
    // in the same run.
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_TRUE(session.messages()[0].text.contains(u"clinic_master")) << session.messages()[0].text.toStdString();
}

// The run on a folder that has every column asks once per database; any one column missing
// (also when another table of its database has a column of that name) still comes back.
TEST_F(SchemaUpgrade, EachOfTheNineMissingAloneComesBack)
{
    // Puts two of the column names into another table of the same database. A search by name alone
    // would find them here and leave staff_dict without its column.
    run(QStringLiteral("hiscomm"), QStringLiteral("create table probe (passwd varchar(20), Jscfq varchar(20));"));
    struct Case {
        const char* database;
        const char* table;
        const char* column;
    } cases[] = {
        {"hiscomm", "staff_dict", "passwd"},       {"outpadm", "clinic_master", "card_no"},
        {"outpdoctor", "outp_sheet_master", "SplitFlag"}, {"hiscomm", "staff_dict", "Mzcfq"},
        {"hiscomm", "staff_dict", "Jscfq"},        {"outpdoctor", "outp_med_rec", "ZYFlag"},
        {"outpdoctor", "outp_med_rec", "Xy"},      {"outpadm", "outp_patient_master", "Occupation"},
        {"outpdoctor", "outp_med_rec", "Fzbz"},
    };
    // Looks the column up by name and by table id, so the columns of probe do not count.
    const auto present = [](const Case& c) {
        return scalar(QStringLiteral("select count(*) from %1.dbo.syscolumns where name = '%2' and id = object_id('%1.dbo.%3')")
                          .arg(QLatin1String(c.database), QLatin1String(c.column), QLatin1String(c.table)))
            .toInt();
    };
    ModUpDate::UpgradeSchema();
    // The loop starts from a complete schema, so that in each round the dropped column is the only
    // one missing.
    ASSERT_TRUE(ModUpDate::SchemaUpToDate());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        run(QLatin1String(c.database),
            QStringLiteral("alter table %1 drop column %2;").arg(QLatin1String(c.table), QLatin1String(c.column)));
        // Makes sure that the column is really gone. Otherwise the check after the upgrade would
        // succeed without anything having been added.
        ASSERT_EQ(present(c), 0);
        // The last run ended with the schema up to date. This one must look at the database again
        // and not rely on that result.
        ModUpDate::UpgradeSchema();
        EXPECT_EQ(present(c), 1);
        EXPECT_TRUE(ModUpDate::SchemaUpToDate());
    }
    EXPECT_TRUE(session.messages().isEmpty());
}

// SchemaUpToDate reports on the latest run: it is true after the complete one and goes back to
// false after a run that could not add a column.
TEST_F(SchemaUpgrade, UpToDateOnlyAfterARunThatLeftEveryColumnInPlace)
{
    ModUpDate::UpgradeSchema();
    EXPECT_TRUE(ModUpDate::SchemaUpToDate());
    run(QStringLiteral("outpadm"), QStringLiteral("drop table clinic_master;"));
    ModUpDate::UpgradeSchema();
    EXPECT_FALSE(ModUpDate::SchemaUpToDate());
    // The one message comes from the second run, for the column of the dropped table. The first
    // run was silent.
    EXPECT_EQ(session.messages().size(), 1);
}

// The start-up sequence on a demo data folder: what has happened by the time the login and the
// settings dialog show, the two update roads, and the ends of the program.
#include "workstation/shell/startup.h"

#include "platform/automation/classstore.h"
#include "platform/files/fileops.h"
#include "platform/settings/appsettings.h"
#include "workstation/core/caches.h"
#include "workstation/shell/frmlogin.h"
#include "workstation/shell/frmmain.h"
#include "workstation/shell/frmset.h"
#include "workstation/core/tests/corefixture.h"
#include "workstation/core/update.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

using namespace glbPublic;
using coretest::CoreTest;
using coretest::scalar;
namespace seams = platform::seams;
namespace files = platform::files;

namespace {

// The input-code files the start-up copies from the shared folder.
const char* const kDictionaryClasses[] = {"LocalPhamNameInput",  "LocalDeptInput",        "LocalAreaInput",
                                          "LocalPriceNameInput", "LocalCountryInput",     "LocalNationInput",
                                          "LocalUnitcontractInput", "LocalDisgnosisInput", "LocalDiagnosisICD10"};

// Creates the file, with its folder, and gives it the wanted time. A failed ASSERT leaves just
// this function, so the calling test goes on.
void touch(const QString& path, const QDateTime& time)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    // The time is set after closing, since writing the file would move it again.
    ASSERT_TRUE(files::setModificationTime(path, time));
}

void saveSetting(const char* key, const QString& value)
{
    platform::settings::saveSetting(QStringLiteral("Fennrow"), QStringLiteral("Setting"), QString::fromLatin1(key), value);
}

// Fills the login dialog for the user and confirms it, as a doctor would.
int logIn(QDialog* d, const QString& loginId, const QString& password)
{
    // The cast is unchecked, so this answer must be queued for the login dialog and no other.
    auto* login = static_cast<frmLogin*>(d);
    // Goes through the departments until the login list contains the user. A user already listed
    // leaves the department alone; one found nowhere ends the loop with index -1 and fails the
    // expectation below.
    for (int i = 0; i < login->cboDept->count() && login->cboLoginId->findText(loginId) < 0; ++i)
        login->cboDept->setCurrentIndex(i);
    const int user = login->cboLoginId->findText(loginId);
    EXPECT_GE(user, 0) << loginId.toStdString();
    // The index found in the login list is used for the name list, which relies on both lists
    // having the same order.
    login->cboName->setCurrentIndex(user);
    login->txtPwd->setText(password);
    login->cmdOK->click();
    return login->result();
}

qint64 versionRows()
{
    // The table may not exist yet, and counting its rows would then fail; a missing table counts
    // as no rows.
    if (scalar(QStringLiteral("select count(*) from hiscomm.dbo.sysobjects where name = 'xt_version'")).toInt() == 0)
        return 0;
    return scalar(QStringLiteral("select count(*) from hiscomm.dbo.xt_version")).toLongLong();
}

// Gives each test its own program folder and shared folder below the test home, with both
// pharmacies set. The settings dialog therefore stays closed unless a test empties a code.
class Startup : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        programs = platform::testing::homeDir() + QStringLiteral("/programs");
        shared = platform::testing::homeDir() + QStringLiteral("/PubTxt");
        QDir().mkpath(programs);
        QDir().mkpath(shared);
        Maint::SetProgramFilesFolder(programs);
        // The download updater is looked for in the current folder, so that has to be the test's
        // program folder too.
        QDir::setCurrent(programs);
        // The tests build the names of the program files from this one, as the start-up uses the
        // running program's base name.
        exe = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        saveSetting("PubTxt", shared);
        saveSetting("WestCode", QStringLiteral("0201"));
        saveSetting("WestName", QStringLiteral("西药房"));
        saveSetting("ChineseCode", QStringLiteral("0202"));
        saveSetting("ChineseName", QStringLiteral("中药房"));
        // The shared folder must exist before the exports are written into it.
        writeSharedDictionaries();
    }
    void TearDown() override
    {
        // The main window outlives Maint::Main, so it is deleted here, before the base fixture is
        // torn down. Deleting a null instance does nothing.
        delete frmMain::instance();
        Maint::SetProgramFilesFolder(QString());
        CoreTest::TearDown();
    }

    void writeSharedDictionaries()
    {
        for (const char* cls : kDictionaryClasses)
            platform::automation::createObject(QStringLiteral("Pellary.") + QLatin1String(cls))->call(u"ExportPym", shared);
    }
    // Queues one answer, so it has to be called once for each run of Maint::Main that is to reach
    // the login.
    void answerLogin() { session.answerModal([](QDialog* d) { return logIn(d, QStringLiteral("zhangs"), QStringLiteral("1")); }); }
    // The names come in the order in which the dialogs were recorded, so a comparison checks the
    // sequence as well as the set.
    QStringList modalNames() const
    {
        QStringList out;
        for (const auto& m : session.modals())
            out << m.objectName;
        return out;
    }
    bool mainWindowShown() const { return frmMain::instance() && frmMain::instance()->isVisible(); }

    QString programs, shared, exe;
};

}  // namespace

// Looks at the program's state from inside the two dialogs, because the order of the steps can no
// longer be seen once Maint::Main has returned.
TEST_F(Startup, EachStepHasRunWhenTheNextShows)
{
    // An empty pharmacy code makes the settings dialog open, which gives a second point to look
    // from, between the login and the main window.
    saveSetting("ChineseCode", QString());
    const QString localDept = Fennrow::programFolder() + QStringLiteral("/Dept.TXT");
    // With the local file gone, finding it at the settings dialog proves that it was copied after
    // the login.
    QFile::remove(localDept);

    // Without these flags, a dialog that did not open would skip the expectations in its answer
    // unnoticed.
    bool atLogin = false, atSettings = false;
    session.answerModal([&](QDialog* d) {
        atLogin = true;
        EXPECT_EQ(seams::applicationTitle(), QStringLiteral("门诊医生站"));
        EXPECT_EQ(gPubTxtPath, shared);                    // settings
        EXPECT_EQ(gHospitalName.isEmpty(), false);         // parameters
        EXPECT_EQ(gExeName, exe);
        // The version row is written after the login: none here, one by the time the settings
        // dialog shows.
        EXPECT_EQ(versionRows(), 0);
        EXPECT_TRUE(gDeptList.isEmpty());
        EXPECT_TRUE(Common::gCnDiagnoses.isEmpty());
        EXPECT_FALSE(files::fileExists(localDept));
        EXPECT_EQ(frmMain::instance(), nullptr);
        return logIn(d, QStringLiteral("zhangs"), QStringLiteral("1"));
    });
    session.answerModal([&](QDialog* d) {
        atSettings = true;
        EXPECT_EQ(d->objectName(), QStringLiteral("frmSet"));
        EXPECT_EQ(gLoginId, QStringLiteral("zhangs"));
        EXPECT_EQ(scalar(QStringLiteral("select version from hiscomm.dbo.xt_version where appname = '门诊医生站'")).toString(),
                  QStringLiteral("20170402"));
        EXPECT_FALSE(gDeptList.isEmpty());
        EXPECT_TRUE(gClinicalDepts.isEmpty());  // left to their first use
        EXPECT_TRUE(Common::gCnDiagnoses.isEmpty());
        EXPECT_TRUE(files::fileExists(localDept));  // the local dictionaries refreshed
        EXPECT_EQ(frmMain::instance(), nullptr);
        // Cancelling the settings does not stop the start-up; the main window is still expected
        // below.
        return int(QDialog::Rejected);
    });

    Maint::Main();

    EXPECT_TRUE(atLogin);
    EXPECT_TRUE(atSettings);
    EXPECT_EQ(modalNames(), (QStringList{"frmLogin", "frmSet"}));
    EXPECT_TRUE(mainWindowShown());
    // The window frees itself when closed, so a pointer to it must not be kept beyond that.
    EXPECT_TRUE(frmMain::instance()->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(versionRows(), 1);
    EXPECT_TRUE(session.messages().isEmpty()) << coretest::messageTexts(session).join(u'\n').toStdString();
    EXPECT_TRUE(session.endRequests().isEmpty());
    EXPECT_TRUE(session.programs().isEmpty());
}

// The clinical departments and the diagnoses are not read by the start-up; their first use
// reads them, once, with what their loaders give.
TEST_F(Startup, TheCachesTheMainWindowDoesNotUseAreReadOnTheirFirstUse)
{
    answerLogin();
    Maint::Main();
    ASSERT_TRUE(mainWindowShown());
    EXPECT_FALSE(gDeptList.isEmpty());
    EXPECT_TRUE(gClinicalDepts.isEmpty());
    EXPECT_TRUE(Common::gCnDiagnoses.isEmpty());

    // Turns the entries into plain strings, so that two loads can be compared as whole lists,
    // order included.
    const auto depts = [](const auto& array) {
        QStringList out;
        for (const auto& e : array)
            out << e.Code + u'|' + e.Name;
        return out;
    };
    const auto diagnoses = [](const auto& array) {
        QStringList out;
        for (const auto& e : array)
            out << e.Code + u'|' + e.Name + u'|' + e.InputCode;
        return out;
    };
    const QStringList firstDepts = depts(ClinicalDepts());
    const QStringList firstDiagnoses = diagnoses(Common::CnDiagnoses());
    EXPECT_EQ(firstDepts.size(),
              scalar(QStringLiteral("select count(*) from hiscomm.dbo.dept_dict where clinic_attr = 0 or clinic_attr = 1")).toInt());
    EXPECT_EQ(firstDiagnoses.size(), scalar(QStringLiteral("select count(*) from hiscomm.dbo.Cn_Diagnose")).toInt());
    // Equal counts would also hold for two empty tables, so both lists must have entries.
    EXPECT_FALSE(firstDepts.isEmpty());
    EXPECT_FALSE(firstDiagnoses.isEmpty());

    // Read once: a row added since is not seen until a loader runs again.
    (void)scalar(QStringLiteral("insert into hiscomm.dbo.Cn_Diagnose (Code, Name, py_code) values ('ZZ99', '新证', 'XZ')"));
    // Had the cache been read again, the new row would make this list one entry longer than the
    // first.
    EXPECT_EQ(diagnoses(Common::CnDiagnoses()), firstDiagnoses);
    EXPECT_EQ(depts(ClinicalDepts()), firstDepts);

    // The same contents as the loaders give.
    (void)scalar(QStringLiteral("delete from hiscomm.dbo.Cn_Diagnose where Code = 'ZZ99'"));
    // The loaders refill the same arrays the first use filled. The added row is deleted before
    // this, so the contents must match the first reading again.
    LoadClinicalDepts();
    Common::LoadCnDiagnoses();
    EXPECT_EQ(depts(gClinicalDepts), firstDepts);
    EXPECT_EQ(diagnoses(Common::gCnDiagnoses), firstDiagnoses);
    EXPECT_TRUE(session.messages().isEmpty()) << coretest::messageTexts(session).join(u'\n').toStdString();
}

// The copy road replaces the program just when the server's file is strictly newer. With the local
// file at 08:00:00, a copy of 07:59:00 or 08:00:00 goes on to the login, and one of 08:01:00
// starts a program and ends this one.
TEST_F(Startup, FastCopyUpdateGoesOnToTheLoginUnlessTheServerCopyIsNewer)
{
    run(QStringLiteral("hiscomm"),
        QStringLiteral("update global_parame_setup set parame_value = '1' where parame_name = '门诊医生站升级方式'"));
    // A fixed time keeps the three comparisons independent of the clock.
    const QDateTime t0(QDate(2024, 3, 1), QTime(8, 0, 0));
    struct Case {
        const char* name;
        int serverSeconds;  // the server copy's time against the local program's
        bool updated;
    } cases[] = {{"older", -60, false}, {"equal", 0, false}, {"newer", 60, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.clearRecords();
        // The main window of the case before would otherwise still count as shown.
        delete frmMain::instance();
        touch(programs + u'/' + Maint::ProgramFileName(exe), t0);
        touch(shared + QStringLiteral("/hisUpdate/") + Maint::ProgramFileName(exe), t0.addSecs(c.serverSeconds));
        // An answer is queued just where a login is expected; in the updated case the program ends
        // before any dialog.
        if (!c.updated)
            answerLogin();

        Maint::Main();

        EXPECT_TRUE(gFastCopyUpdate);
        EXPECT_EQ(session.programs().size(), c.updated ? 1 : 0);
        // An update ends the program with code 0, and without one no end may be requested.
        EXPECT_EQ(session.endRequests(), c.updated ? QList<int>{0} : QList<int>{});
        EXPECT_EQ(modalNames(), c.updated ? QStringList{} : QStringList{"frmLogin"});
        EXPECT_EQ(mainWindowShown(), !c.updated);
        EXPECT_TRUE(session.messages().isEmpty()) << coretest::messageTexts(session).join(u'\n').toStdString();
    }
}

// The published version differs in both passes, so the presence of the download program is the one
// thing that decides between updater and login.
TEST_F(Startup, TheDownloadUpdaterIsAskedOnlyWhenItLiesInTheCurrentFolder)
{
    // A published version that differs from this program's: the updater would be started.
    run(QStringLiteral("hiscomm"),
        QStringLiteral("insert into sys_update (ProjectName, ModelName, Version, CreateTime, FileSize) values "
                       "('outpdoctor', '%1', '9999.0000.0000.0001', '2024-01-01 00:00:00', 1)")
            .arg(Maint::ProgramFileName(exe)));
    touch(programs + u'/' + Maint::ProgramFileName(exe), QDateTime::currentDateTime());
    const QString download = programs + u'/' + Maint::ProgramFileName(QStringLiteral("download"));

    for (bool present : {false, true}) {
        SCOPED_TRACE(present ? "download present" : "no download");
        session.clearRecords();
        delete frmMain::instance();
        // Clears what an earlier pass may have left, so that each pass starts from the same
        // folder.
        QFile::remove(download);
        if (present)
            touch(download, QDateTime::currentDateTime());
        else
            answerLogin();

        Maint::Main();

        // This test leaves the update parameter alone, so the download road is taken and not the
        // copy road.
        EXPECT_FALSE(gFastCopyUpdate);
        if (present) {
            // ASSERT, because the lines below index the first entry.
            ASSERT_EQ(session.programs().size(), 1);
            EXPECT_EQ(session.programs()[0].program, download);
            EXPECT_EQ(session.programs()[0].args, QStringList{"ravod"});
            EXPECT_EQ(session.endRequests(), QList<int>{0});
            EXPECT_TRUE(session.modals().isEmpty());
            EXPECT_FALSE(mainWindowShown());
        } else {
            EXPECT_TRUE(session.programs().isEmpty());
            EXPECT_TRUE(session.endRequests().isEmpty());
            EXPECT_EQ(modalNames(), QStringList{"frmLogin"});
            EXPECT_TRUE(mainWindowShown());
        }
    }
}

// One missing pharmacy is enough to open the dialog, and a code of two spaces counts as missing.
TEST_F(Startup, TheSettingsDialogOpensWhenAPharmacyIsNotSet)
{
    struct Case {
        const char* west;
        const char* chinese;
        bool opens;
    } cases[] = {
        {"0201", "", true},  {"", "0202", true}, {"0201", "  ", true}, {"0201", "0202", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.west) + "/" + c.chinese);
        session.clearRecords();
        delete frmMain::instance();
        saveSetting("WestCode", QString::fromLatin1(c.west));
        saveSetting("ChineseCode", QString::fromLatin1(c.chinese));
        // The login's answer is queued before the one for the settings dialog, in the order the
        // dialogs open.
        answerLogin();
        // Starting from true makes the check below fail also when the settings dialog did not open
        // and nothing was recorded.
        bool mainBefore = true;
        if (c.opens)
            session.answerModal([&](QDialog* d) {
                mainBefore = frmMain::instance() != nullptr;
                // No button is pressed, so the dialog's untouched result goes back, and the
                // start-up has to carry on to the main window all the same.
                return d->result();
            });

        Maint::Main();

        EXPECT_EQ(modalNames(), c.opens ? (QStringList{"frmLogin", "frmSet"}) : QStringList{"frmLogin"});
        if (c.opens) {
            EXPECT_FALSE(mainBefore);
        }
        EXPECT_TRUE(mainWindowShown());
    }
}

// A closed login must stop the start-up whether the end request throws or returns. When it
// returns, Maint::Main has to leave by itself, without writing a version row, loading departments
// or creating the main window.
TEST_F(Startup, ALoginDialogClosedWithoutALoginEndsTheProgram)
{
    for (bool throwing : {false, true}) {
        SCOPED_TRACE(throwing ? "end throws" : "end returns");
        session.clearRecords();
        session.setThrowOnEnd(throwing);
        session.answerModal([](QDialog* d) {
            d->close();  // the window's close command
            return d->result();
        });
        bool thrown = false;
        try {
            Maint::Main();
        } catch (const seams::ProgramEnded& e) {
            thrown = true;
            EXPECT_EQ(e.code, 0);
        }
        EXPECT_EQ(thrown, throwing);
        EXPECT_EQ(session.endRequests(), QList<int>{0});
        EXPECT_EQ(versionRows(), 0);
        EXPECT_TRUE(gDeptList.isEmpty());
        EXPECT_EQ(frmMain::instance(), nullptr);
    }
}

// The dialog's own button already requests the end. The list must hold a single 0, so Maint::Main
// may not add a second request after it.
TEST_F(Startup, TheLoginDialogsOwnExitIsTheOnlyEnd)
{
    session.answerModal([](QDialog* d) {
        static_cast<frmLogin*>(d)->cmdClose->click();
        return d->result();
    });
    Maint::Main();
    EXPECT_EQ(session.endRequests(), QList<int>{0});
    EXPECT_EQ(versionRows(), 0);
    EXPECT_EQ(frmMain::instance(), nullptr);
}

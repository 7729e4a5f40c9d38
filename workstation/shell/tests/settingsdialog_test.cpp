// The settings dialog: what it shows, the pharmacy look-up on leaving a changed box, and
// what OK and Cancel write.
#include "workstation/core/tests/corefixture.h"

#include "workstation/shell/frmset.h"
#include "workstation/core/reportserver.h"
#include "workstation/core/globals.h"

#include "platform/automation/classstore.h"
#include "platform/desktop/fittext.h"
#include "platform/desktop/focus.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/twips.h"
#include "platform/settings/appsettings.h"
#include "platform/settings/machine.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

namespace {

using namespace coretest;
using namespace glbPublic;

// Each test starts with the west pharmacy set to 0201 and no Dept.txt in the program folder, so a
// look-up fails until the test calls writeDeptFile.
class SettingsDialog : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // The load comes before the two assignments, so that whatever it reads cannot replace the
        // pharmacy the tests expect.
        Maint::LoadSettings();
        gWestPharmacyCode = QStringLiteral("0201");
        gWestPharmacyName = QStringLiteral("西药房");
        QDir().mkpath(Fennrow::programFolder());
        // A file left by an earlier test would let the look-up succeed where a test needs it to
        // fail.
        QFile::remove(Fennrow::programFolder() + QStringLiteral("/Dept.txt"));
    }
    void writeDeptFile()
    {
        platform::automation::createObject(u"Pellary.LocalDeptInput")->call(u"ExportPym", Fennrow::programFolder());
    }
    // Types into a pharmacy box as a user would and tabs out of it.
    void typeAndLeave(frmSet& f, QLineEdit* box, const QString& text)
    {
        // The window must be visible for the box to take the focus, and processEvents lets the
        // focus change arrive before the typing starts.
        f.show();
        box->setFocus();
        QApplication::processEvents();
        // Selecting everything makes insert replace the old name instead of adding to it. Unlike
        // setText, insert leaves the line edit marked as modified, as typing does.
        box->selectAll();
        box->insert(text);
        f.cmdOk->setFocus();  // the focus is to leave the box
        QApplication::processEvents();
    }
    QString saved(const char* key)
    {
        return platform::settings::getSetting(QStringLiteral("Fennrow"), QStringLiteral("Setting"),
                                              QString::fromLatin1(key), QStringLiteral("<none>"));
    }
};

// Covers one match, several matches and no match. "ZYF" resolves straight to 0202; "YF" opens the
// pick list and takes 0201; the last two empty the box and its code, beep once and hold the focus.
TEST_F(SettingsDialog, PharmacyLookUpOutcomes)
{
    writeDeptFile();
    struct Case {
        const char* typed;
        // The test reads just the sign: 0 queues an answer for the pick list, and the Return key
        // then takes the row the grid starts on.
        int pickRow;  // -1: no pick list expected
        const char* name;
        const char* code;
        bool focusKept;
    } cases[] = {
        {"ZYF", -1, "中药房", "0202", false},
        {"YF", 0, "西药房", "0201", false},  // several: the pick list, first row taken
        {"中药房", -1, "", "", true},      // names are not input codes
        {"QQQ", -1, "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Beeps and dialogs are counted per case, so the records of the case before must go.
        session.clearRecords();
        frmSet f;
        // The answer has to be queued before the box is left, because the pick list opens while
        // the focus change is being handled.
        if (c.pickRow >= 0)
            session.answerModal([](QDialog* d) {
                auto* grid = d->findChild<platform::desktop::Grid*>();
                EXPECT_TRUE(grid);
                // A failed EXPECT lets the code run on, so the pointer is tested again before it
                // is used.
                if (grid)
                    QTest::keyClick(grid, Qt::Key_Return);
                return d->result();
            });
        typeAndLeave(f, f.txtChinese, QString::fromUtf8(c.typed));
        EXPECT_EQ(f.txtChinese->text(), QString::fromUtf8(c.name));
        EXPECT_EQ(frmSet::codeOf(f.txtChinese), QString::fromLatin1(c.code));
        EXPECT_EQ(session.modals().size(), c.pickRow >= 0 ? 1 : 0);
        EXPECT_EQ(session.beeps(), c.focusKept ? 1 : 0);
        EXPECT_EQ(f.txtChinese->hasFocus(), c.focusKept);
    }
}

// Passing through the box without typing must not start a look-up: with no file it would fail and
// leave a message. The code that came with the name has to survive as well.
TEST_F(SettingsDialog, AnUntouchedBoxKeepsItsCodeEvenWithoutTheFile)
{
    frmSet f;  // no department file in the program folder
    f.show();
    f.txtWest->setFocus();
    QApplication::processEvents();
    f.cmdOk->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(session.messages().isEmpty());
    EXPECT_EQ(f.txtWest->text(), u"西药房");
    EXPECT_EQ(frmSet::codeOf(f.txtWest), u"0201");
}

// The opposite of an unknown code: when the look-up itself fails, the user gets one message, name
// and code go back to 西药房 and 0201, and the focus is not held.
TEST_F(SettingsDialog, ALookUpErrorIsReportedAndTheBoxGetsItsOldNameBack)
{
    frmSet f;  // no department file: the look-up fails
    typeAndLeave(f, f.txtWest, QStringLiteral("ZYF"));
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(f.txtWest->text(), u"西药房");
    EXPECT_EQ(frmSet::codeOf(f.txtWest), u"0201");
    EXPECT_FALSE(f.txtWest->hasFocus()) << "the focus may leave";
}

TEST_F(SettingsDialog, OkWritesEveryKeyAndSetsTheVariables)
{
    // A blank address makes the box show the default one. OK then saves that default, although the
    // box is disabled by that time.
    gRisReportUrl = QStringLiteral("   ");
    gDtJk = QStringLiteral("0");
    gLabCriticalOn = true;
    // The variables are set before this line because the dialog takes its contents from them when
    // it is built; it is not shown in this test.
    frmSet f;
    EXPECT_EQ(f.windowTitle(), u"参数设置");
    EXPECT_TRUE(f.txtBjxwRis->isEnabled());
    EXPECT_EQ(f.txtBjxwRis->text(), Maint::DefaultRisReportUrl());
    EXPECT_EQ(f.CobPrescType->currentText(), u"普通处方");
    f.ChkDtjk->setValue(1);
    f.ChkJdLis->setValue(0);
    // The spaces must be trimmed: both the key and the variable are expected to hold "140".
    f.TxtPaperWidth->setText(QStringLiteral(" 140 "));
    // Going through 1 first makes the final 0 a real change, whatever value the check box was
    // loaded with.
    f.ChkBjRis->setValue(1);
    f.ChkBjRis->setValue(0);
    EXPECT_FALSE(f.txtBjxwRis->isEnabled());
    f.cmdOk->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);

    EXPECT_EQ(saved("DtJk"), u"1");
    EXPECT_EQ(gDtJk, u"1");
    EXPECT_EQ(saved("JdLIS"), u"0");
    EXPECT_FALSE(gLabCriticalOn);
    EXPECT_EQ(saved("PpaperWidth"), u"140");
    EXPECT_EQ(gPrescPaperWidth, u"140");
    EXPECT_EQ(saved("BjxwRisDz"), Maint::DefaultRisReportUrl());
    EXPECT_EQ(saved("WestCode"), u"0201");
    EXPECT_EQ(saved("Presctype"), u"普通处方");
    EXPECT_EQ(saved("PresctypeID"), gDefaultPrescType.Id);
    // The comparison above would also pass with two empty ids, so the id is checked for content
    // too.
    EXPECT_FALSE(gDefaultPrescType.Id.isEmpty());

    // The 22 keys, named exactly.
    QSettings file(platform::settings::settingsFilePath(QStringLiteral("Fennrow")), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("Setting"));
    QStringList keys = file.childKeys();
    for (const char* k : {"PubTxt", "WestCode", "WestName", "ChineseCode", "ChineseName", "DtJk", "JzCode", "JzName",
                          "JZK", "BjxwRis", "BjxwRisDz", "NjccPACS", "JdLIS", "Presctype", "PresctypeID",
                          "PpaperHeight", "PpaperWidth", "Ppapertop", "Ppaperbottom", "PpaperLeft", "Ppaperright",
                          "SYBDZCF"})
        EXPECT_TRUE(keys.contains(QString::fromLatin1(k))) << k << " in " << keys.join(u',').toStdString();
    // The loop proves that the named keys are there; the count proves that no others were written
    // beside them.
    EXPECT_EQ(keys.size(), 22);
}

TEST_F(SettingsDialog, CancelWritesNothingAndChangesNothing)
{
    const QString height = saved("PpaperHeight"), dtjk = gDtJk;
    frmSet f;
    f.TxtPaperHeight->setText(QStringLiteral("999"));
    // The opposite of the current value is chosen, so that a change let through by Cancel would
    // show.
    f.ChkDtjk->setValue(dtjk == u"1" ? 0 : 1);
    f.cmdCancel->click();
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_EQ(saved("PpaperHeight"), height);
    EXPECT_NE(gPrescPaperHeight, u"999");
    EXPECT_EQ(gDtJk, dtjk);
}

TEST_F(SettingsDialog, TheFolderAndTheAddressShowWholeInAWindowNoWiderThanTheScreen)
{
    // A folder and an address the window holds whole, then an address longer than a
    // 1024-pixel screen: the window is as wide as the screen and the box scrolls.
    using namespace platform::desktop;
    // The metrics are given in twips, so the 1024 by 768 pixels are converted first.
    setScreenMetrics(ScreenMetrics{pixelsToTwipsX(1024), pixelsToTwipsY(768), 0});
    struct Case {
        QString folder, address;
        bool whole;
    };
    // The second address has 219 characters, 19 for the host part and 200 for the filler.
    const Case cases[] = {
        {QStringLiteral("/home/医生/文档/门诊/输入法/常用词"),
         QStringLiteral("http://ris.example:8080/remoteweb/remoteAction.action?ColID0=3078&ColValue0="), true},
        {QStringLiteral("/tmp"), QStringLiteral("http://ris.example/") + QString(200, u'x'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        gPubTxtPath = c.folder;
        gRisReportUrl = c.address;
        frmSet f;
        f.show();
        QApplication::processEvents();
        EXPECT_LE(f.width(), 1024);
        for (QLineEdit* box : {f.txtInput, f.txtBjxwRis}) {
            const bool shown = box->width() >= widthForValue(box, box->text());
            // The folder is expected whole in both cases, the address just in the first. For the
            // long address c.whole is false, so the address box must be narrower than its text.
            EXPECT_EQ(shown, c.whole || box == f.txtInput) << box->objectName().toStdString();
        }
        if (!c.whole) {
            EXPECT_EQ(f.width(), 1024);
        }
    }
    // Removes the test screen so that later tests do not inherit it.
    setScreenMetrics(std::nullopt);
}

// The host is looked up at each call: the second call sees the value written in between. Port,
// path and query stay the same, and the first expectation needs the value to be absent.
TEST_F(SettingsDialog, TheDefaultRisHostIsAMachineSetting)
{
    EXPECT_EQ(Maint::DefaultRisReportUrl(),
              u"http://localhost:8080/remoteweb/remoteAction.action?ColID0=3078&ColValue0=");
    platform::settings::writeMachineValue(QStringLiteral("Software\\Fennrow\\Deployment"), QStringLiteral("ReportServer"),
                                          QStringLiteral("ris.example"));
    EXPECT_EQ(Maint::DefaultRisReportUrl(),
              u"http://ris.example:8080/remoteweb/remoteAction.action?ColID0=3078&ColValue0=");
}

}  // namespace

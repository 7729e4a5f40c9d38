// A consultation screen of one test for the order lines, the drug-safety texts and kit,
// the resets and the history buttons: the demo data folder, a logged-in doctor, the
// screen loaded offscreen with the prescription tab installed, and the kit stand-in
// placed as the site's library when a test asks for it.
#pragma once
#include "platform/desktop/focus.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/mygroupbox.h"
#include "platform/runtime/conversions.h"
#include "platform/text/gbk.h"
#include "workstation/consultation/frmcf.h"
#include "workstation/consultation/prescription/prescriptiontab.h"
#include "workstation/core/caches.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"
#include "workstation/core/tests/corefixture.h"
#include "workstation/data/drugsafety.h"
#include "workstation/data/orderdetail.h"
#include "workstation/data/tests/datafixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace orderlinestest {

namespace C = Consultation::DrugCol;
using F = OrderDetailArray;
using Cells = std::map<int, QString>;

// A western row of the demo drug Y0001 in the western pharmacy 0201: 2 boxes of 24.
inline Cells westernRow(int no = 1)
{
    // The row number also serves as both group numbers: westernRow(2) has "2" in No, GroupNo and
    // GroupNo2, with "1" as SubNo and GroupPos, so each row forms a group of its own.
    const QString n = QString::number(no);
    // The prices agree with each other: 2 boxes × 12.5 = 25, and 12.5 / 24 = 0.5208 for one
    // capsule. A test that changes the quantity must set the amount too, since these are plain
    // texts.
    return {
        {C::No, n}, {C::Group, QStringLiteral("●")}, {C::SubNo, QStringLiteral("1")},
        {C::Name, QStringLiteral("阿莫西林胶囊")}, {C::PackSpec, QStringLiteral("0.25g*24粒")},
        {C::PackPrice, QStringLiteral("12.5")}, {C::Dose, QStringLiteral("0.5")}, {C::DoseUnit, QStringLiteral("g")},
        {C::Frequency, QStringLiteral("一日三次")}, {C::Usage, QStringLiteral("口服")}, {C::Days, QStringLiteral("3")},
        {C::Quantity, QStringLiteral("2")}, {C::Amount, QStringLiteral("25")}, {C::Code, QStringLiteral("Y0001")},
        {C::Batch, QStringLiteral("20240101")}, {C::DrugSpec, QStringLiteral("0.25g*24粒")},
        {C::Unit, QStringLiteral("粒")}, {C::Pharmacy, QStringLiteral("0201")}, {C::DoseCount, QStringLiteral("1")},
        {C::Retail, QStringLiteral("0.5208")}, {C::PackAmount, QStringLiteral("24")},
        {C::MinDose, QStringLiteral("0.25")}, {C::PackUnit, QStringLiteral("盒")},
        {C::DoctorNote, QStringLiteral("饭后")}, {C::OutpClass, QStringLiteral("西药费")},
        {C::InpClass, QStringLiteral("西药费住")}, {C::SubjClass, QStringLiteral("药品")},
        {C::ReckClass, QStringLiteral("西药核")}, {C::MrClass, QStringLiteral("西药病")},
        {C::OwnDrug, QStringLiteral("非自备")}, {C::ToxiCode, QStringLiteral("0")},
        {C::Category, QStringLiteral("西药")}, {C::Nurse, QStringLiteral("护士甲")},
        {C::SkinTest, QStringLiteral("-")}, {C::Result, QStringLiteral("阴性")}, {C::Usable, QStringLiteral("2400")},
        {C::CommonName, QStringLiteral("阿莫西林")}, {C::CommonCode, QStringLiteral("T01")},
        {C::GroupNo, n}, {C::GroupPos, QStringLiteral("1")}, {C::GroupNo2, n},
    };
}

// An herbal row of the demo herb Z0001 in the Chinese pharmacy 0202: 10 g.
inline Cells herbalRow(int no = 1)
{
    // Starts from the western row and replaces the cells that differ. What is not listed stays
    // western, such as the usage, the 3 days, the batch and the fee classes.
    Cells c = westernRow(no);
    c[C::Name] = QStringLiteral("黄芪");
    c[C::PackSpec] = QStringLiteral("克");
    c[C::PackPrice] = QStringLiteral("0.12");
    // An empty text has to be assigned, or the western dose of 0.5 would remain.
    c[C::Dose] = QString();
    c[C::DoseUnit] = QStringLiteral("克");
    c[C::Frequency] = QString();
    c[C::Quantity] = QStringLiteral("10");
    // 10 × 0.12, the quantity times the price per gram.
    c[C::Amount] = QStringLiteral("1.2");
    c[C::Code] = QStringLiteral("Z0001");
    c[C::DrugSpec] = QStringLiteral("克");
    c[C::Unit] = QStringLiteral("克");
    c[C::Pharmacy] = QStringLiteral("0202");
    c[C::Retail] = QStringLiteral("0.12");
    c[C::PackAmount] = QStringLiteral("1");
    c[C::PackUnit] = QStringLiteral("克");
    c[C::Category] = QStringLiteral("中药");
    c[C::CommonName] = QStringLiteral("黄芪");
    c[C::CommonCode] = QString();
    return c;
}

inline QStringList messageTexts(const platform::seams::TestSession& s) { return coretest::messageTexts(s); }

// SetUp prepares the process-wide state but makes no screen. A test calls placeKit() first if it
// needs the kit, then makeScreen(), and after that may use cf(), tab() and the helpers built on
// them.
class OrderLinesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        coretest::noOdbcConfiguration();
        folder = platform::testing::makeDataFolder(true);
        // The login globals outlive a test, so they are cleared before this test's doctor and
        // pharmacies are set.
        coretest::clearLoginState();
        using namespace glbPublic;
        gLoginId = QStringLiteral("zhangs");
        gUserName = QStringLiteral("张三");
        gUserDeptCode = QStringLiteral("0101");
        gWestPharmacyCode = QStringLiteral("0201");
        gWestPharmacyName = QStringLiteral("西药房");
        gChinesePharmacyCode = QStringLiteral("0202");
        gEmergencyMode = QStringLiteral("0");
        gDtJk = QStringLiteral("0");
        kitLog = logDir.filePath(QStringLiteral("kit.log"));
        // Hands the log path to the kit through the environment. The file lies in this test's
        // temporary folder, so the log starts out missing.
        qputenv("PRESC_KIT_LOG", kitLog.toLocal8Bit());
        // Environment variables last for the whole process, so settings from an earlier test are
        // removed.
        for (const char* v : {"PRESC_KIT_ANSWER_4", "PRESC_KIT_ANSWER_13", "PRESC_KIT_WRITE"})
            qunsetenv(v);
        LoadDeptCache();
        // No kit library until a test places one.
        const QDir program(Fennrow::programFolder());
        for (const QString& name : program.entryList(QDir::Files))
            if (name.compare(u"dtywzxUI.dll", Qt::CaseInsensitive) == 0)
                QFile::remove(program.filePath(name));
    }
    void TearDown() override
    {
        // The screen goes first, while the kit and the globals it may use are still there.
        screen.reset();
        // Closed before the next SetUp removes the library file, which Windows refuses while the
        // library is loaded.
        glbPublic::CloseDrugSafetyKit();
        coretest::clearLoginState();
        glbPublic::gDtJk.clear();
        glbPublic::gEmergencyMode.clear();
    }

    // The site's kit library in the program folder.
    void placeKit()
    {
        const QString dir = Fennrow::programFolder();
        QDir().mkpath(dir);
        const QString target = QDir(dir).filePath(QStringLiteral("dtywzxUI.dll"));
        // QFile::copy does not overwrite an existing file, so an old one must go first.
        QFile::remove(target);
        // A failed assert leaves this helper but not the calling test, which goes on to its next
        // statement.
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORDERLINES_KIT), target));
    }

    // The screen as the program makes it; what its loading reported is forgotten.
    void makeScreen()
    {
        // Must come before the constructor; the factory list is emptied again below so that it
        // does not carry over to other tests.
        Consultation::InstallPrescriptionTab();
        screen = std::make_unique<frmCF>();
        screen->setAttribute(Qt::WA_DeleteOnClose, false);
        Consultation::tabFactories() = {};
        // Called directly because the screen is never shown here.
        screen->Form_Load();
        // Makes room for each column the row helpers name, up to the last.
        cf().vsFc->setCols(C::Count);
        // The treatment grid is widened to 23 columns if it has fewer and is not cut if it has
        // more.
        if (cf().vsFcClinic->cols() < 23)
            cf().vsFcClinic->setCols(23);
        session.clearRecords();
    }

    frmCF& cf() { return *screen; }
    // The cast is unchecked and relies on makeScreen() having installed this very tab type.
    Consultation::PrescriptionTabImpl& tab() { return *static_cast<Consultation::PrescriptionTabImpl*>(cf().prescriptionTab()); }

    // Grid rows from 1, the caption row kept.
    void setDrugRows(const std::vector<Cells>& rows)
    {
        auto* g = cf().vsFc;
        // Dropping to the caption row first removes old texts, which would otherwise survive in
        // cells the new maps do not name.
        g->setRows(1);
        g->setRows(int(rows.size()) + 1);
        // Entry 0 goes to grid row 1. Cells without an entry in the map stay as the grid made
        // them.
        for (int r = 0; r < int(rows.size()); ++r)
            for (const auto& [col, text] : rows[size_t(r)])
                g->setTextMatrix(r + 1, col, text);
    }
    void setKind(int kind)  // 1 western, 2 herbal, 3 patent
    {
        // Set quietly, so the kind switch with its question and rebuild does not run.
        cf().opt1->setValueQuietly(kind == 1);
        cf().opt2->setValueQuietly(kind == 2);
        cf().opt3->setValueQuietly(kind == 3);
    }
    void setDoseCount(const QString& text)
    {
        // Without the blocker the new text would run the totals and write the dose count into the
        // rows. Signals return when the function ends.
        const QSignalBlocker quiet(cf().txtJS);
        cf().txtJS->setText(text);
    }
    // Field f of line l of the last build; empty past the last line.
    QString field(F::Field f, int l = 0)
    {
        const OrderDetailArray& detail = cf().state().mOrderDetail;
        return l < detail.lineCount() ? detail.at(f, l) : QString();
    }
    int lines() { return cf().state().mOrderDetail.lineCount(); }

    // The kit calls so far: "command flag hexbytes".
    QStringList kitCalls() const
    {
        QFile f(kitLog);
        // The log does not exist before the kit's first call, so a failed open means no calls.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // Skipping empty parts drops the piece after the last line break, so the list length
        // equals the number of calls.
        return QString::fromLatin1(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    QStringList kitCommands() const
    {
        QStringList out;
        // Takes the first word of each line: "4 0 41" gives "4".
        for (const QString& c : kitCalls())
            out << c.section(u' ', 0, 0);
        return out;
    }

    QString folder;
    platform::seams::TestSession session;
    // Declared after the session and therefore destroyed before it, should TearDown not have
    // released it already.
    std::unique_ptr<frmCF> screen;
    // Deletes its folder, with the kit log in it, when the fixture is destroyed.
    QTemporaryDir logDir;
    QString kitLog;
};

}  // namespace orderlinestest

/*
 * Builds drug rows as text cells and the screen they are saved from, so that a test can put a
 * prescription in the grid, press a button and then read the messages and the tables. SetUp writes
 * its own rows, sets the program's global switches, installs the prescription tab's parts and only
 * then creates the screen, because the screen takes those parts while it is built. The tab and
 * grid pointers belong to that screen and change when it is rebuilt. Password dialogs open inside
 * a button's handler, so their answers have to be queued before the click.
 */
#pragma once
// A consultation screen offscreen with the prescription tab installed, on a demo data folder
// with one accepted visit (R1 of patient P1, doctor 张三), the demo drugs and their stock in the
// western pharmacy 0201 and the herbal pharmacy 0202, plus a narcotic (Y0101 吗啡) and a
// psychotropic (Y0102 地西泮); boxes and dialogs answered by the session.
#include "platform/testing/readback.h"
#include "workstation/consultation/frmcf.h"
#include "workstation/consultation/prescription/prescriptiontab.h"

#include "platform/desktop/focus.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/mygroupbox.h"
#include "platform/seams/testsession.h"
#include "workstation/core/caches.h"
#include "workstation/shell/frmchklogin.h"
#include "workstation/core/globals.h"
#include "workstation/core/helpers.h"
#include "workstation/consultation/tests/screen.h"
#include "workstation/shell/fillers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace presctest {

namespace C = Consultation::DrugCol;

using platform::testing::one;
using platform::testing::rows;

// One drug row of the grid by its cells.
struct Drug {
    // Everything is text because the grid stores text, which also lets a test put in figures that
    // do not parse, such as a quantity of 1,5.
    QString name, code, drugSpec, batch = QStringLiteral("20240101"), unit, doseUnit = QStringLiteral("g");
    // packPrice is for a whole pack and retail for one unit, so 12.5 over 24 capsules gives
    // 0.5208. usable is just what the grid claims; the writer checks the stock table itself.
    QString packPrice, retail, packAmount, minDose, usable;
    QString quantity = QStringLiteral("1"), dose = QStringLiteral("1"), days = QStringLiteral("3");
    QString frequency = QStringLiteral("tid"), usage = QStringLiteral("口服"), category = QStringLiteral("西药");
    // The mark opens a group; an empty string makes the row a further member of the group above
    // it.
    QString group = QStringLiteral("●");
};

inline Drug amoxicillin()
{
    Drug d;
    d.name = QStringLiteral("阿莫西林胶囊");
    d.code = QStringLiteral("Y0001");
    d.drugSpec = QStringLiteral("0.25g*24粒");
    d.unit = QStringLiteral("粒");
    d.packPrice = QStringLiteral("12.5");
    d.retail = QStringLiteral("0.5208");
    d.packAmount = QStringLiteral("24");
    d.minDose = QStringLiteral("0.25");
    d.usable = QStringLiteral("2400");
    d.dose = QStringLiteral("0.25");
    return d;
}

// Copies amoxicillin() and replaces what differs, so unit, batch, frequency and usage follow that
// row if it is changed.
inline Drug ibuprofen()
{
    Drug d = amoxicillin();
    d.name = QStringLiteral("布洛芬缓释胶囊");
    d.code = QStringLiteral("Y0002");
    d.drugSpec = QStringLiteral("0.3g*20粒");
    d.packPrice = QStringLiteral("18");
    d.retail = QStringLiteral("0.9");
    d.packAmount = QStringLiteral("20");
    d.minDose = QStringLiteral("0.3");
    d.usable = QStringLiteral("2000");
    d.dose = QStringLiteral("0.3");
    return d;
}

inline Drug morphine()
{
    Drug d = amoxicillin();
    d.name = QStringLiteral("吗啡注射液");
    d.code = QStringLiteral("Y0101");
    d.drugSpec = QStringLiteral("10mg*10支");
    d.unit = QStringLiteral("支");
    d.packPrice = QStringLiteral("30");
    d.retail = QStringLiteral("3");
    d.packAmount = QStringLiteral("10");
    d.minDose = QStringLiteral("10");
    d.usable = QStringLiteral("100");
    d.dose = QStringLiteral("10");
    return d;
}

inline Drug diazepam()
{
    Drug d = morphine();
    d.name = QStringLiteral("地西泮片");
    d.code = QStringLiteral("Y0102");
    d.drugSpec = QStringLiteral("2.5mg*20片");
    d.unit = QStringLiteral("片");
    d.packAmount = QStringLiteral("20");
    d.usable = QStringLiteral("200");
    return d;
}

// Starts from the bare defaults instead of another drug: the category has to be herbal, and the
// pack is a single gram, so pack price and unit price are the same 0.12.
inline Drug astragalus()
{
    Drug d;
    d.name = QStringLiteral("黄芪");
    d.code = QStringLiteral("Z0001");
    d.drugSpec = QStringLiteral("克");
    d.unit = QStringLiteral("克");
    d.doseUnit = QStringLiteral("g");
    d.packPrice = QStringLiteral("0.12");
    d.retail = QStringLiteral("0.12");
    d.packAmount = QStringLiteral("1");
    d.minDose = QStringLiteral("1");
    d.usable = QStringLiteral("50000");
    d.quantity = QStringLiteral("10");
    d.dose = QStringLiteral("1");
    d.days = QStringLiteral("1");
    d.category = QStringLiteral("中药");
    return d;
}

// Gives a test a newly built screen with an open visit, a diagnosis and an empty drug grid. A test
// may call TearDown and SetUp itself to start over, but has to read cf, tab and grid again
// afterwards.
class PrescScreen : public workstationtest::ScreenTest {
public:
    void SetUp() override
    {
        ScreenTest::SetUp();
        using namespace glbPublic;
        // Ties the visit to the doctor and supplies the card number C1, which a save copies into
        // the prescription's hcard_no.
        run(QStringLiteral("outpdoctor"),
            QStringLiteral("insert into DoctorManagePat (Regist_NO, Patient_ID, Patient_Name, Order_Doctor, Presc_no, "
                           "PrescNumber, card_no) values ('R1', 'P1', '张三丰', '张三', '', 0, 'C1');"));
        run(QStringLiteral("phamstorenew"),
            QStringLiteral(
                "insert into pham_name_dict (pham_code, pham_name, std_indicator, input_code) values "
                "('Y0101', '吗啡注射液', 1, 'MFZSY'), ('Y0102', '地西泮片', 1, 'DXBP');"
                "insert into Pham_Basic_info (Pham_Code, Pham_Spec, pham_name, pham_form, dose_per_unit, dose_unit, "
                "toxi_property, MATERIAL_PROPERTY) values ('Y0101', '10mg*10支', '吗啡注射液', '针剂', 10, 'mg', "
                "'麻醉药', ''), ('Y0102', '2.5mg*20片', '地西泮片', '片剂', 2.5, 'mg', '精神药', '');"
                "insert into pham_stock_table (storage, pham_code, pham_spec, batch_time, pham_unit, package_spec, "
                "package_unit, package_Amount, quantity, usable_quantity, Retail_Price, purchase_price, pr_rate) values "
                "('0201', 'Y0101', '10mg*10支', '20240101', '支', '10', '盒', 10, 100, 100, 3, 2, 1),"
                "('0201', 'Y0102', '2.5mg*20片', '20240101', '片', '20', '盒', 20, 200, 200, 3, 2, 1);"));
        gRights = QStringLiteral("MJ");
        gWestPharmacyCode = QStringLiteral("0201");
        gChinesePharmacyCode = QStringLiteral("0202");
        gEmergencyMode.clear();
        // Left empty, this keeps the drug safety kit out of the save; SeriousKitAnswerNo sets it
        // to 1 to bring it in.
        gDtJk.clear();
        gPrescSecondAudit = false;
        gAuditAutoPrompt = false;
        gHealthRoomEdition = false;
        gAutoPrintPresc = false;
        // cmdChkPresc reviews the number kept here from the last save, so a leftover would let one
        // test review a prescription of another.
        gLastPrescNo.clear();
        LoadFreqAndAdministration();

        Consultation::InstallPrescriptionTab();
        makeScreen();
        tab = static_cast<Consultation::PrescriptionTabImpl*>(cf->prescriptionTab());
        Common::FillPrescTypeCombo(cf->CobPrescType);
        cf->CobPrescType->setCurrentIndex(0);  // 普通处方
        grid = cf->vsFc;
        grid->setCols(C::Count);
        grid->setFixedRows(1);
        grid->setRows(1);
        openVisit();
        cf->opt1->setValueQuietly(true);
        cf->txtJS->setText(QStringLiteral("1"));
        cf->CobDiagCF->setText(QStringLiteral("上呼吸道感染"));
        session.clearRecords();
    }
    void TearDown() override
    {
        // The screen goes before the base class is torn down; tab and grid are not valid again
        // until the next SetUp.
        cf.reset();
        glbPublic::gRights.clear();
        glbPublic::gPrescSecondAudit = false;
        glbPublic::gAuditAutoPrompt = false;
        glbPublic::gHealthRoomEdition = false;
        glbPublic::gLastPrescNo.clear();
        ScreenTest::TearDown();
    }

    void openVisit()
    {
        ScreenTest::openVisit();
        // This label is not what a save stores: with the picker CobDiagCF empty,
        // ToolbarSaveSkipsChecks finds an empty diag although the label is filled.
        cf->lblDiagnosis->setText(QStringLiteral("上呼吸道感染"));
    }

    // Appends a drug row; its row number.
    int add(const Drug& d)
    {
        // The row count before growing is the new row's index, since row 0 is the heading: with
        // one drug present rows() is 2, and the next drug goes to row 2.
        const int r = grid->rows();
        grid->setRows(r + 1);
        // Group and sub number are 1 in each added row; the save works out the stored ones, as
        // SaveStoresRows shows with sub number 2 for a second member.
        const std::pair<int, QString> cells[] = {
            {C::No, QString::number(r)}, {C::Group, d.group},        {C::Name, d.name},        {C::PackSpec, d.packAmount},
            {C::PackPrice, d.packPrice}, {C::Dose, d.dose},          {C::DoseUnit, d.doseUnit}, {C::Frequency, d.frequency},
            {C::Usage, d.usage},         {C::Days, d.days},          {C::Quantity, d.quantity}, {C::Code, d.code},
            {C::Batch, d.batch},         {C::DrugSpec, d.drugSpec},      {C::Unit, d.unit},         {C::Retail, d.retail},
            {C::PackAmount, d.packAmount}, {C::MinDose, d.minDose},  {C::PackUnit, QStringLiteral("盒")},
            {C::OwnDrug, QStringLiteral("非自备")}, {C::Category, d.category}, {C::Usable, d.usable},
            {C::OutpClass, QStringLiteral("西药费")}, {C::InpClass, QStringLiteral("西药费")},
            {C::ReckClass, QStringLiteral("西药费")}, {C::SubjClass, QStringLiteral("西药费")},
            {C::GroupNo, QStringLiteral("1")}, {C::SubNo, QStringLiteral("1")},
        };
        for (const auto& [col, text] : cells)
            grid->setTextMatrix(r, col, text);
        return r;
    }
    QString at(int row, int col) const { return grid->textMatrix(row, col); }

    // Answers the next password re-check with the typed password.
    void answerLogin(const QString& password = QStringLiteral("1"))
    {
        // The answer runs while the dialog is open and clicks its real OK button, so the login's
        // own check of the password decides the result.
        session.answerModal([password](QDialog* d) {
            auto* login = static_cast<FrmChkLogin*>(d);
            login->txtPassword->setText(password);
            login->cmdOK->click();
            return d->result();
        });
    }
    void cancelLogin()
    {
        session.answerModal([](QDialog* d) {
            static_cast<FrmChkLogin*>(d)->CmdCancel->click();
            return d->result();
        });
    }

    int prescriptions() const { return one(QStringLiteral("select count(*) from outpdoctor.dbo.presc_master")).toInt(); }

    Consultation::PrescriptionTabImpl* tab = nullptr;
    platform::desktop::Grid* grid = nullptr;
};

}  // namespace presctest

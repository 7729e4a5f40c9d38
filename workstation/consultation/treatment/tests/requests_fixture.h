/*
 * Builds a consultation screen over seeded request data and gives the request tests short ways to
 * drive it. RequestScreen inserts its rows first, then loads the caches, installs the tab
 * factories, creates the screen and opens the visit; each step uses what the ones before it left.
 * Tests then act through the helpers, which set widgets and call the RequestsPart handlers
 * directly, and check grid cells, stored rows, message boxes and the printed list. RecordingPrint
 * writes into that list and reads the failure switch by reference, so the screen must be destroyed
 * before the fixture's own members.
 */
#pragma once
// A loaded consultation screen offscreen with the orders and prescription tabs, on a demo data
// folder with one open visit (R1 of patient P1) and request data: examination classes 超声
// (performed by Y03) and CT (Y01) with their body parts, a class without a department, order
// sheets with current, expired, empty-dated and several current prices, laboratory sheets of
// the specimens 血液 and 尿液. The print part records the request forms it is asked for.
#include "platform/testing/readback.h"
#include "workstation/consultation/frmcf.h"
#include "workstation/consultation/prescription/prescriptiontab.h"
#include "workstation/consultation/treatment/orderstab.h"
#include "workstation/consultation/treatment/requests.h"

#include "platform/desktop/focus.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/mygroupbox.h"
#include "platform/seams/testsession.h"
#include "workstation/core/caches.h"
#include "workstation/core/globals.h"
#include "workstation/consultation/tests/screen.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace requeststest {

using platform::desktop::Grid;

using platform::testing::one;
using platform::testing::rows;

// One request form the print part was asked for.
struct PrintedForm {
    // The order of these members is the order RecordingPrint fills them in.
    QString requestNo, date;
    platform::runtime::Currency amount;
    QString className, part, urgent, notes;
    QVector<QStringList> items;
};

// Stands in for the print part and the request form printer at once. The prescription, infusion,
// examination and laboratory printing calls do nothing, so a test sees only what reaches
// PrintRequestForm.
class RecordingPrint : public Consultation::PrintPart, public Consultation::RequestFormPrinter {
public:
    // Keeps references, not copies: the recorded forms outlast this object, and a test can switch
    // failing on or off after the screen has been built.
    RecordingPrint(std::vector<PrintedForm>& forms, bool& fail) : forms_(forms), fail_(fail) {}
    void PrintPrescription(platform::desktop::Grid*, int) override {}
    void PrintInfusionCard(platform::desktop::Grid*, int) override {}
    void PrintPrescriptionReport(const QString&) override {}
    void printExam(const QString&, const QString&, const QString&, const QString&) override {}
    void PrintLab(const QString&, const QString&, const QString&) override {}
    void PrintRequestForm(const QString& requestNo, const QString& date, platform::runtime::Currency amount,
                          const QString& className, const QString& partOrSpecimen, const QString& urgentFlag,
                          const QString& notes, const QVector<QStringList>& items) override
    {
        // The throw comes before the form is recorded, so a failed print leaves the list
        // unchanged. The switch is read at each call.
        if (fail_)
            throw std::runtime_error("打印机未就绪");
        // The values are matched to PrintedForm by position. Class, part, urgent flag and notes
        // are all strings, so swapping two of them would still compile.
        forms_.push_back({requestNo, date, amount, className, partOrSpecimen, urgentFlag, notes, items});
    }

private:
    std::vector<PrintedForm>& forms_;
    bool& fail_;
};

class RequestScreen : public workstationtest::ScreenTest {
public:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Item X002 has two current prices: class D without a spec at 10, and class E with spec 加强
        // at 20. The second line of sheet 101 carries E and 加强, so it agrees with the price of 20
        // only. X003 stopped in 2001 and X004 has no stop date; sheet 105 is made of just these
        // two.
        run(QStringLiteral("hiscomm"),
            QStringLiteral(
                "insert into dept_dict (serial_no, dept_code, dept_name, dept_alias, clinic_attr, input_code) values "
                "(21, 'Y01', '放射科', '放射科', '6', 'YFS'), (22, 'Y02', '检验中心', '检验中心', '6', 'YJY'),"
                "(23, 'Y03', '超声科', '超声科', '6', 'YCS'), (24, 'Y04', '生化室', '生化室', '6', 'YSH');"
                "insert into SQD_Class (exam_class_code, Exam_class, PerFormBy) values ('02', '超声', 'Y03'), "
                "('03', 'CT', 'Y01'), ('04', '心电', '');"
                "insert into SQD_Part_dict (exam_class_code, PartName) values ('02', '肝胆'), ('02', '双肾'), "
                "('03', '头颅');"
                "insert into price_list (item_class, item_code, item_name, item_spec, units, price, performed_by, "
                "class_on_inp_rcpt, class_on_outp_rcpt, class_on_reckoning, subj_code, stop_date) values "
                "('D', 'X001', '肝胆彩超', '', '次', 4.5, 'Y03', '检查费', '检查费', '检查费', '检查', '2999-12-31 00:00:00'),"
                "('D', 'X002', '胆囊造影', '', '次', 10, 'Y03', '检查费', '检查费', '检查费', '检查', '2999-12-31 00:00:00'),"
                "('E', 'X002', '胆囊造影', '加强', '次', 20, 'Y03', '材料费', '材料费', '材料费', '材料', '2999-12-31 00:00:00'),"
                "('D', 'X005', '双肾彩超', '', '次', 50, 'Y03', '检查费', '检查费', '检查费', '检查', '2999-12-31 00:00:00'),"
                "('D', 'X006', '膀胱彩超', '', '次', 5, 'Y03', '检查费', '检查费', '检查费', '检查', '2999-12-31 00:00:00'),"
                "('D', 'X007', '图文报告', '', '份', 2, 'Y03', '检查费', '检查费', '检查费', '检查', '2999-12-31 00:00:00'),"
                "('D', 'X003', '旧项目', '', '次', 7, 'Y03', '检查费', '检查费', '检查费', '检查', '2001-01-01 00:00:00'),"
                "('D', 'X004', '无期项目', '', '次', 8, 'Y03', '检查费', '检查费', '检查费', '检查', NULL),"
                "('C', 'L001', '血常规', '', '次', 30, 'Y02', '化验费', '化验费', '化验费', '化验', '2999-12-31 00:00:00'),"
                "('C', 'L002', '谷丙转氨酶', '', '项', 6, 'Y02', '化验费', '化验费', '化验费', '化验', '2999-12-31 00:00:00'),"
                "('C', 'L003', '血糖', '', '项', 8, 'Y04', '化验费', '化验费', '化验费', '化验', '2999-12-31 00:00:00');"));
        // Some rows are uneven on purpose of the checks. Sheets 101 and 201 share name and input
        // code but differ in class, 303 has a blank before its department code and no cost, and
        // the lines of 102 are inserted in the order 3, 1, 2. Stored costs need not equal the
        // priced lines: 101 stores 80, while its lines come to 3 x 4.5 + 1 x 20 = 33.5.
        run(QStringLiteral("outpdoctor"),
            QStringLiteral(
                "insert into outp_sheet_master (lab_sheet_id, performed_by, sheet_name, Input, operator, isshare, "
                "costs, sqd_type, Exam_class) values "
                "(101, 'Y03', '肝胆B超', 'GDBC', 'lisi', 2, 80, 'D', '超声'),"
                "(102, 'Y03', '双肾B超', 'SSBC', 'lisi', 2, 1234.5, 'D', '超声'),"
                "(103, 'Y03', '我的模板', 'WDMB', 'zhangs', 0, 10, 'D', '超声'),"
                "(104, 'Y03', '他人模板', 'TRMB', 'lisi', 0, 10, 'D', '超声'),"
                "(105, 'Y03', '过期模板', 'GQMB', 'lisi', 2, 15, 'D', '超声'),"
                "(201, 'Y01', '肝胆B超', 'GDBC', 'lisi', 2, 90, 'D', 'CT'),"
                "(202, 'Y01', '头颅CT', 'TLCT', 'lisi', 2, 200, 'D', 'CT'),"
                "(301, 'Y02', '血常规', 'XCG', 'lisi', 2, 30, 'C', '血液'),"
                "(302, 'Y02', '肝功能', 'GGN', 'lisi', 0, 12.5, 'C', '血液'),"
                "(303, ' Y04', '血糖', 'XT', 'lisi', 2, NULL, 'C', '血液'),"
                "(304, 'Y02', '凝血', 'NX', 'lisi', 2, 20, 'C', '血液'),"
                "(311, 'Y02', '尿常规', 'NCG', 'lisi', 2, 15, 'C', '尿液');"
                "insert into outp_sheet_items (lab_sheet_id, lab_item_no, lab_item_code, lab_item_name, item_class, "
                "item_spec, item_amount) values "
                "(101, 1, 'X001', '肝胆彩超', 'D', '', 3), (101, 2, 'X002', '胆囊造影', 'E', '加强', 1),"
                "(102, 3, 'X007', '图文报告', 'D', '', 1), (102, 1, 'X005', '双肾彩超', 'D', '', 1),"
                "(102, 2, 'X006', '膀胱彩超', 'D', '', 2),"
                "(103, 1, 'X001', '肝胆彩超', 'D', '', 1),"
                "(105, 1, 'X003', '旧项目', 'D', '', 1), (105, 2, 'X004', '无期项目', 'D', '', 1),"
                "(201, 1, 'X001', '肝胆彩超', 'D', '', 1), (202, 1, 'X005', '双肾彩超', 'D', '', 1),"
                "(301, 1, 'L001', '血常规', 'C', '', 1), (302, 1, 'L002', '谷丙转氨酶', 'C', '', 2),"
                "(303, 1, 'L003', '血糖', 'C', '', 1), (304, 1, 'L001', '血常规', 'C', '', 1),"
                "(311, 1, 'L001', '血常规', 'C', '', 1);"));
        using namespace glbPublic;
        // This number is global and would carry over from one test to the next, so it is cleared
        // here and again in TearDown.
        gLastRequestNo.clear();
        // Both loads must follow the dept_dict insert, or the departments added above would be
        // absent from what they read.
        LoadDeptCache();
        LoadClinicalDepts();

        Consultation::InstallPrescriptionTab();
        Consultation::InstallOrdersTab();
        // Must be set before makeScreen(), because the screen takes its parts from the factories
        // while it is being built. The lambda captures this fixture, so each print part it makes
        // reports to this fixture's list and switch.
        Consultation::tabFactories().print = [this](frmCF&) {
            return std::make_unique<RecordingPrint>(printed, printFails);
        };
        makeScreen();
        cf->Form_Load();
        // The cast is unchecked and holds because InstallOrdersTab() supplied the tab. Both
        // pointers are borrowed from the screen and dangle once TearDown has reset cf.
        orders = static_cast<Consultation::OrdersTabImpl*>(cf->ordersTab());
        req = &orders->requests();
        openVisit();
        // Comes last, so that messages raised during set-up don't count in tests that expect an
        // exact list or none.
        session.clearRecords();
    }
    void TearDown() override
    {
        // cf belongs to the base class and would otherwise outlive printed and printFails, which
        // the print part refers to: members of a derived class are destroyed before those of its
        // base.
        cf.reset();
        glbPublic::gLastRequestNo.clear();
        ScreenTest::TearDown();
    }

    // Chooses an examination class as a click on its item does.
    void chooseClass(const QString& examClass)
    {
        cf->CobExamType->setCurrentText(examClass);
        // setCurrentText does not emit activated, so the click handler is called by hand.
        req->CobExamType_Click();
    }
    // Double-clicks the template row of vsFGJcModel that holds the id.
    void addTemplate(const QString& id)
    {
        Grid* model = cf->vsFGJcModel;
        // Row 0 is the header, so the search starts at 1. Ids are compared as text in column 0.
        for (int r = 1; r < model->rows(); ++r) {
            if (model->textMatrix(r, 0) == id) {
                model->select(r, 1);
                req->vsFGJcModel_DblClick();
                return;
            }
        }
        // Fails the test without stopping it, so later checks still run and may fail as a
        // consequence.
        ADD_FAILURE() << "template " << id.toStdString() << " not listed";
    }
    // An examination tab ready to save: class 超声, body part, the given templates.
    void examReady(std::initializer_list<const char*> ids)
    {
        // The class goes first so that its templates are listed when addTemplate searches for the
        // ids. An id given twice is double-clicked twice.
        chooseClass(QStringLiteral("超声"));
        cf->CobPart->setText(QStringLiteral("肝胆;"));
        for (const char* id : ids)
            addTemplate(QString::fromLatin1(id));
    }
    // A laboratory tab of specimen 血液 with the given rows ticked and department Y02 chosen.
    void labReady(std::initializer_list<int> ticked)
    {
        cf->CobSpeciman->setCurrentText(QStringLiteral("血液"));
        // Lists the sheets before ticking, because the ticks are written into the rows this call
        // creates. With the seeded data rows 1 to 4 are sheets 301 to 304, so {1, 2} ticks 血常规 and
        // 肝功能.
        req->LoadLabSheets(QStringLiteral("血液"));
        for (int r : ticked)
            cf->VsFgLab->setTextMatrix(r, 1, QStringLiteral("1"));
        cf->CobPerformLab->setCurrentText(QStringLiteral("检验中心"));
        // Takes the chosen department over into TxtLabPerform: its text becomes 检验中心 and its tag
        // Y02.
        req->CobPerformLab_Click();
        cf->CobLabClass->setCurrentIndex(0);
    }

    // A stored request row of the patient.
    void storeRequest(const QString& prescNo, const QString& examNo, const QString& flag, const QString& date,
                      const QString& patient = QStringLiteral("P1"))
    {
        // A null flag is stored as SQL NULL, while an empty but non-null string is stored as '';
        // the status tests need both. The part is stored with blanks around it, so a list that
        // shows 肝胆 must have trimmed it. No detail lines are written. The single arg() call fills
        // all five places in one pass, so a value containing a percent sign and digit is not
        // replaced again.
        run(QStringLiteral("outpdoctor"),
            QStringLiteral("insert into presc_master (presc_no, regist_no, patient_id, visit_no, visit_date, "
                           "total_charges, prescflag, exam_no, exam_class, exam_bb, exam_jjflag, exam_demo, diag) "
                           "values ('%1', 'R1', '%5', 0, '%4', 12.5, %3, '%2', '超声', ' 肝胆 ', '0', '空腹', '胆囊炎');")
                .arg(prescNo, examNo, flag.isNull() ? QStringLiteral("NULL") : u'\'' + flag + u'\'', date, patient));
    }

    // Counts the whole table, whatever the patient, kind or flag, so rows added with storeRequest
    // are included.
    int requests() const { return one(QStringLiteral("select count(*) from outpdoctor.dbo.presc_master")).toInt(); }
    QString line(int f, int l) const { return req->OrderLines.at(f, l); }

    // Borrowed from the screen; valid between SetUp and TearDown.
    Consultation::OrdersTabImpl* orders = nullptr;
    Consultation::OrdersTabImpl::RequestsPart* req = nullptr;
    std::vector<PrintedForm> printed;
    bool printFails = false;
};

}  // namespace requeststest

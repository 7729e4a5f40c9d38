// A consultation screen with its prescription tab, offscreen, on a demo data folder with a
// western pharmacy "RX" and a herbal pharmacy "RZ", their batches and prices, drug templates
// and past prescriptions; windows of other subsystems are doubles registered with Forms.
#pragma once
#include "platform/data/recordset.h"
#include "platform/desktop/focus.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/mygroupbox.h"
#include "platform/seams/testsession.h"
#include "workstation/consultation/frmcf.h"
#include "workstation/consultation/prescription/historyviewers.h"
#include "workstation/consultation/ports/imports.h"
#include "workstation/consultation/prescription/prescriptiontab.h"
#include "workstation/shell/forms.h"
#include "workstation/core/globals.h"
#include "workstation/core/tests/corefixture.h"
#include "workstation/pickers/pickerdialog.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

// Builds a fresh consultation screen with a working prescription tab for each test, and prints
// strings readably when an expectation fails. SetUp fills the globals and the demo tables first,
// then installs the tab, creates the screen and keeps a borrowed pointer to its tab. A test opens
// a visit, drives the tab and reads the outcome back from the drug grid. TearDown destroys the
// screen before it withdraws the window doubles and hands over to the base class.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace rowstest {

using Consultation::PrescriptionTabImpl;
using platform::desktop::Grid;
namespace DrugCol = Consultation::DrugCol;

// The doubles of the pickers: a dialog that carries the window's public members.
class PhamSelectDouble : public QDialog, public Consultation::frmPhamSelect {};
class HisPhamDouble : public QDialog, public Consultation::frmHisPham {};
class ItemListDouble : public QDialog, public Consultation::frmItemList {};

// The batch picker of one drug: closed without a choice unless a test answers otherwise.
class BatchPickerDouble : public pickers::PickerDialog {
public:
    // Does nothing, so the double opens without reading any stock.
    void FillGrid() override {}
};

class RowsTest : public coretest::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        glbPublic::gUserName = QStringLiteral("王医生");
        glbPublic::gWestPharmacyCode = QStringLiteral("RX");
        glbPublic::gChinesePharmacyCode = QStringLiteral("RZ");
        glbPublic::gEmergencyMode.clear();
        glbPublic::gHealthRoomEdition = false;
        // A fixed prefix that ends in the query key, so tests can expect the exam number appended
        // to it, as in no=EX9.
        glbPublic::gRisReportUrl = QStringLiteral("http://ris/report?no=");
        outpdata::RegisterPicker(QStringLiteral("frmPhamStockZSD"), [] { return std::make_unique<BatchPickerDouble>(); });
        // RD1 and RD2 lie in RX and RH1 in RZ. Retail prices are per small unit: ten 粒 of RD1 at
        // 0.5 make a 盒 worth 5.
        run("phamstorenew",
            "insert into pham_name_dict (pham_code, pham_name, std_indicator, input_code) values "
            "('RD1', '阿莫灵', 1, 'AML'), ('RD2', '维生素', 1, 'WSS'), ('RH1', '甘草', 1, 'GC');"
            "insert into Pham_Basic_info (Pham_Code, Pham_Spec, pham_name, pham_form, dose_per_unit, dose_unit, "
            "toxi_property, MATERIAL_PROPERTY) values "
            "('RD1', '0.25g', '阿莫灵', '胶囊', 0.25, 'g', null, '胶囊壳'), "
            "('RD2', '10mg', '维生素', '片剂', 10, 'mg', null, null), "
            "('RH1', '10g', '甘草', '饮片', 10, 'g', null, '草本');"
            "insert into pham_stock_table (storage, pham_code, pham_spec, batch_time, pham_unit, package_spec, "
            "package_unit, package_Amount, quantity, usable_quantity, Retail_Price, purchase_price, pr_rate) values "
            "('RX', 'RD1', '0.25g', '2024-01-01', '粒', '0.25g*10', '盒', 10, 200, 200, 0.5, 0.3, 1), "
            "('RX', 'RD2', '10mg', '2024-01-01', '片', '10mg*10', '盒', 10, 100, 100, 0.2, 0.1, 1), "
            "('RZ', 'RH1', '10g', '2024-01-01', 'g', '10g', 'g', 1, 10, 10, 0.05, 0.02, 1);");
        // RD9 has a price but no stock row above, and RT1 is a treatment without a drug record.
        // Treatment tests count on RT1 costing 20.
        run("hiscomm",
            "insert into price_list (item_class, item_code, item_name, item_spec, units, price, performed_by, "
            "fee_type_mask, class_on_inp_rcpt, class_on_outp_rcpt, class_on_reckoning, subj_code, class_on_mr, "
            "stop_date) values "
            "('A', 'RD1', '阿莫灵', '0.25g', '粒', 0.5, 'RX', 1, 'I1', 'O1', 'R1', 'S1', 'M1', null), "
            "('A', 'RD2', '维生素', '10mg', '片', 0.2, 'RX', 1, 'I1', 'O1', 'R1', 'S1', 'M1', null), "
            "('A', 'RD9', '无货药', '1g', '支', 1, 'RX', 1, 'I1', 'O1', 'R1', 'S1', 'M1', null), "
            "('B', 'RH1', '甘草', '10g', 'g', 0.05, 'RZ', 1, 'I2', 'O2', 'R2', 'S2', 'M2', null), "
            "('C', 'RT1', '换药', '次', '次', 20, 'D1', 1, 'I3', 'O3', 'R3', 'S3', 'M3', null);");
        // Must come before the screen is created, because the cast below relies on the screen
        // already holding the tab installed here.
        Consultation::InstallPrescriptionTab();
        cf = std::make_unique<frmCF>();
        // The unique_ptr owns the screen; if closing it also deleted it, TearDown would free it
        // twice.
        cf->setAttribute(Qt::WA_DeleteOnClose, false);
        // The factories are global, so they are emptied once this screen has its tab and do not
        // carry over into the next test.
        Consultation::tabFactories() = {};
        // The cast is unchecked and holds only while the installed tab is a PrescriptionTabImpl.
        tab = static_cast<PrescriptionTabImpl*>(cf->prescriptionTab());
        cf->vsFc->setCols(DrugCol::Count);
        // Row 0 carries the captions, so one row means an empty prescription.
        cf->vsFc->setRows(1);
        cf->opt1->setValueQuietly(true);
        cf->txtJS->setText(QStringLiteral("1"));
    }
    void TearDown() override
    {
        // The screen goes first, while the registrations and the base fixture it may still use are
        // in place.
        cf.reset();
        // SetUp does not register these three windows; tests do so themselves. Emptying the
        // entries here keeps one test's double from answering in the next.
        for (const char* f : {"frmPhamSelect", "frmHisPham", "frmItemList"})
            Forms::registerForm(QLatin1String(f), {});
        outpdata::RegisterPicker(QStringLiteral("frmPhamStockZSD"), {});
        CoreTest::TearDown();
    }

    // A visit of patient P1 opened on the panel and in the state.
    void openVisit(const QString& registNo = QStringLiteral("R1"), const QString& patientId = QStringLiteral("P1"))
    {
        // The visit is held twice, in the state and in the labels, and both are set so that code
        // reading either sees the same patient.
        cf->state().mRegistNo = registNo;
        cf->state().mPatientId = patientId;
        cf->lblVisitNo->setText(registNo);
        cf->lblPatientId->setText(patientId);
    }

    Grid& grid() { return *cf->vsFc; }
    QString cell(int r, int c) { return grid().textMatrix(r, c); }

    // The data rows' names.
    QStringList names()
    {
        // Starts at 1 to skip the caption row; an empty prescription gives an empty list.
        QStringList out;
        for (int r = 1; r < grid().rows(); ++r)
            out << cell(r, DrugCol::Name);
        return out;
    }

    std::unique_ptr<frmCF> cf;
    // Owned by the screen, so it dangles once cf is reset.
    PrescriptionTabImpl* tab = nullptr;
};

}  // namespace rowstest

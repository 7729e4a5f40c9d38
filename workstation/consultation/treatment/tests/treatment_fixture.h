#pragma once
// A consultation screen offscreen with the prescription and orders tabs installed, on a demo
// data folder with one accepted visit (R1 of patient P1, doctor 张三 of 内科 0101), the demo
// price list with a few treatment items more (prices 12.5 and 123456.78, numeric codes of 5,
// 6 and 9 digits, an input code with an apostrophe), and order-sheet templates split "0",
// "1" and "2", one without a department and one whose department is unknown, holding
// unpriced and drug items. The real price-item picker answers through the modal seam.
#include "platform/testing/readback.h"
#include "workstation/consultation/frmcf.h"
#include "workstation/consultation/prescription/prescriptiontab.h"
#include "workstation/consultation/treatment/orderstab.h"
#include "workstation/consultation/ports/treatmentforms.h"
#include "workstation/consultation/treatment/treatmentrows.h"

#include "platform/desktop/focus.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/mygroupbox.h"
#include "platform/desktop/tabstrip.h"
#include "platform/seams/testsession.h"
#include "workstation/core/caches.h"
#include "workstation/shell/forms.h"
#include "workstation/core/globals.h"
#include "workstation/consultation/tests/screen.h"
#include "workstation/pickers/frmzlxm.h"
#include "workstation/pickers/pickerforms.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace treatmenttest {

namespace Col = Consultation::treatment::Col;
using platform::desktop::Grid;

using platform::testing::one;
using platform::testing::rows;

// The template picker as its import calls the screen, for the templates given
// (id, department, name, split flag); closed afterwards.
class SheetPicker : public QDialog, public Consultation::frmLabSelect {
public:
    struct Sheet {
        QString id, dept, name, split;
    };
    static std::vector<Sheet>& ticked()
    {
        static std::vector<Sheet> s;
        return s;
    }
    static frmCF*& lastOpener()
    {
        static frmCF* o = nullptr;
        return o;
    }
    void import()
    {
        lastOpener() = qobject_cast<frmCF*>(Opener);
        if (!lastOpener())
            return;
        frmCF& cf = *lastOpener();
        auto& tab = *static_cast<Consultation::OrdersTabImpl*>(cf.ordersTab());
        Grid* g = cf.vsFcClinicS;
        for (const Sheet& s : ticked()) {
            if (g->rows() < 2)
                g->setRows(2);
            qint32 lRow = g->rows() - 1;
            if (!g->textMatrix(lRow, Col::Code).isEmpty()) {
                g->setRows(g->rows() + 1);
                lRow = g->rows() - 1;
            }
            if (tab.FindSetSameZsd(s.id))
                continue;
            tab.SelectSheetList(QString::number(lRow), s.id, s.dept, s.name);
            if (s.split != u"0" && !s.split.isEmpty())
                tab.SelectSheetListMaster(QString::number(lRow), s.id, s.dept, s.name);
            else
                tab.FillGridCliTZSd(lRow, s.dept, s.name, s.id, s.split);
            cf.TabStrWork->setCurrentIndex(frmCF::TabClinic);
        }
        MutiSel = true;
        Sheetid.clear();
    }
};

class TreatmentScreen : public workstationtest::ScreenTest {
public:
    void SetUp() override
    {
        ScreenTest::SetUp();
        using namespace glbPublic;
        run(QStringLiteral("hiscomm"),
            QStringLiteral(
                "insert into price_list (item_class, item_code, item_name, item_spec, units, price, performed_by, "
                "class_on_inp_rcpt, class_on_outp_rcpt, class_on_reckoning, subj_code, class_on_mr, stop_date) values "
                "('E', 'L0003', '中频理疗', '次', '次', 12.5, '0104', 'Ei', 'Eo', 'Er', 'Es', 'Em', '2999-12-30'),"
                "('E', 'L0004', '高压氧舱', '次', '次', 123456.78, '0105', 'E', 'E', 'E', 'E', 'E', '2999-12-30'),"
                "('E', '12345', '五位码', '次', '次', 2, '0105', 'E', 'E', 'E', 'E', 'E', '2999-12-30'),"
                "('E', '123456', '六位码', '次', '次', 3, '0105', 'E', 'E', 'E', 'E', 'E', '2999-12-30'),"
                "('E', '123456789', '九位码', '次', '次', 4, '0105', 'E', 'E', 'E', 'E', 'E', '2999-12-30'),"
                "('E', 'L0005', 'O''型换药', '次', '次', 6, '0102', 'E', 'E', 'E', 'E', 'E', '2999-12-30');"
                "insert into price_item_name_dict (item_class, item_code, item_name, std_indicator, input_code) values "
                "('E', 'L0003', '中频理疗', 1, 'ZPLL'), ('E', 'L0004', '高压氧舱', 1, 'GYYC'),"
                "('E', '12345', '五位码', 1, 'WWM'), ('E', '123456', '六位码', 1, 'LWM'),"
                "('E', '123456789', '九位码', 1, 'JWM'), ('E', 'L0005', 'O''型换药', 1, 'O''XHY');"));
        // 11 unsplit with a drug and an unpriced item; 12 split "1"; 13 split "2" with two
        // equal items; 14 without a department; 15 with a department the cache does not know.
        run(QStringLiteral("outpdoctor"),
            QStringLiteral(
                "insert into outp_sheet_master (lab_sheet_id, performed_by, sheet_name, SplitFlag, operator, isshare) "
                "values (11, '0105', '输液套餐', '0', 'zhangs', 2), (12, '0104', '理疗套餐', '1', 'zhangs', 2),"
                "(13, '0105', '化验套餐', '2', 'zhangs', 2), (14, '', '无科室套餐', '0', 'zhangs', 2),"
                "(15, '9999', '错科室套餐', '2', 'zhangs', 2);"
                "insert into outp_sheet_items (lab_sheet_id, lab_item_no, lab_item_code, lab_item_name, item_class, "
                "item_spec, item_amount) values "
                "(11, 1, 'L0001', '静脉输液', 'E', '次', 2), (11, 2, 'Y0003', '葡萄糖注射液', 'A', '5%*250ml', 1),"
                "(11, 3, 'NOPE', '停用项', 'E', '次', 1), (11, 4, 'H0001', '血常规', 'C', '次', 1),"
                "(12, 1, 'L0003', '中频理疗', 'E', '次', 1), (12, 2, 'L0002', '针灸', 'E', '次', 2),"
                "(13, 1, 'H0001', '血常规', 'C', '次', 1), (13, 2, 'H0002', '尿常规', 'C', '次', 1),"
                "(13, 3, 'H0001', '血常规', 'C', '次', 2),"
                "(14, 1, 'L0001', '静脉输液', 'E', '次', 1),"
                "(15, 1, 'L0001', '静脉输液', 'E', '次', 1), (15, 2, 'L0002', '针灸', 'E', '次', 1);"));
        gUserDeptName = QStringLiteral("内科");
        gRights = QStringLiteral("MJ");
        gHealthRoomEdition = false;
        gAutoPrintPhysio = false;
        gPhysioRcptClass.clear();
        gHospitalName = QStringLiteral("示范医院");
        gLastPrescNo.clear();
        LoadDeptCache();
        LoadClinicalDepts();
        Pickers::RegisterForms();
        SheetPicker::ticked().clear();
        SheetPicker::lastOpener() = nullptr;
        Forms::registerForm(QStringLiteral("frmLabSelect"), [] { return new SheetPicker; });

        Consultation::InstallPrescriptionTab();
        Consultation::InstallOrdersTab();
        makeScreen();
        tab = static_cast<Consultation::OrdersTabImpl*>(cf->ordersTab());
        cf->FormatOrderGrids();
        cf->ChkLLxm->setValueQuietly(0);
        cf->txtLLCs->setText(QStringLiteral("1"));
        cf->txtLLCs->setEnabled(false);
        s = cf->vsFcClinicS;
        p = cf->vsFcClinic;
        openVisit();
        session.clearRecords();
    }
    void TearDown() override
    {
        cf.reset();
        Forms::registerForm(QStringLiteral("frmLabSelect"), {});
        SheetPicker::ticked().clear();
        glbPublic::gDeptList.redim(0);
        glbPublic::gClinicalDepts.redim(0);
        glbPublic::gRights.clear();
        glbPublic::gHealthRoomEdition = false;
        glbPublic::gAutoPrintPhysio = false;
        glbPublic::gPhysioRcptClass.clear();
        glbPublic::gLastPrescNo.clear();
        ScreenTest::TearDown();
    }

    void openVisit()
    {
        ScreenTest::openVisit();
        cf->lblNation->setText(QStringLiteral("汉族"));
        cf->txtName->setText(QStringLiteral("张三丰"));
        cf->CobDiagZL->setText(QStringLiteral("腰肌劳损"));
    }

    // The picker's answer: the listed row with this item code (the codes offered are kept);
    // an empty code closes it without a choice.
    void answerPick(const QString& code, QStringList* offered = nullptr)
    {
        session.answerModal([code, offered](QDialog* d) {
            auto* z = qobject_cast<pickers::FrmZlxm*>(d);
            if (!z)
                return int(QDialog::Rejected);
            int chosen = 0;
            for (int r = 1; r < z->vsPham->rows(); ++r) {
                if (offered)
                    *offered << z->vsPham->textMatrix(r, 0);
                if (z->vsPham->textMatrix(r, 0) == code)
                    chosen = r;
            }
            if (chosen == 0)
                return int(QDialog::Rejected);
            z->vsPham->setRow(chosen);
            QTest::keyClick(z->vsPham, Qt::Key_Return);
            return z->result();
        });
    }

    // Opens the editor on a cell, types the text and commits it: true when taken.
    static bool commit(Grid* g, int r, int c, const QString& text)
    {
        g->select(r, c);
        if (!g->editCell())
            return false;
        g->setEditText(text);
        return g->finishEditing();
    }
    // Types an input code into the name cell of entry row r and picks the item.
    bool pick(int r, const QString& typed, const QString& code)
    {
        answerPick(code);
        return commit(s, r, Col::Name, typed);
    }

    // Writes cells of a row (growing the grid), as {column, text}.
    static void put(Grid* g, int r, std::initializer_list<std::pair<int, const char*>> cells)
    {
        if (g->rows() <= r)
            g->setRows(r + 1);
        for (const auto& [c, text] : cells)
            g->setTextMatrix(r, c, QString::fromUtf8(text));
    }
    static QString at(const Grid* g, int r, int c) { return g->textMatrix(r, c); }
    static QStringList column(const Grid* g, int c)
    {
        QStringList out;
        for (int r = 1; r < g->rows(); ++r)
            out << g->textMatrix(r, c);
        return out;
    }

    int orders() const
    {
        return one(QStringLiteral("select count(*) from outpdoctor.dbo.presc_master where visit_no='0'")).toInt();
    }

    Consultation::OrdersTabImpl* tab = nullptr;
    Grid* s = nullptr;
    Grid* p = nullptr;
};

}  // namespace treatmenttest

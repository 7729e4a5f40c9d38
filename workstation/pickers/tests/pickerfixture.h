// A workstation of one picker test: no ODBC configuration (the embedded data folder), a fresh
// data folder with a western pharmacy "XF" (batches of several drugs: every toxicology class,
// Null cells, zero and large stock), a Chinese pharmacy "ZF" holding the hospital's
// preparations, their price rows and makers, the real pickers installed, and the seams answered
// and recorded.
#pragma once
#include "platform/automation/object.h"
#include "platform/automation/variant.h"
#include "platform/data/recordset.h"
#include "platform/desktop/grid.h"
#include "platform/seams/testsession.h"
#include "platform/testing/datafolder.h"
#include "workstation/core/gateway.h"
#include "workstation/core/globals.h"
#include "workstation/core/tests/corefixture.h"
#include "workstation/data/pickers.h"
#include "workstation/data/stockprocedures.h"
#include "workstation/pickers/pickerforms.h"
#include "workstation/pickers/pickerwindow.h"

#include <QApplication>
#include <QTest>
#include <map>
#include <gtest/gtest.h>

// GoogleTest looks for PrintTo in the namespace of the printed type, so this overload stands in
// the global namespace beside QString and not inside pickertest. Failed comparisons then show the
// text in quotes, as UTF-8.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace pickertest {

// A recordset of the stock procedures' columns holding the given rows (texts; a missing
// value is Null), for the cells no stored row can hold ("0.0", "abc", "40000").
inline platform::data::RecordsetPtr stockRows(const std::vector<std::map<QString, QVariant>>& rows)
{
    // This list fixes both the fields and their order. Rows are looked up by these names and never
    // the other way round, so a key spelt differently, even only in case, is dropped without an
    // error and its column becomes Null.
    static const char* names[] = {"pham_code", "item_name", "Pham_Spec", "Pham_Unit", "batch_time", "Package_Spec",
                                  "Package_Unit", "Package_Amount", "packQuantity", "Quantity", "packUsable",
                                  "usable", "packPurchase", "Purchase_price", "packRetail", "Retail_Price",
                                  "pack_spec1", "pack_unit1", "pack_spec2", "pack_unit2", "pack_level", "Batch_No",
                                  "expire_date", "firm_id", "location", "pr_rate", "toxi_property", "pham_form",
                                  "dose_unit", "dose_per_unit", "MediCare_Class", "iNoPresc_Drug",
                                  "MATERIAL_PROPERTY", "pham_name"};
    std::vector<platform::data::FieldInfo> fields;
    // Fields and values are built by walking the same list, so the nth value of a row belongs to
    // the nth field. A second list with its own order would put values under the wrong columns.
    for (const char* n : names)
        fields.push_back({QLatin1String(n)});
    auto rs = platform::data::Recordset::make(fields);
    for (const auto& row : rows) {
        QVariantList values;
        for (const char* n : names) {
            const auto it = row.find(QLatin1String(n));
            // A row giving only Quantity "0.0" becomes one text cell and 33 Nulls. An empty
            // QVariant given under a name is passed on as it is, not turned into the platform's
            // Null.
            values << (it == row.end() ? platform::automation::null() : it->second);
        }
        rs->appendRow(values);
    }
    // Hands the recordset over with its cursor on the first row, so a consumer that reads forward
    // from the current row meets the rows in the order given.
    rs->moveFirst();
    return rs;
}

// A plain batch row of stockRows, to be changed by the test.
inline std::map<QString, QVariant> plainBatch()
{
    // The package figures agree with the unit figures through the 24 units of a package: 48 / 24 =
    // 2 packages, 0.3 * 24 = 7.2 purchase, 0.456 * 24 = 10.944 retail. A test that changes one of
    // a pair must change the other unless the disagreement is its point. The blanks around some
    // values let a test see whether they are trimmed. The map is returned by value, so changes
    // stay in one test.
    return {{"pham_code", " D1 "}, {"item_name", "头孢克洛"}, {"Pham_Spec", "0.25g"}, {"Pham_Unit", "粒"},
            {"batch_time", "2024-02-01"}, {"Package_Spec", "0.25g*24"}, {"Package_Unit", "盒"},
            {"Package_Amount", "24"}, {"packQuantity", "2"}, {"Quantity", "48"}, {"packUsable", "2"},
            {"usable", "48"}, {"packPurchase", "7.2"}, {"Purchase_price", "0.3"}, {"packRetail", "10.944"},
            {"Retail_Price", "0.456"}, {"pack_spec1", "10"}, {"pack_unit1", "板"}, {"pack_spec2", "2"},
            {"pack_unit2", "盒"}, {"pack_level", "2"}, {"Batch_No", "P2"}, {"expire_date", "2026-01-01"},
            {"firm_id", "F1"}, {"location", "L1"}, {"pr_rate", "1"}, {"toxi_property", "抗菌药品"},
            {"pham_form", "胶囊"}, {"dose_unit", " g "}, {"dose_per_unit", " 0.25 "}, {"MediCare_Class", " 甲 "},
            {"iNoPresc_Drug", " 0 "}, {"MATERIAL_PROPERTY", " M1 "}, {"pham_name", "头孢克洛"}};
}

// Chooses the grid's data row `row` (1 first) with the Enter key or a double-click.
inline void chooseRow(pickers::PickerWindow& p, int row, bool byEnter = true)
{
    // The current row is set first because the Enter key carries no position and acts on whatever
    // row is current.
    p.vsPham->setRow(row);
    if (byEnter) {
        QTest::keyClick(p.vsPham, Qt::Key_Return);
    } else {
        // A double-click needs a real point, so the picker must be shown and column 2 visible for
        // the cell to have an area. The event goes to the viewport, since an item view takes its
        // mouse events there and not on its frame.
        const QRect cell = p.vsPham->visualRect(p.vsPham->model()->index(row, 2));
        QTest::mouseDClick(p.vsPham->viewport(), Qt::LeftButton, {}, cell.center());
    }
}

// What a picker shown modally did when Escape was pressed in it: the key sent to the focus
// widget of the active picker (its list's, when onTheList), as a keyboard sends it.
struct EscapeSeen {
    QString shown;  // the picker's name; empty when none showed
    // Both start as true, the opposite of what an Escape test expects, so a handler that never ran
    // cannot look like a picker that closed with nothing chosen.
    bool stillOpen = true, chosen = true;
};
// The returned handler keeps a reference to seen, so seen must live until the modal window has
// been answered. The handler's return value is the dialog's own result, which lets the calling
// code go on as after a real Escape.
inline platform::seams::TestSession::ModalHandler pressEscape(EscapeSeen& seen, bool onTheList)
{
    return [&seen, onTheList](QDialog* d) {
        auto* p = dynamic_cast<pickers::PickerWindow*>(d);
        // EXPECT and a plain return are used because the ASSERT macros return void and do not
        // compile in a lambda that returns int.
        EXPECT_NE(p, nullptr);
        if (!p)
            return 0;
        seen.shown = p->objectName();
        p->activateWindow();
        // Keyboard focus exists only in an active window. Without the wait, focusWidget() could
        // still be null or belong to another window when the key is sent.
        EXPECT_TRUE(QTest::qWaitForWindowActive(p));
        // With the focus on the list the grid sees the key before the window does, which shows
        // whether the grid keeps Escape for itself.
        if (onTheList)
            p->vsPham->setFocus();
        EXPECT_TRUE(QApplication::focusWidget() && p->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // keyClick delivers the key before it returns, so visibility and isOk already show the
        // picker's reaction here.
        seen.stillOpen = p->isVisible();
        seen.chosen = p->isOk;
        return p->result();
    };
}

// Base of the picker tests. SetUp builds a new data folder for each test and fills it through
// run(); a derived fixture calls this SetUp first and then adds its own rows to the same folder,
// and calls this TearDown last. Tests read the result through procedure() or through a picker, and
// what the user would have seen through session.
class PickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before anything that opens a gateway, because the ODBC configuration decides
        // whether a gateway uses a server or the embedded folder.
        coretest::noOdbcConfiguration();
        folder = platform::testing::makeDataFolder(false);
        coretest::clearLoginState();
        outpdata::RegisterStockProcedures();
        Pickers::RegisterForms();
        // These codes match the storage column of the stock rows. The rows added here all stand in
        // XF; ZF gets its first ones from PreparationTest.
        glbPublic::gWestPharmacyCode = QStringLiteral("XF");
        glbPublic::gChinesePharmacyCode = QStringLiteral("ZF");
        // D1 has two specifications and three batches, one of them with zero stock, and the later
        // 0.25g batch is inserted before the earlier one, so insertion order and date order
        // differ. D2, D3 and D4 carry the narcotic, psychotropic and toxic classes, D1 and D5 the
        // antibacterial one. D6 has a name and stock but no row in Pham_Basic_info, so a query
        // that joins the two strictly loses it. D4 has a Null package_spec. Changing a number here
        // changes what the dependent tests must expect.
        run(QStringLiteral("phamstorenew"),
            QStringLiteral(
                "insert into pham_name_dict (pham_code, pham_name, std_indicator, input_code) values "
                "('D1', '头孢克洛', 1, 'TBKL'), ('D2', '吗啡', 1, 'TBMF'), ('D3', '地西泮', 1, 'TBDXP'), "
                "('D4', '雄黄', 1, 'TBXH'), ('D5', '头孢曲松', 1, 'TBQS'), ('D6', '无档药', 1, 'TBWD');"
                "insert into Pham_Basic_info (Pham_Code, Pham_Spec, pham_name, pham_form, dose_per_unit, dose_unit, "
                "toxi_property, MATERIAL_PROPERTY, iNoPresc_Drug, MediCare_Class, pack_spec1, pack_unit1, pack_spec2, "
                "pack_unit2, pack_level) values "
                "('D1', '0.25g', '头孢克洛', '胶囊', 0.25, 'g', '抗菌药品', 'M1', '0', ' 甲 ', 10, '板', 2, '盒', 2), "
                "('D1', '0.5g', '头孢克洛', '胶囊', 0.5, 'g', '抗菌药品', null, '0', '乙', null, null, null, null, "
                "null), "
                "('D2', '10mg', '吗啡', '针剂', 10, 'mg', '麻醉药', null, '1', '乙', null, null, null, null, null), "
                "('D3', '5mg', '地西泮', '片剂', 5, 'mg', '精神药', null, '1', null, null, null, null, null, null), "
                "('D4', '1g', '雄黄', '粉剂', 1, 'g', '毒性药', null, '0', null, null, null, null, null, null), "
                "('D5', '1g', '头孢曲松', '注射针剂', 1, 'g', '抗菌药品', null, '0', '丙', null, null, null, null, "
                "null);"
                "insert into pham_supplier_catalog (supplier_id, supplier) values ('F1', ' 一厂 '), ('F2', '二厂');"
                "insert into pham_stock_table (storage, pham_code, pham_spec, batch_time, pham_unit, package_spec, "
                "package_unit, package_Amount, quantity, usable_quantity, Retail_Price, purchase_price, pr_rate, "
                "Batch_No, Expire_Date, firm_id, location) values "
                "('XF', 'D1', '0.25g', '2024-02-01', '粒', '0.25g*24', '盒', 24, 48, 48, 0.456, 0.3, 1, 'P2', "
                "'2026-01-01', 'F1', 'L1'), "
                "('XF', 'D1', '0.25g', '2024-01-01', '粒', '0.25g*24', '盒', 24, 0, 0, 0.5, 0.3, 1, 'P1', null, "
                "'F1', null), "
                "('XF', 'D1', '0.5g', '2024-01-15', '粒', '0.5g*12', '盒', 12, 120, 120, 2, 1.5, 1, 'P4', null, "
                "'F2', null), "
                "('XF', 'D2', '10mg', '2024-01-01', '支', '10mg*1', '支', 1, 5, 5, 3.5, 3, 1, 'P5', null, null, null), "
                "('XF', 'D3', '5mg', '2024-02-01', '片', '5mg*20', '盒', 20, 40, 40, 0.2, 0.1, 1, 'P7', null, 'F2', "
                "null), "
                "('XF', 'D4', '1g', '2024-01-01', 'g', null, 'g', 1, 10, 10, 0.1, 0.05, 1, 'P8', null, null, null), "
                "('XF', 'D5', '1g', '2024-01-01', '支', '1g*1', '支', 1, 9, 9, 12.35, 10, 1, 'P9', null, null, null), "
                "('XF', 'D6', '1g', '2024-01-01', 'g', '1g', 'g', 1, 10, 10, 1, 1, 1, null, null, null, null);"));
        // Only both specifications of D1 and D2 have a price row; the other drugs have stock
        // alone. For D1 0.25g the list price is 0.5 while batch P2 retails at 0.456, so a test can
        // tell which of the two sources a price came from.
        run(QStringLiteral("hiscomm"),
            QStringLiteral(
                "insert into price_list (item_class, item_code, item_name, item_spec, units, price, performed_by, "
                "fee_type_mask, class_on_inp_rcpt, class_on_outp_rcpt, class_on_reckoning, subj_code, class_on_mr, "
                "stop_date) values "
                "('A', 'D1', '头孢克洛', '0.25g', '粒', 0.5, 'XF', 2, 'I1', 'O1', 'R1', 'S1', 'M1', null), "
                "('A', 'D1', '头孢克洛', '0.5g', '粒', 2, 'XF', 2, 'I1', 'O1', 'R1', 'S1', 'M1', null), "
                "('A', 'D2', '吗啡', '10mg', '支', 3.5, 'XF', 1, 'I2', 'O2', 'R2', 'S2', 'M2', null);"));
    }
    void TearDown() override
    {
        // The registration is kept outside the fixture object and would last into later tests of
        // the same process, so an empty picker is put under each form name.
        for (const char* form : {"frmPhamStock", "frmPhamStockZSD", "FrmZlxm"})
            outpdata::RegisterPicker(QLatin1String(form), {});
        coretest::clearLoginState();
    }

    // Works on the folder made in SetUp, so it can be called only after PickerTest::SetUp has run.
    // The database name selects which database in the folder gets the script.
    void run(const QString& database, const QString& script) { platform::testing::runOn(folder, database, script); }

    // The rows a stock procedure gives, through the embedded road.
    static platform::data::RecordsetPtr procedure(const QString& call)
    {
        // Calls the gateway by method name, as late-bound code does. The cast gives a null pointer
        // when the answer is an object of another kind, so callers check the result before reading
        // rows.
        auto gateway = fennrow_core::NewGateway();
        return std::dynamic_pointer_cast<platform::data::Recordset>(
            platform::automation::toObject(gateway->call(u"ExecuteProcedure", call)));
    }

    QStringList messages() const { return coretest::messageTexts(session); }

    QString folder;
    // Built with the fixture, before SetUp, and destroyed after TearDown, so it covers the whole
    // test including its preparation.
    platform::seams::TestSession session;
};


// The hospital's preparations: three classes (one without a class text), four preparations,
// their compositions, standard names and input codes, and three batches of "ZJ01" in the
// Chinese pharmacy with price rows for two of them.
class PreparationTest : public PickerTest {
protected:
    void SetUp() override
    {
        // The base comes first: it makes the folder that run() writes to and the drugs these rows
        // are added to.
        PickerTest::SetUp();
        // The classes are inserted out of number order. ZJ01 has five components, an odd number,
        // with quantities such as 0.5 and 12.345 that need formatting. ZJ03 carries an apostrophe
        // in its name and input code and Null memo and flag. ZJ04 has no components and only a
        // non-standard name. ZJ02 has stock in XF but none in ZF, so a search limited to the
        // Chinese pharmacy must not find it.
        run(QStringLiteral("phamstorenew"),
            QStringLiteral(
                "insert into Pham_ZJ_Class (Class_NO, Class_Type) values ('2', '膏剂'), ('1', '丸剂'), ('3', '');"
                "insert into Pham_ZJ_Master (Class_Code, Class_Name, Class_Type, Class_Price, Class_Num, "
                "Class_Unit, Class_Memo, YBFlag) values "
                "('ZJ01', '六味丸', '丸剂', 12.5, '1', '付', ' 每日两次，温水送服 ', '1'), "
                "('ZJ02', '枇杷膏', '膏剂', 8, '1', '瓶', '冲服', '0'), "
                "('ZJ03', 'O''Neil散', '丸剂', 3, '2', '包', null, null), "
                "('ZJ04', '无名膏', '膏剂', 1, '1', '瓶', '外用', '0');"
                "insert into Pham_ZJ_Detail (Class_Code, pham_code, pham_name, Price, Quantity, Pham_Unit) values "
                "('ZJ01', 'H1', '熟地黄', 0.5, '10', '克'), ('ZJ01', 'H2', '山茱萸', 0.8, '0.5', '克'), "
                "('ZJ01', 'H3', '山药', 0.2, '12.345', '克'), ('ZJ01', 'H4', '泽泻', 0.3, '3', '克'), "
                "('ZJ01', 'H5', '茯苓', 0.4, '6', '克'), ('ZJ02', 'H6', '枇杷叶', 1, '15', '克'), "
                "('ZJ03', 'H7', '甘草', 0.1, '5', '克');"
                "insert into pham_name_dict (pham_code, pham_name, std_indicator, input_code) values "
                "('ZJ01', '六味丸', 1, 'LWW'), ('ZJ01', '六味地黄丸', 0, 'LWDHW'), ('ZJ02', '枇杷膏', 1, 'PPG'), "
                "('ZJ03', 'O''Neil散', 1, 'O''NS'), ('ZJ04', '无名膏', 0, 'WMG');"
                "insert into Pham_Basic_info (Pham_Code, Pham_Spec, pham_name, pham_form, dose_per_unit, dose_unit, "
                "toxi_property, MATERIAL_PROPERTY, iNoPresc_Drug, MediCare_Class) values "
                "('ZJ01', '9g', '六味丸', '丸剂', 9, 'g', '毒性药', 'M9', '0', '甲');"
                "insert into pham_stock_table (storage, pham_code, pham_spec, batch_time, pham_unit, package_spec, "
                "package_unit, package_Amount, quantity, usable_quantity, Retail_Price, purchase_price, firm_id) "
                "values ('ZF', 'ZJ01', '9g', '2024-01-01', '丸', '9g*10', '盒', 10, 30, 30, 1.25, 1, 'F1'), "
                "('ZF', 'ZJ01', '9g', '2024-02-01', '丸', '9g*10', '盒', 10, 50, 50, 1.25, 1, 'F2'), "
                "('ZF', 'ZJ01', '6g', '2024-03-01', '丸', '6g*12', '盒', 12, 24, 24, 1, 0.8, null), "
                "('XF', 'ZJ02', '1瓶', '2024-01-01', '瓶', '1瓶', '瓶', 1, 5, 5, 8, 6, null);"));
        // One price row serves both 9g batches of ZJ01; the 6g batch has stock but no price row,
        // so a strict join on specification drops it.
        run(QStringLiteral("hiscomm"),
            QStringLiteral(
                "insert into price_list (item_class, item_code, item_name, item_spec, units, price, performed_by, "
                "fee_type_mask, class_on_inp_rcpt, class_on_outp_rcpt, class_on_reckoning, subj_code, class_on_mr, "
                "stop_date) values "
                "('B', 'ZJ01', '六味丸', '9g', '丸', 1.25, 'ZF', 1, 'IB', 'OB', 'RB', 'SB', 'MB', null);"));
        glbPublic::gHospitalName = QStringLiteral("东湖医院");
        glbPublic::gUserName = QStringLiteral("王医生");
        glbPublic::gUserDeptName = QStringLiteral("中医科");
        // The paper settings are millimetres held as text. The sheet tests convert them to twips
        // and take their expected positions from them, for instance 184 mm = 10431 twips.
        glbPublic::gPrescPaperHeight = QStringLiteral("184");
        glbPublic::gPrescPaperTop = QStringLiteral("15");
        glbPublic::gPrescPaperBottom = QStringLiteral("126");
        glbPublic::gPrescPaperLeft = QStringLiteral("0");
        glbPublic::gPrescPaperRight = QStringLiteral("0");
    }
};

}  // namespace pickertest

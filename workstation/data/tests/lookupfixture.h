// A workstation of one look-up test: the writers' fixture with a pharmacy "XF" of batches of
// several drugs (every toxicology class, Null cells, zero stock), their price rows, the stock
// procedures, and small pickers answered through the modal seam.
#pragma once
#include "platform/runtime/conversions.h"
#include "workstation/data/druglookup.h"
#include "workstation/pickers/pickerdialog.h"
#include "workstation/data/stockprocedures.h"
#include "workstation/data/tests/datafixture.h"

#include <QDialog>

namespace lookuptest {

// What the last picker was given: its form, position (pixels), given name/code and rows.
struct Shown {
    // The object name of the picker, which is the name it was registered under in SetUp:
    // frmPhamStock, frmPhamStockZSD or FrmZlxm.
    QString form;
    QPoint pos;
    QString givenCode, givenName;
    // Rows of frmPhamStockZSD carry two parts only, "drugSpec|batch", because FillGrid adds the
    // drug code for frmPhamStock alone.
    QStringList rows;  // "code|drugSpec|batch" of drug rows, "class|code" of item rows
};
// The static inside an inline function is one list for the whole program, so the pickers that
// append to it and the tests that read it see the same entries. It outlives a single test, which
// is why SetUp clears it.
inline std::vector<Shown>& shown()
{
    static std::vector<Shown> s;
    return s;
}

// Stands in for all three picker forms and tells them apart by objectName(). Instead of filling a
// grid it walks AdoRs and appends one Shown per FillGrid call, so a test can check which rows were
// offered and in what order. The recordset is left at its end, and choose() has to rewind it.
class RecordingPicker : public pickers::PickerDialog {
public:
    void FillGrid() override
    {
        // Position, code and name are copied before any choice is made, so they show what the
        // caller handed to the picker and not what choose() writes into the same members later.
        Shown s{objectName(), pos(), PhamCode, PhamName, {}};
        for (; !AdoRs->eof(); AdoRs->moveNext()) {
            if (objectName() == u"FrmZlxm")
                s.rows << AdoRs->text(u"item_class") + u'|' + AdoRs->text(u"item_code");
            else
                s.rows << AdoRs->text(u"Pham_Spec") + u'|' + AdoRs->text(u"batch_time");
        }
        // This form can list several drugs at once, so the rows gathered above are dropped and
        // built again with the code in front. The first loop stopped at the end of the recordset,
        // hence the moveFirst().
        if (objectName() == u"frmPhamStock") {
            s.rows.clear();
            for (AdoRs->moveFirst(); !AdoRs->eof(); AdoRs->moveNext())
                s.rows << AdoRs->text(u"pham_code") + u'|' + AdoRs->text(u"Pham_Spec") + u'|' +
                              AdoRs->text(u"batch_time");
        }
        shown().push_back(s);
    }
};

// Turns a Null cell into an empty QString, so the callers can compare, trim or copy a cell without
// testing for Null first.
inline QString cell(const platform::data::Recordset& rs, QStringView f)
{
    return rs.isNull(f) ? QString() : rs.text(f);
}

// The drug picker's class of a row: frmPhamStock marks antibacterials 4 only for injections.
inline QString pickerClass(const platform::data::Recordset& rs, bool batchPicker)
{
    const QString toxi = cell(rs, u"toxi_property");
    // The exception depends on the dosage form: D1 is an antibacterial capsule (胶囊) and gives "0"
    // here, while D5 is an injection (针剂), contains 针 and goes on to SpecialDrugClass. With
    // batchPicker set the form is not looked at, so D1 is classed by its toxicology text as well.
    if (toxi == u"抗菌药品" && !batchPicker && !cell(rs, u"pham_form").contains(u"针"))
        return QStringLiteral("0");
    return QString::number(outpdata::SpecialDrugClass(toxi));
}

// Chooses data row `row` (0 first) the way the pickers copy it.
inline platform::seams::TestSession::ModalHandler choose(int row)
{
    // The row is captured by value because the handler runs later, when the picker is opened, and
    // choose() has returned by then.
    return [row](QDialog* d) {
        auto* p = dynamic_cast<outpdata::PickerForm*>(d);
        auto& rs = *p->AdoRs;
        // FillGrid has read to the end, so counting must start from the first row again. choose(2)
        // then steps twice and stands on the third row. The row must exist in the recordset.
        rs.moveFirst();
        for (int i = 0; i < row; ++i)
            rs.moveNext();
        namespace rt = platform::runtime;
        // A price row has no batch behind it, so stock is set to 0 and pack and dose amounts to 1
        // instead of being read. Batch time, dose unit, dosage form, material and the two drug
        // class members are not written in this branch.
        if (d->objectName() == u"FrmZlxm") {
            p->PhamCode = cell(rs, u"item_code");
            p->PhamName = cell(rs, u"item_name");
            p->PhamSpec = cell(rs, u"item_spec");
            p->PhamUnit = cell(rs, u"units");
            p->retail = rt::Val(cell(rs, u"price"));
            p->usable = 0;
            p->packSpec = cell(rs, u"package_spec");
            p->PackUnit = cell(rs, u"package_unit");
            p->packAmount = 1;
            p->ItemClass = cell(rs, u"item_class");
            p->Yb = cell(rs, u"MediCare_Class");
            p->PerformedBy = cell(rs, u"performed_by");
            p->FeeType = cell(rs, u"fee_type_mask");
            p->OutpClass = cell(rs, u"class_on_outp_rcpt");
            p->InpClass = cell(rs, u"class_on_inp_rcpt");
            p->SubjClass = cell(rs, u"subj_code");
            p->ReckClass = cell(rs, u"class_on_reckoning");
            p->mrClass = cell(rs, u"class_on_mr");
            p->dosAmount = 1;
        } else {
            // The batch picker chooses among batches of a drug already known, so code and name are
            // not copied from the row and keep what the form already held.
            const bool batch = d->objectName() == u"frmPhamStockZSD";
            if (!batch) {
                p->PhamCode = cell(rs, u"pham_code").trimmed();
                p->PhamName = cell(rs, u"item_name");
            }
            p->PhamSpec = cell(rs, u"Pham_Spec");
            p->PhamUnit = cell(rs, u"Pham_Unit");
            p->retail = rt::Val(cell(rs, u"Retail_Price"));
            p->usable = float(rt::Val(cell(rs, u"usable")));
            p->packSpec = cell(rs, u"Package_Spec");
            p->batchTime = cell(rs, u"batch_time");
            p->PackUnit = cell(rs, u"Package_Unit");
            // The seeded stock covers awkward amounts here: D2 has a Null, which arrives as an
            // empty text, and D5 has 0.
            p->packAmount = rt::CInt(rt::Val(cell(rs, u"Package_Amount")));
            p->dosAmount = rt::Val(cell(rs, u"dose_per_unit"));
            p->dosUnit = cell(rs, u"dose_unit");
            p->Yb = cell(rs, u"MediCare_Class").trimmed();
            // The two forms fill this pair from different sources. For D2, frmPhamStock gives
            // DrugPhamIS the iNoPresc_Drug cell "1" and strDMBZ the class number; frmPhamStockZSD
            // gives DrugPhamIS the class number and strDMBZ the text 麻醉药. Code that reads them has
            // to know which form answered.
            p->DrugPhamIS = batch ? pickerClass(rs, true) : cell(rs, u"iNoPresc_Drug").trimmed();
            p->strDMBZ = batch ? cell(rs, u"toxi_property").trimmed() : pickerClass(rs, false);
            p->PhamForm = cell(rs, u"pham_form").trimmed();
            p->Material = cell(rs, u"MATERIAL_PROPERTY").trimmed();
        }
        // A choice is reported twice, by this flag on the form and by the dialog result;
        // closeWithoutChoice() sets neither the flag nor any other member.
        p->isOk = true;
        return int(QDialog::Accepted);
    };
}

// The doctor closes the picker.
inline platform::seams::TestSession::ModalHandler closeWithoutChoice()
{
    return [](QDialog*) { return int(QDialog::Rejected); };
}

// A line as a caller leaves it between look-ups.
inline OrderItemLine usedLine()
{
    // Each field set here gets a recognisable leftover, so a test can tell whether a look-up
    // overwrote it, emptied it or left it alone.
    OrderItemLine l;
    l.PerformedBy = QStringLiteral("old-dept");
    l.OutpClass = l.InpClass = l.SubjClass = l.ReckClass = l.MrClass = QStringLiteral("old");
    l.FeeType = 7;
    l.Yb = QStringLiteral("old-yb");
    l.YbFound = 9;
    l.FactoryId = QStringLiteral("old-firm");
    l.Reserved1 = 5;
    l.Reserved2 = QStringLiteral("old-r2");
    l.ItemClass = QStringLiteral("old-class");
    l.ToxiProperty = QStringLiteral("old-toxi");
    return l;
}

// Base of the look-up tests. It puts recording pickers in place of the real forms and seeds stock
// and prices; a test then queues choose() or closeWithoutChoice() and checks the line, shown() and
// the message boxes.
class LookupTest : public writertest::WriterTest {
protected:
    void SetUp() override
    {
        WriterTest::SetUp();
        outpdata::RegisterStockProcedures();
        // One factory serves the three names and makes a new picker on each call. TearDown has to
        // list the same names.
        for (const char* form : {"frmPhamStock", "frmPhamStockZSD", "FrmZlxm"})
            outpdata::RegisterPicker(QLatin1String(form), [] { return std::make_unique<RecordingPicker>(); });
        shown().clear();
        glbPublic::gWestPharmacyCode = QStringLiteral("XF");
        glbPublic::gChinesePharmacyCode = QStringLiteral("ZF");
        // The rows are chosen for their edges. D1 has two names, two specs and batches inserted
        // out of date order; D3's earlier batch has no stock; D'6 carries quotes in code, name and
        // spec; D8 has no Pham_Basic_info row. The class ' 甲 ' and the supplier ' 一厂 ' are padded
        // to show trimming. Pharmacy ZF also stocks D1, so a query that ignores the storage
        // returns a row too many.
        run(QStringLiteral("phamstorenew"),
            QStringLiteral(
                "insert into pham_name_dict (pham_code, pham_name, std_indicator, input_code) values "
                "('D1', '头孢克洛', 1, 'TBKL'), ('D1', '希刻劳', 0, 'XKL'), ('D2', '吗啡', 1, 'MF'), "
                "('D3', '地西泮', 1, 'DXP'), ('D4', '雄黄', 1, 'XH'), ('D5', '头孢曲松', 1, 'TBQS'), "
                "('D''6', '奥''布', 1, 'OB''X'), ('D8', '无档药', 1, 'WDY');"
                "insert into Pham_Basic_info (Pham_Code, Pham_Spec, pham_name, pham_form, dose_per_unit, dose_unit, "
                "toxi_property, MATERIAL_PROPERTY, iNoPresc_Drug, MediCare_Class, pack_spec1, pack_unit1, pack_spec2, "
                "pack_unit2, pack_level) values "
                "('D1', '0.25g', '头孢克洛', '胶囊', 0.25, 'g', '抗菌药品', 'M1', '0', ' 甲 ', 10, '板', 2, '盒', 2), "
                "('D1', '0.5g', '头孢克洛', '胶囊', 0.5, 'g', '抗菌药品', null, '0', '甲', null, null, null, null, null), "
                "('D2', '10mg', '吗啡', '针剂', 10, 'mg', '麻醉药', null, '1', '乙', null, null, null, null, null), "
                "('D3', '5mg', '地西泮', '片剂', 5, 'mg', '精神药', null, '1', '乙', null, null, null, null, null), "
                "('D4', '1g', '雄黄', '粉剂', 1, 'g', '毒性药', null, '0', null, null, null, null, null, null), "
                "('D5', '1g', '头孢曲松', '针剂', 1, 'g', '抗菌药品', null, '0', '丙', null, null, null, null, null), "
                "('D''6', 'x''y', '奥''布', '片剂', 1, 'g', null, null, '0', '甲', null, null, null, null, null);"
                "insert into pham_supplier_catalog (supplier_id, supplier) values ('F1', ' 一厂 ');"
                "insert into pham_stock_table (storage, pham_code, pham_spec, batch_time, pham_unit, package_spec, "
                "package_unit, package_Amount, quantity, usable_quantity, Retail_Price, purchase_price, pr_rate, "
                "Batch_No, Expire_Date, firm_id, location) values "
                "('XF', 'D1', '0.25g', '2024-02-01', '粒', '0.25g*24', '盒', 24, 48, 48, 0.456, 0.3, 1, 'P2', "
                "'2026-01-01', 'F1', 'L1'), "
                "('XF', 'D1', '0.25g', '2024-01-01', '粒', '0.25g*24', '盒', 24, 36, 36, 0.004, 0.003, 1, 'P1', "
                "null, 'F1', null), "
                "('XF', 'D1', '0.25g', '2024-03-01', '粒', ' 0.25g*12', '盒', 12, 120, 120, 1, 0.8, 1, 'P3', null, "
                "null, null), "
                "('XF', 'D1', '0.5g', '2024-01-15', '粒', '0.5g*12', '盒', 12, 120, 120, 2, 1.5, 1, 'P4', null, null, "
                "null), "
                "('XF', 'D2', '10mg', '2024-01-01', '支', '10mg*1', '支', null, 5, 5, 3.5, 3, 1, 'P5', null, null, "
                "null), "
                "('XF', 'D3', '5mg', '2024-01-01', '片', '5mg*20', '盒', 20, 0, 0, 0.2, 0.1, 1, 'P6', null, null, "
                "null), "
                "('XF', 'D3', '5mg', '2024-02-01', '片', '5mg*20', '盒', 20, 40, 40, 0.2, 0.1, 1, 'P7', null, null, "
                "null), "
                "('XF', 'D4', '1g', '2024-01-01', 'g', null, 'g', 1, 10, 10, 0.1, 0.05, 1, 'P8', null, null, null), "
                "('XF', 'D5', '1g', '2024-01-01', '支', '1g*1', '支', 0, 9, 9, 12.345, 10, 1, 'P9', null, null, "
                "null), "
                "('XF', 'D''6', 'x''y', '2024-01-01', '片', 'x''y*10', '盒', 10, 10, 10, 1, 1, 1, null, null, null, "
                "null), "
                "('XF', 'D8', '1g', '2024-01-01', 'g', '1g', 'g', 1, 10, 10, 1, 1, 1, null, null, null, null), "
                "('ZF', 'D1', '0.25g', '2024-01-01', '粒', '0.25g*24', '盒', 24, 48, 48, 0.5, 0.3, 1, null, null, "
                "null, null);"));
        // The stop dates cover Null, a far future day (D2), a past day (D4) and 1899-12-30 (D5).
        // D1's 0.25g is listed at 0.5 while its XF batches cost 0.456, 0.004 and 1, so the source
        // of a price can be recognised.
        run(QStringLiteral("hiscomm"),
            QStringLiteral(
                "insert into price_list (item_class, item_code, item_name, item_spec, units, price, performed_by, "
                "fee_type_mask, class_on_inp_rcpt, class_on_outp_rcpt, class_on_reckoning, subj_code, class_on_mr, "
                "stop_date) values "
                "('A', 'D1', '头孢克洛', '0.25g', '粒', 0.5, 'XF', 2, 'I1', 'O1', 'R1', 'S1', 'M1', null), "
                "('A', 'D1', '头孢克洛', '0.5g', '粒', 2, 'XF', 2, 'I1', 'O1', 'R1', 'S1', 'M1', null), "
                "('A', 'D2', '吗啡', '10mg', '支', 3.5, 'XF', 1, 'I2', 'O2', 'R2', 'S2', 'M2', '2999-12-30'), "
                "('A', 'D3', '地西泮', '5mg', '片', 0.2, 'XF', 1, 'I3', 'O3', 'R3', 'S3', 'M3', null), "
                "('A', 'D4', '雄黄', '1g', 'g', 0.1, 'XF', 1, 'I4', 'O4', 'R4', 'S4', 'M4', '2001-01-01'), "
                "('A', 'D5', '头孢曲松', '1g', '支', 12.35, 'XF', 3, 'I5', 'O5', 'R5', 'S5', 'M5', '1899-12-30'), "
                "('A', 'D''6', '奥''布', 'x''y', '片', 1, 'XF', 1, 'I6', 'O6', 'R6', 'S6', 'M6', null), "
                "('A', 'D8', '无档药', '1g', 'g', 1, 'XF', 1, 'I8', 'O8', 'R8', 'S8', 'M8', null);"));
    }
    void TearDown() override
    {
        // Registers an empty factory under each name, so the recording pickers do not stay
        // registered for tests that run later in the same process.
        for (const char* form : {"frmPhamStock", "frmPhamStockZSD", "FrmZlxm"})
            outpdata::RegisterPicker(QLatin1String(form), {});
        WriterTest::TearDown();
    }

    // Critical boxes: the error reports and the unpriced message.
    int criticalBoxes() const
    {
        // Adds each comparison as 0 or 1, so boxes with other icons do not count.
        int n = 0;
        for (const auto& m : session.messages())
            n += m.icon == platform::seams::Icon::Critical;
        return n;
    }
};

}  // namespace lookuptest

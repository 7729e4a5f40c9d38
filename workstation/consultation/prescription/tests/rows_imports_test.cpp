// Imports into the drug grid from drug templates and past prescriptions, on real stock,
// prices and templates; the pickers are doubles that call back in their windows' order.
#include "workstation/consultation/prescription/tests/rows_fixture.h"

using namespace rowstest;

namespace {

class Imports : public RowsTest {
protected:
    void SetUp() override
    {
        RowsTest::SetUp();
        run("outpdoctor",
            "insert into outp_pham_items (lab_sheet_id, lab_item_no, lab_item_code, item_class, item_spec, dosage, "
            "frequency, usage, item_amount, PackSpec) values "
            "(7, 1, 'RD1', 'A', '0.25g', '0.5', 'tid', '口服', '2', ''), "
            "(8, 1, 'RD2', 'A', '10mg', '10', 'bid', '口服', '2', ''), "
            "(8, 2, 'RD2', 'A', '10mg', '20', 'qd', '口服', '2.5', ''), "
            "(9, 1, 'NOPRICE', 'A', '1g', '1', 'qd', '口服', '1', ''), "
            "(9, 2, 'RD9', 'A', '1g', '1', 'qd', '口服', '1', ''), "
            "(9, 3, 'RD1', 'A', '0.25g', '1', 'qd', '口服', '1', '0.25g*20'), "
            "(11, 1, 'RT1', 'C', '次', '', '', '', '1.5', '');"
            "insert into presc_detail (presc_no, presc_sno, item_class, item_code, item_name, item_spec, units, amount, "
            "package_spec, package, dosage, usage, frequency, order_sub_no) values "
            "('P''1', 1, 'A', 'RD1', '阿莫灵', '0.25g', '粒', 30, '10', '0.25g*10', '0.5', '口服', 'tid', 1), "
            "('P''1', 2, 'A', 'RD2', '维生素', '10mg', '片', 30, '4', '', '10', '口服', 'bid', 2), "
            "('P''1', 3, 'A', 'RD9', '无货药', '1g', '支', 2, '1', '', '1', '口服', 'qd', 1), "
            "('P''1', 4, 'A', 'RD1', '阿莫灵', '0.25g', '粒', 30, '0', '', '1', '口服', 'qd', 1), "
            "('H1', 1, 'B', 'RH1', '甘草', '10g', 'g', 4, '1', '', '4', '煎服', 'qd', 1);");
    }

    // A template picker that imports the templates in order the way the window does.
    void pickTemplates(const QStringList& ids)
    {
        Forms::registerForm(QStringLiteral("frmPhamSelect"), [] { return new PhamSelectDouble; });
        session.answerModal([this, ids](QDialog*) {
            for (const QString& id : ids) {
                if (tab->FindSetSamePhamZsd(id))
                    continue;
                cf->TxtCMemo->setText(cf->TxtCMemo->text() + QStringLiteral("说明") + id);
                if (grid().rows() == 1)
                    grid().setRows(2);
                tab->SelectPhamList(QString::number(grid().rows() - 1), id, QStringLiteral("RX"),
                                    QStringLiteral("模板") + id);
            }
            cf->RefreshWin();
            return int(QDialog::Accepted);
        });
    }

    // A past-prescription picker that imports lines the way the window does.
    void pickLines(const QString& prescNo, const QStringList& snos, HisPhamDouble** seen = nullptr)
    {
        Forms::registerForm(QStringLiteral("frmHisPham"), [] { return new HisPhamDouble; });
        session.answerModal([this, prescNo, snos, seen](QDialog* d) {
            if (seen)
                *seen = dynamic_cast<HisPhamDouble*>(d);
            for (const QString& sno : snos) {
                cf->TxtCMemo->setText(QStringLiteral("医嘱") + prescNo);
                if (grid().rows() == 1)
                    grid().setRows(2);
                tab->SelectPhamListFromHis(sno, prescNo, QStringLiteral("RX"), QStringLiteral("历史"));
            }
            cf->RefreshWin();
            return int(QDialog::Accepted);
        });
    }

    int errorReports() const
    {
        int n = 0;
        for (const auto& m : session.messages())
            n += m.icon == platform::seams::Icon::Critical;
        return n;
    }
};

TEST_F(Imports, TemplateEmptyRowRule)
{
    // Into an empty prescription: the picker's empty row is replaced by the first item.
    pickTemplates({"7"});
    tab->CmdPrModel_Click();
    ASSERT_EQ(grid().rows(), 2);
    EXPECT_EQ(cell(1, DrugCol::Name), "阿莫灵");
    EXPECT_EQ(cell(1, DrugCol::Code), "RD1");
    EXPECT_EQ(cell(1, DrugCol::CommonCode), "7");
    EXPECT_EQ(cell(1, DrugCol::CommonName), "模板7");
    EXPECT_EQ(cell(1, DrugCol::Category), "西药");
    EXPECT_EQ(cell(1, DrugCol::Pharmacy), "RX");
    EXPECT_EQ(cell(1, DrugCol::PackPrice), "5") << "10 per package at 0.5";
    EXPECT_EQ(cell(1, DrugCol::Quantity), "2");
    EXPECT_EQ(cell(1, DrugCol::Dose), "0.5");
    EXPECT_EQ(cell(1, DrugCol::OwnDrug), "非自备");
    EXPECT_EQ(cf->TxtCMemo->text(), "说明7");
    EXPECT_TRUE(cf->CmdPreDel->isEnabled() && cf->CmdAddPreRow->isEnabled() && cf->CmdChiPresc->isEnabled());

    // A drug on the last row stays and the items follow it; a present template is skipped.
    pickTemplates({"7", "8"});
    tab->CmdPrModel_Click();
    EXPECT_EQ(names(), QStringList({"阿莫灵", "维生素", "维生素"}));
    EXPECT_EQ(cf->TxtCMemo->text(), "说明7说明8");

    // An unfinished last row without a code is removed.
    grid().setRows(grid().rows() + 1);
    grid().setTextMatrix(grid().rows() - 1, DrugCol::Name, QStringLiteral("半行"));
    tab->SelectPhamList({}, QStringLiteral("7"), QStringLiteral("RX"), QStringLiteral("模板7"));
    EXPECT_EQ(names(), QStringList({"阿莫灵", "维生素", "维生素", "阿莫灵"}));

    // The template id is compared exactly.
    EXPECT_TRUE(tab->FindSetSamePhamZsd(QStringLiteral("8")));
    EXPECT_FALSE(tab->FindSetSamePhamZsd(QStringLiteral(" 8")));
    EXPECT_FALSE(tab->FindSetSamePhamZsd(QStringLiteral("80")));
    grid().setRows(1);
    EXPECT_FALSE(tab->FindSetSamePhamZsd(QString()));
    EXPECT_EQ(errorReports(), 0);
}

TEST_F(Imports, TemplateSkipsPresentAndUnpriced)
{
    grid().setRows(2);
    tab->SelectPhamList({}, QStringLiteral("9"), QStringLiteral("RX"), QStringLiteral("模板9"));
    // The unpriced item is skipped silently; the one without stock is a visible no-stock row
    // without template marks; the batch of the wrong package size opens the batch picker,
    // which is closed, so it has no stock either.
    EXPECT_EQ(names(), QStringList({"无货药(无库存)", "阿莫灵(无库存)"}));
    for (int r : {1, 2}) {
        EXPECT_EQ(cell(r, DrugCol::Group), "●");
        EXPECT_EQ(cell(r, DrugCol::Code), "");
        EXPECT_EQ(cell(r, DrugCol::CommonCode), "");
    }
    EXPECT_EQ(session.modals().size(), 1) << "the batch picker of the package-size item";
    // Such a template is not recognised as present.
    EXPECT_FALSE(tab->FindSetSamePhamZsd(QStringLiteral("9")));

    // An id that is not a whole number reads nothing: reported, the grid unchanged.
    session.clearRecords();
    for (const char* id : {"9 or 1=1", "9.5", ""}) {
        tab->SelectPhamList({}, QString::fromUtf8(id), QStringLiteral("RX"), QStringLiteral("x"));
        EXPECT_EQ(names(), QStringList({"无货药(无库存)", "阿莫灵(无库存)"})) << id;
    }
    EXPECT_EQ(errorReports(), 3);
}

TEST_F(Imports, TemplateRoundingOnFilledRow)
{
    grid().setRows(2);
    tab->SelectPhamList({}, QStringLiteral("8"), QStringLiteral("RX"), QStringLiteral("模板8"));
    ASSERT_EQ(names(), QStringList({"维生素", "维生素"}));
    // Package "10mg*10": each row takes its own item's amount rounded half up.
    EXPECT_EQ(cell(1, DrugCol::Quantity), "2");
    EXPECT_EQ(cell(2, DrugCol::Quantity), "3");
    EXPECT_EQ(cell(2, DrugCol::Group), "●");
    // A package that begins with 0 is left as imported.
    grid().setRows(2);
    grid().setTextMatrix(1, DrugCol::Code, QString());
    tab->SelectPhamList({}, QStringLiteral("7"), QStringLiteral("RX"), QStringLiteral("模板7"));
    EXPECT_EQ(cell(1, DrugCol::PackSpec), "0.25g*10");
    EXPECT_EQ(cell(1, DrugCol::Quantity), "2");
}

TEST_F(Imports, PastLineImport)
{
    openVisit();
    HisPhamDouble* seen = nullptr;
    pickLines(QStringLiteral("P'1"), {"1", "2", "3", "99"}, &seen);
    tab->CmdUseHIs_Click();
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(names(), QStringList({"阿莫灵", "维生素", "无货药(无库存)"}));
    // 30 of 10 per package is 3; 30 of 4 is 7.5.
    EXPECT_EQ(cell(1, DrugCol::Quantity), "3");
    EXPECT_EQ(cell(2, DrugCol::Quantity), "7.5");
    EXPECT_EQ(cell(1, DrugCol::CommonCode), "P'1");
    EXPECT_EQ(cell(1, DrugCol::CommonName), "历史");
    // Only the first line of a western group keeps the mark.
    EXPECT_EQ(cell(1, DrugCol::Group), "●");
    EXPECT_EQ(cell(2, DrugCol::Group), "");
    // The no-stock row carries the class letter in its code.
    EXPECT_EQ(cell(3, DrugCol::Code), "A");
    EXPECT_EQ(cell(3, DrugCol::Group), "●");
    EXPECT_EQ(cf->TxtCMemo->text(), "医嘱P'1");
    EXPECT_EQ(errorReports(), 0);
}

TEST_F(Imports, PastLinePickerInputsAndFailures)
{
    openVisit();
    // The picker gets the patient and the class of the kind; herbal and patent kinds list "B".
    struct Case {
        platform::desktop::OptionButton* kind;
        const char* itemClass;
    };
    for (const Case& c : {Case{cf->opt1, "A"}, Case{cf->opt2, "B"}, Case{cf->opt3, "B"}}) {
        c.kind->setValueQuietly(true);
        HisPhamDouble* seen = nullptr;
        QString patient, itemClass;
        Forms::registerForm(QStringLiteral("frmHisPham"), [] { return new HisPhamDouble; });
        session.answerModal([&](QDialog* d) {
            seen = dynamic_cast<HisPhamDouble*>(d);
            patient = seen->PatID;
            itemClass = seen->ItemClass;
            return 0;
        });
        tab->CmdUseHIs_Click();
        EXPECT_EQ(patient, "P1");
        EXPECT_EQ(itemClass, QString::fromLatin1(c.itemClass));
    }
    // The settings dialog comes first when the pharmacy of the class is not set.
    glbPublic::gChinesePharmacyCode.clear();
    Forms::registerForm(QStringLiteral("frmSet"), [] { return new QDialog; });
    session.clearRecords();
    tab->CmdUseHIs_Click();
    EXPECT_EQ(session.modals().size(), 2);
    Forms::registerForm(QStringLiteral("frmSet"), {});
    glbPublic::gChinesePharmacyCode = QStringLiteral("RZ");

    // A zero package divisor is reported; a missing line adds nothing.
    cf->opt1->setValueQuietly(true);
    grid().setRows(1);
    session.clearRecords();
    tab->SelectPhamListFromHis(QStringLiteral("4"), QStringLiteral("P'1"), QStringLiteral("RX"), QString());
    tab->SelectPhamListFromHis(QStringLiteral("99"), QStringLiteral("P'1"), QStringLiteral("RX"), QString());
    tab->SelectPhamListFromHis(QStringLiteral("1' or '1'='1"), QStringLiteral("P'1"), QStringLiteral("RX"), QString());
    EXPECT_EQ(grid().rows(), 1);
    EXPECT_EQ(errorReports(), 1);
}

TEST_F(Imports, HerbalMultiplier)
{
    cf->opt2->setValueQuietly(true);
    // 4 packages of a stock of 10: the dose count 2 still passes, 3 does not.
    struct Case {
        const char* doses;
        int pickers;
        const char* name;
    };
    for (const Case& c : {Case{"2", 0, "甘草"}, Case{"3", 1, "甘草(无库存)"}}) {
        SCOPED_TRACE(c.doses);
        grid().setRows(2);
        grid().setTextMatrix(1, DrugCol::Code, QString());
        cf->txtJS->setText(QString::fromLatin1(c.doses));
        session.clearRecords();
        tab->SelectPhamListFromHis(QStringLiteral("1"), QStringLiteral("H1"), QStringLiteral("RZ"), QStringLiteral("甘草"));
        EXPECT_EQ(names(), QStringList({QString::fromUtf8(c.name)}));
        EXPECT_EQ(session.modals().size(), c.pickers);
        EXPECT_EQ(cell(1, DrugCol::Group), "●");
    }
    // The total shows the imported packages, not the looked-up amount.
    grid().setRows(2);
    grid().setTextMatrix(1, DrugCol::Code, QString());
    cf->txtJS->setText(QStringLiteral("2"));
    tab->SelectPhamListFromHis(QStringLiteral("1"), QStringLiteral("H1"), QStringLiteral("RZ"), QStringLiteral("甘草"));
    EXPECT_EQ(cell(1, DrugCol::Quantity), "4");
    EXPECT_EQ(cell(1, DrugCol::Category), "中药");
    EXPECT_EQ(cell(1, DrugCol::Pharmacy), "RZ");
    // A dose count that is no number ends the import on its error path.
    session.clearRecords();
    cf->txtJS->setText(QStringLiteral("x"));
    tab->SelectPhamListFromHis(QStringLiteral("1"), QStringLiteral("H1"), QStringLiteral("RZ"), QStringLiteral("甘草"));
    EXPECT_EQ(errorReports(), 1);
}

TEST_F(Imports, EqualRowMerge)
{
    Grid& clinic = *cf->vsFcClinic;
    clinic.setCols(23);
    auto row = [&](int r, const char* qty, const char* dept, const char* tmpl) {
        clinic.setTextMatrix(r, 4, QString::fromLatin1(qty));
        clinic.setTextMatrix(r, 5, QStringLiteral("次"));
        clinic.setTextMatrix(r, 7, QStringLiteral("次"));
        clinic.setTextMatrix(r, 9, QString::fromLatin1(dept));
        clinic.setTextMatrix(r, 12, QStringLiteral("C"));
        clinic.setTextMatrix(r, 18, QStringLiteral("RT1"));
        clinic.setTextMatrix(r, 20, QString::fromLatin1(tmpl));
    };
    struct Case {
        const char* what;
        std::vector<std::tuple<const char*, const char*, const char*>> rows;  // qty, dept, template
        const char* itemClass;
        double amount;
        bool merged;
        const char* changedQty;  // row whose quantity is expected to change, "" for none
        int changedRow;
    };
    const Case cases[] = {
        {"same template and department", {{"1", "D1", "11"}}, "C", 1.5, true, "2.5", 1},
        {"four decimals", {{"1", "D1", "11"}}, "C", 0.00016, true, "1.0002", 1},
        {"another template", {{"1", "D1", "12"}}, "C", 1, false, "", 0},
        {"another department", {{"1", "D2", "11"}}, "C", 1, false, "", 0},
        {"the lowest equal row decides", {{"1", "D1", "11"}, {"1", "D1", "12"}}, "C", 1, false, "", 0},
        {"the lowest of two matching rows", {{"1", "D1", "11"}, {"5", "D1", "11"}}, "C", 1, true, "6", 2},
        {"drugs are never merged", {{"1", "D1", "11"}}, "A", 1, false, "", 0},
        {"an empty grid", {}, "C", 1, false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clinic.setRows(int(c.rows.size()) + 1);
        for (int i = 0; i < int(c.rows.size()); ++i)
            row(i + 1, std::get<0>(c.rows[i]), std::get<1>(c.rows[i]), std::get<2>(c.rows[i]));
        bool merged = !c.merged;
        tab->AddToEqualRow(QString::fromLatin1(c.itemClass), QStringLiteral("RT1"), QStringLiteral("换药"),
                           QStringLiteral("次"), QStringLiteral("次"), c.amount, QStringLiteral("D1"),
                           QStringLiteral("11"), merged);
        EXPECT_EQ(merged, c.merged);
        if (c.changedRow > 0) {
            EXPECT_EQ(clinic.textMatrix(c.changedRow, 4), QString::fromLatin1(c.changedQty));
        }
        for (int i = 0; i < int(c.rows.size()); ++i) {
            if (i + 1 != c.changedRow) {
                EXPECT_EQ(clinic.textMatrix(i + 1, 4), QString::fromLatin1(std::get<0>(c.rows[i])));
            }
        }
    }
    // A template's priced item lands on its equal row and adds no drug row.
    clinic.setRows(2);
    row(1, "1", "RX", "11");
    grid().setRows(2);
    tab->SelectPhamList({}, QStringLiteral("11"), QStringLiteral("RX"), QStringLiteral("处置"));
    EXPECT_EQ(clinic.textMatrix(1, 4), "2.5");
    EXPECT_EQ(grid().rows(), 1) << "only the picker's empty row was there, and it went";
}

TEST_F(Imports, DrugsNeverMerged)
{
    grid().setRows(2);
    tab->SelectPhamList({}, QStringLiteral("7"), QStringLiteral("RX"), QStringLiteral("模板7"));
    tab->SelectPhamList({}, QStringLiteral("7"), QStringLiteral("RX"), QStringLiteral("模板7"));
    tab->SelectPhamListFromHis(QStringLiteral("1"), QStringLiteral("P'1"), QStringLiteral("RX"), QStringLiteral("x"));
    EXPECT_EQ(names(), QStringList({"阿莫灵", "阿莫灵", "阿莫灵"}));
}

}  // namespace

namespace {

TEST_F(Imports, KindChangeDuringImport)
{
    // A western prescription holds a drug; a herbal line switches the kind, which asks first.
    auto westernRow = [&] {
        grid().setRows(1);
        grid().setRows(2);
        grid().setTextMatrix(1, DrugCol::Code, QStringLiteral("RD1"));
        grid().setTextMatrix(1, DrugCol::Name, QStringLiteral("阿莫灵"));
        grid().setTextMatrix(1, DrugCol::Category, QStringLiteral("西药"));
        cf->opt1->setValueQuietly(true);
    };
    auto codes = [&] {
        QStringList out;
        for (int r = 1; r < grid().rows(); ++r)
            out << cell(r, DrugCol::Code);
        return out;
    };
    // Yes empties the prescription and the row being filled: the line ends on the error path,
    // its row left without a code (dropped by the next import or the save), nothing written
    // on another row.
    westernRow();
    session.answerMessage(platform::seams::vbYes);
    tab->SelectPhamListFromHis(QStringLiteral("1"), QStringLiteral("H1"), QStringLiteral("RZ"), QStringLiteral("甘草"));
    ASSERT_EQ(session.messages().size(), 2);
    EXPECT_EQ(session.messages()[0].text, "确认要开中药处方么，点【是】将清除当前内容！");
    EXPECT_EQ(session.messages()[1].icon, platform::seams::Icon::Critical);
    EXPECT_EQ(codes(), QStringList({"", ""}));
    EXPECT_EQ(cell(1, DrugCol::Name), "");
    EXPECT_EQ(cell(2, DrugCol::Pharmacy), "") << "the fill stopped";
    // No keeps the western kind; the herbal row stays beside the western one.
    westernRow();
    session.clearRecords();
    session.answerMessage(platform::seams::vbNo);
    tab->SelectPhamListFromHis(QStringLiteral("1"), QStringLiteral("H1"), QStringLiteral("RZ"), QStringLiteral("甘草"));
    EXPECT_EQ(names(), QStringList({"阿莫灵", "甘草"}));
    EXPECT_TRUE(cf->opt1->value());
    EXPECT_EQ(cell(2, DrugCol::Category), "中药");
    EXPECT_EQ(session.messages().size(), 1);
}

}  // namespace

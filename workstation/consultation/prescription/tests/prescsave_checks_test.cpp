// The checks of the save road: totals and the dose count, the row checks and group numbers,
// the whole-order check of both grids, prescribing rights, stock and the agent dialog.
#include "prescsave_fixture.h"

#include "workstation/consultation/prescription/frmmzjs.h"

#include <QApplication>

using namespace presctest;
using platform::seams::Icon;

namespace {

using PrescChecks = PrescScreen;

// A message reduced to text and title, so that both can be compared in one step.
struct Shown {
    QString text, title;
    bool operator==(const Shown&) const = default;
};
// GoogleTest finds this overload by argument lookup and prints a failed comparison as readable
// text instead of raw bytes.
void PrintTo(const Shown& s, std::ostream* os) { *os << s.text.toStdString() << " / " << s.title.toStdString(); }

}  // namespace

// The total is the sum of the row amounts times the dose count, while a row's own amount stays
// that of one dose.
TEST_F(PrescChecks, TotalsAndDoseCount)
{
    // doses is typed into the box and box is what it must show afterwards; amounts are the row
    // amounts and total is the label, which always has two decimals in these cases.
    struct Case {
        const char* what;
        const char* doses;
        std::vector<std::pair<const char*, const char*>> priceAndQuantity;  // a null price: a row without code
        const char* box;
        std::vector<const char*> amounts;
        const char* total;
    };
    // Three doses: (1.5 + 2.25) x 3 = 11.25. From 2.9剂 the count 2 is taken, so 10 gives 20.00.
    // Halves go to the even cent: 0.125 becomes 0.12 and 0.375 becomes 0.38. This holds for the
    // decimal value: 2.675 becomes 2.68 although its double lies just below the half. 123456.79
    // has more digits than single precision can hold.
    const Case cases[] = {
        {"empty box: one dose", "", {{"1.5", "1"}, {"2.25", "1"}}, "1", {"1.5", "2.25"}, "3.75"},
        {"zero: one dose", "0", {{"1.5", "1"}}, "1", {"1.5"}, "1.50"},
        {"three doses", "3", {{"1.5", "1"}, {"2.25", "1"}}, "3", {"1.5", "2.25"}, "11.25"},
        {"integer part of the leading number", "2.9剂", {{"10", "1"}}, "2.9剂", {"10"}, "20.00"},
        {"a row without code adds nothing", "1", {{"12.5", "1"}, {nullptr, nullptr}}, "1", {"12.5", "0"}, "12.50"},
        {"halves to even", "1", {{"0.125", "1"}, {"0.375", "1"}}, "1", {"0.12", "0.38"}, "0.50"},
        {"binary halves", "1", {{"2.675", "1"}, {"1.005", "1"}}, "1", {"2.68", "1"}, "3.68"},
        {"exact cents above 100 000", "1", {{"123456.78", "1"}, {"0.01", "1"}}, "1", {"123456.78", "0.01"},
         "123456.79"},
        {"empty grid", "1", {}, "1", {}, "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One row is the caption row alone, which drops the drugs of the previous case.
        grid->setRows(1);
        for (const auto& [price, quantity] : c.priceAndQuantity) {
            if (!price) {
                grid->setRows(grid->rows() + 1);
                continue;
            }
            Drug d = amoxicillin();
            d.packPrice = QString::fromUtf8(price);
            d.quantity = QString::fromUtf8(quantity);
            add(d);
        }
        cf->txtJS->setText(QString::fromUtf8(c.doses));
        tab->UpdatePrescriptionTotal();
        // An empty or zero box is rewritten to 1, but text with a usable leading number, such as
        // 2.9剂, stays as typed.
        EXPECT_EQ(cf->txtJS->text(), QString::fromUtf8(c.box));
        for (int i = 0; i < int(c.amounts.size()); ++i) {
            EXPECT_EQ(at(i + 1, C::Amount), QString::fromUtf8(c.amounts[i])) << i + 1;
            // The expected count comes from the first character typed: 2.9剂 gives 2, and an empty
            // box gives 0, raised to 1. This works for the one-digit counts used here; a case with
            // ten or more doses needs another expression. The count is also expected in the row
            // without code.
            EXPECT_EQ(at(i + 1, C::DoseCount), QString::number(qMax(1, int(QString::fromUtf8(c.doses).left(1).toInt()))));
        }
        EXPECT_EQ(cf->lblTotal->text(), QString::fromUtf8(c.total));
    }
    EXPECT_TRUE(session.messages().isEmpty());
}

// CheckDrugRows validates and numbers in one pass from the top, so a refusal leaves the rows above
// it already numbered.
TEST_F(PrescChecks, RowChecksAndGroups)
{
    // Two groups: rows 1-3 (mark on row 1 only) and row 4; a row without code is skipped.
    for (int i = 0; i < 4; ++i) {
        // An empty group mark makes a row continue the group of the row above. Rows 2 and 3 lose
        // their mark and so join row 1, while row 4 keeps its own.
        Drug d = i == 1 ? ibuprofen() : amoxicillin();
        if (i == 1 || i == 2)
            d.group.clear();
        if (i == 2)
            d.batch = QStringLiteral("20240202");
        add(d);
    }
    // The x marks show that a row without a drug is left untouched: its four number cells must
    // still hold them afterwards.
    grid->setRows(6);  // row 5 holds no drug
    for (int c : {int(C::GroupNo), int(C::GroupNo2), int(C::SubNo), int(C::GroupPos)})
        grid->setTextMatrix(5, c, QStringLiteral("x"));
    bool ok = false;
    tab->CheckDrugRows(ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(session.messages().isEmpty());
    // The columns are GroupNo, GroupNo2, SubNo and GroupPos. The position counts 1, 2, 3 within
    // the first group and starts again at 1 in row 4, where the group becomes 2.
    const char* expected[][4] = {{"1", "1", "1", "1"}, {"1", "1", "2", "2"}, {"1", "1", "3", "3"}, {"2", "2", "1", "1"},
                                 {"x", "x", "x", "x"}};
    for (int r = 1; r <= 5; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ((QStringList{at(r, C::GroupNo), at(r, C::GroupNo2), at(r, C::SubNo), at(r, C::GroupPos)}),
                  (QStringList{expected[r - 1][0], expected[r - 1][1], expected[r - 1][2], expected[r - 1][3]}));
    }

    struct Case {
        const char* what;
        std::function<void(PrescChecks*)> arrange;
        const char* message;
    };
    // Clearing the mark puts the second drug into the first one's group, where usage, frequency
    // and days have to agree. The change is applied last so that it is the one thing wrong.
    auto second = [](PrescChecks* t, const std::function<void(Drug&)>& change) {
        t->add(amoxicillin());
        Drug d = ibuprofen();
        d.group.clear();
        change(d);
        t->add(d);
    };
    // The order of the checks shows in the texts: days of 三 also differ from row 1, yet the
    // message is the one for a value not filled in, so the number check comes before the group
    // comparison.
    const Case refusals[] = {
        {"days not numeric", [&](PrescChecks* t) { second(t, [](Drug& d) { d.days = QStringLiteral("三"); }); },
         "第2行上数量未填，或者最小剂量没有填写，或者天数没有填写 ，或者项目没有单价！"},
        {"package amount 0", [&](PrescChecks* t) { second(t, [](Drug& d) { d.packAmount = QStringLiteral("0"); }); },
         "第2行药品包装数量为0,药品信息有误，请纠正后再开药！"},
        {"minimum dose 0", [&](PrescChecks* t) { second(t, [](Drug& d) { d.minDose = QStringLiteral("0"); }); },
         "第2行药品最小包装为0,药品信息有误，请纠正后再开药！"},
        {"usage differs", [&](PrescChecks* t) { second(t, [](Drug& d) { d.usage = QStringLiteral("静滴"); }); },
         "第2行用法不一致！更正后输入！"},
        {"frequency differs", [&](PrescChecks* t) { second(t, [](Drug& d) { d.frequency = QStringLiteral("bid"); }); },
         "第2行频次不一致！更正后输入！"},
        {"days differ", [&](PrescChecks* t) { second(t, [](Drug& d) { d.days = QStringLiteral("5"); }); },
         "第2行天数不一致！更正后输入！"},
        {"a continuation row under an empty row is compared with it",
         [](PrescChecks* t) {
             // The row above the ibuprofen is empty, and the comparison is made with that empty
             // row and not with the amoxicillin further up, so usage already differs.
             t->add(amoxicillin());
             t->grid->setRows(3);
             Drug d = ibuprofen();
             d.group.clear();
             t->add(d);
         },
         "第3行用法不一致！更正后输入！"},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.what);
        grid->setRows(1);
        session.clearRecords();
        c.arrange(this);
        // The marked row is the one to be refused: row 2 when the grid has three rows, row 3 when
        // the empty row makes it four. The text does not start a new group, since the comparison
        // with the row above still takes place.
        grid->setTextMatrix(2 + (grid->rows() > 3), C::GroupNo, QStringLiteral("old"));
        // Starts as true, so that false can come from this call alone.
        ok = true;
        tab->CheckDrugRows(ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(session.messages()[0].title, platform::seams::applicationTitle());
        // the refused row keeps its number; the rows before it are numbered
        EXPECT_EQ(at(grid->rows() - 1, C::GroupNo), u"old");
        // The first row was accepted and numbered before the refusal, and the check does not undo
        // that.
        EXPECT_EQ(at(1, C::GroupNo2), u"1");
    }

    // An empty package amount is not refused here.
    grid->setRows(1);
    session.clearRecords();
    Drug d = amoxicillin();
    // CheckRightsAndStock does refuse an empty package amount, so dropping this leniency would
    // change which check speaks first.
    d.packAmount.clear();
    add(d);
    tab->CheckDrugRows(ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(session.messages().isEmpty());
}

// CheckOrder first asks for an open visit, then checks the rows, and compares them with each other
// for mixed kinds and duplicates.
TEST_F(PrescChecks, CheckOrderRefusals)
{
    struct Case {
        const char* what;
        std::function<void(PrescChecks*)> arrange;
        Shown shown;  // empty: passes
    };
    // Faults in a row are shown under 提示, while a runtime error carries the application's title.
    const QString tip = QStringLiteral("提示"), none = platform::seams::applicationTitle();
    // The inner lambda keeps its own copy of change, because it runs long after this call has
    // returned and a reference would then be dangling.
    auto with = [](const std::function<void(Drug&)>& change) {
        return [change](PrescChecks* t) {
            Drug d = amoxicillin();
            change(d);
            t->add(d);
        };
    };
    // 1e-50 is a positive number but lies below the smallest single-precision value, about
    // 1.4e-45, so it counts as 0. 1e999 fits no double and ends in the error text Overflow instead
    // of a row message.
    const Case cases[] = {
        {"only a row without code passes", [](PrescChecks* t) { t->grid->setRows(2); }, {}},
        {"category missing", with([](Drug& d) { d.category = QStringLiteral("成药"); }),
         {"项目【阿莫西林胶囊】分类错误！请修改或重新输入", tip}},
        {"price zero", with([](Drug& d) { d.retail = QStringLiteral("0"); }),
         {"项目【阿莫西林胶囊】有输入错项！请修改或重新输入", tip}},
        {"negative quantity counts as zero", with([](Drug& d) { d.quantity = QStringLiteral("-2"); }),
         {"项目【阿莫西林胶囊】有输入错项！请修改或重新输入", tip}},
        {"quantity below single precision's zero", with([](Drug& d) { d.quantity = QStringLiteral("1e-50"); }),
         {"项目【阿莫西林胶囊】有输入错项！请修改或重新输入", tip}},
        {"amount zero", with([](Drug& d) { d.packPrice = QStringLiteral("0"); }),
         {"项目【阿莫西林胶囊】合计为零）!!", tip}},
        {"western and herbal mixed",
         [](PrescChecks* t) {
             t->add(amoxicillin());
             t->add(astragalus());
         },
         {"中西药不能在同一张处方!!", tip}},
        {"a later row without code is compared too",
         [](PrescChecks* t) {
             t->add(amoxicillin());
             // A row without code passes when it stands alone, as in the first case, but below a
             // western row it is reported as a mixture.
             t->grid->setRows(3);
         },
         {"中西药不能在同一张处方!!", tip}},
        {"same western drug in the same group",
         [](PrescChecks* t) {
             t->add(amoxicillin());
             t->add(amoxicillin());
         },
         {"计价项目中有重项!!", tip}},
        {"same western drug in another group passes",
         [](PrescChecks* t) {
             t->add(amoxicillin());
             Drug d = amoxicillin();
             t->add(d);
             // For western drugs the group belongs to the identity of a row, so the same drug in
             // group 2 is no duplicate.
             t->grid->setTextMatrix(2, C::GroupNo, QStringLiteral("2"));
         },
         {}},
        {"same herbal drug in any group",
         [](PrescChecks* t) {
             t->add(astragalus());
             t->add(astragalus());
             // For herbal drugs the group does not count: the same code is a duplicate even with
             // another group number.
             t->grid->setTextMatrix(2, C::GroupNo, QStringLiteral("2"));
         },
         {"计价项目中有重项!!", tip}},
        {"codes compare exactly",
         [](PrescChecks* t) {
             t->add(astragalus());
             Drug d = astragalus();
             // The lower-case code counts as another code, so the comparison must stay
             // case-sensitive.
             d.code = QStringLiteral("z0001");
             t->add(d);
         },
         {}},
        {"a runtime error shows its description", with([](Drug& d) { d.retail = QStringLiteral("1e999"); }),
         {"Overflow", none}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid->setRows(1);
        c.arrange(this);
        session.clearRecords();
        bool ok = false;
        tab->CheckOrder(true, ok);
        QList<Shown> shown;
        for (const auto& m : session.messages())
            shown << Shown{m.text, m.title};
        if (c.shown.text.isEmpty()) {
            EXPECT_TRUE(ok);
            EXPECT_TRUE(shown.isEmpty());
        } else {
            EXPECT_FALSE(ok);
            ASSERT_FALSE(shown.isEmpty());
            // Just the last message is compared, so a case may show others before it. The
            // treatment test below compares the complete list.
            EXPECT_EQ(shown.last(), c.shown);
        }
    }

    // No visit open: refused first, whatever the grid holds.
    grid->setRows(1);
    add(amoxicillin());
    // The grid holds a good drug, so the refusal can come from the missing visit number alone.
    cf->state().mRegistNo.clear();
    session.clearRecords();
    bool ok = true;
    tab->CheckOrder(true, ok);
    EXPECT_FALSE(ok);
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ((Shown{session.messages()[0].text, session.messages()[0].title}), (Shown{"请选择病人!", "错误"}));
    EXPECT_EQ(session.messages()[0].icon, Icon::Critical);
}

// With false as its first argument CheckOrder looks at two grids: the entries, for their
// department, and the priced items, for code, amount and duplicates.
TEST_F(PrescChecks, CheckOrderOfTreatmentGrids)
{
    frmCF::Grid* entries = cf->vsFcClinicS;
    frmCF::Grid* prices = cf->vsFcClinic;
    for (frmCF::Grid* g : {entries, prices}) {
        // The cells set below reach up to column 20, so both grids get their columns before any
        // row is written.
        g->setCols(23);
        g->setFixedRows(1);
        g->setRows(1);
    }
    auto priceRow = [&](const char* name, const char* code, const char* dept) {
        // The row count before growing is the index of the new row, since rows are numbered from
        // 0.
        const int r = prices->rows();
        prices->setRows(r + 1);
        // Column 3 is the name, 4 the count, 6 the price, 9 the department, 10 the amount and 18
        // the code. The cases spoil these cells one at a time.
        const std::pair<int, const char*> cells[] = {{1, "1"}, {2, "1"}, {3, name}, {4, "1"}, {5, "/"}, {6, "20"},
                                                      {7, "次"}, {9, dept}, {10, "20"}, {12, "C"}, {18, code}, {20, ""}};
        for (const auto& [c, t] : cells)
            prices->setTextMatrix(r, c, QString::fromUtf8(t));
    };
    struct Case {
        const char* what;
        std::function<void()> arrange;
        Shown shown;
    };
    const QString tip = QStringLiteral("提示"), none = platform::seams::applicationTitle();
    const Case cases[] = {
        {"passes", [&] { priceRow("血常规", "Z100", "12"); }, {}},
        {"entry row without department",
         [&] {
             entries->setRows(3);
             entries->setTextMatrix(1, 9, QStringLiteral("12"));
             // A single blank counts as no department. The message gives the grid row, 2, since
             // the first entry is complete.
             entries->setTextMatrix(2, 9, QStringLiteral(" "));
         },
         {"第【2】行执行科室没有录入!", none}},
        {"price row without code",
         [&] { priceRow("血常规", "", "12"); },
         {"项目【血常规】有输入错项！请修改或重新输入", tip}},
        {"amount zero",
         [&] {
             priceRow("血常规", "Z100", "12");
             prices->setTextMatrix(1, 10, QStringLiteral("0"));
         },
         {"项目【血常规】合计为零）!!", tip}},
        {"duplicate item names it without brackets",
         [&] {
             priceRow("血常规", "Z100", "12");
             priceRow("血常规", "Z100", "12");
         },
         {"计价项目中有重项!!血常规", tip}},
        {"another department is another item",
         [&] {
             priceRow("血常规", "Z100", "12");
             // Code and department together identify an item, so the same test in department 13
             // may stand beside the one in 12.
             priceRow("血常规", "Z100", "13");
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both grids are emptied, because an entry row left without a department would refuse the
        // following cases too.
        entries->setRows(1);
        prices->setRows(1);
        c.arrange();
        session.clearRecords();
        bool ok = false;
        tab->CheckOrder(false, ok);
        EXPECT_EQ(ok, c.shown.text.isEmpty());
        QList<Shown> shown;
        for (const auto& m : session.messages())
            shown << Shown{m.text, m.title};
        EXPECT_EQ(shown, c.shown.text.isEmpty() ? QList<Shown>{} : QList<Shown>{c.shown});
    }
}

// CheckRightsAndStock reports through stop: true ends the save. Allowed narcotics also open the
// agent dialog, and stop stays false if that is confirmed.
TEST_F(PrescChecks, RightsAndStock)
{
    struct Case {
        const char* what;
        const char* rights;
        std::function<void(PrescChecks*)> arrange;
        const char* doses;
        QStringList messages;
        bool stop;
        // True means that the case must open the agent dialog exactly once; otherwise no dialog
        // may appear.
        bool dialog = false;
    };
    // Phone, address and the patient's identity number are the least the dialog accepts without an
    // agent, as AgentDialogValidation shows.
    auto agent = [](QDialog* d) {
        auto* m = static_cast<FrmMzJs*>(d);
        m->txtPhone->setText(QStringLiteral("139"));
        m->txtBrzz->setText(QStringLiteral("城关"));
        m->TxtHzIdno->setText(QStringLiteral("110"));
        m->cmdOK->click();
        return d->result();
    };
    // The drug is captured by value and the lambda is mutable, so the quantity is set on the
    // lambda's own copy.
    auto drug = [](Drug d, const char* quantity) {
        return [d, quantity](PrescChecks* t) mutable {
            d.quantity = QString::fromUtf8(quantity);
            t->add(d);
        };
    };
    // Herbal stock is compared with quantity times doses: 4 x 3 = 12 exceeds 11 and is refused, 3
    // x 3 = 9 passes.
    Drug herbal = astragalus();
    herbal.usable = QStringLiteral("11");
    // Western stock is compared in packages: 2390 units at 24 a package are 99.5833333333333,
    // fewer than the 100 asked for. The message shows this unrounded figure.
    Drug amoxicillin2390 = amoxicillin();
    amoxicillin2390.usable = QStringLiteral("2390");
    Drug noPackage = morphine();
    noPackage.packAmount.clear();
    // M covers narcotics in either letter case but not psychotropics, and J does not cover
    // narcotics. 100 units at 10 a package make 10 packages, so 11 are refused and 10 pass. The
    // refused narcotic opens no dialog, so a shortage is reported without asking for the agent
    // first.
    const Case cases[] = {
        {"J only and a narcotic", "J", drug(morphine(), "1"), "1",
         {"药品【吗啡注射液】是麻醉药品,您没有开麻醉药品的权限。"}, true},
        {"M only and a psychotropic", "M", drug(diazepam(), "1"), "1",
         {"药品【地西泮片】是精神药品,您没有开精神药品的权限。"}, true},
        {"lower-case m allows the narcotic", "m", drug(morphine(), "1"), "1", {}, false, true},
        {"100 units, 10 a package, 11 packages", "MJ", drug(morphine(), "11"), "1",
         {"【吗啡注射液】库存药品数量不足!可用库存【10】"}, true},
        {"10 packages pass", "MJ", drug(morphine(), "10"), "1", {}, false, true},
        {"the available packages as a decimal", "", drug(amoxicillin2390, "100"), "1",
         {"【阿莫西林胶囊】库存药品数量不足!可用库存【99.5833333333333】"}, true},
        {"herbal, 4 a dose, 3 doses, 11 available", "", drug(herbal, "4"), "3",
         {"【黄芪】库存药品数量不足!可用库存【11】"}, true},
        {"herbal, 3 a dose, 3 doses, 11 available", "", drug(herbal, "3"), "3", {}, false},
        {"a package amount that is no number", "MJ", drug(noPackage, "1"), "1",
         {"第1行药品包装数量为0,药品信息有误，请纠正后再开药！"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid->setRows(1);
        c.arrange(this);
        glbPublic::gRights = QString::fromUtf8(c.rights);
        cf->txtJS->setText(QString::fromUtf8(c.doses));
        session.clearRecords();
        if (c.dialog)
            session.answerModal(agent);
        // The flag starts as the opposite of what is expected, so a check that does not write it
        // fails the case.
        bool stop = !c.stop;
        tab->CheckRightsAndStock(stop);
        EXPECT_EQ(stop, c.stop);
        EXPECT_EQ(messages(), c.messages);
        EXPECT_EQ(session.modals().size(), c.dialog ? 1 : 0);
    }
    // A toxicology look-up that fails stops the check: a narcotic never passes as ordinary.
    grid->setRows(1);
    add(morphine());
    glbPublic::gRights.clear();
    // Without the table the drug cannot be classed as narcotic or ordinary, and the check has to
    // stop instead of guessing.
    run(QStringLiteral("phamstorenew"), QStringLiteral("drop table Pham_Basic_info"));
    session.clearRecords();
    bool stopped = false;
    tab->CheckRightsAndStock(stopped);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(session.messages().size(), 1);  // the failure, reported
    EXPECT_EQ(session.modals().size(), 0);
    // The table is put back with the morphine row, because the save below must recognise it as a
    // narcotic again.
    run(QStringLiteral("phamstorenew"),
        QStringLiteral("create table Pham_Basic_info (Pham_Code varchar(20), Pham_Spec varchar(40), toxi_property "
                       "varchar(20)); insert into Pham_Basic_info values ('Y0101', '10mg*10支', '麻醉药');"));

    // A save stopped by a missing right writes nothing.
    grid->setRows(1);
    add(morphine());
    glbPublic::gRights = QStringLiteral("J");
    session.clearRecords();
    // The same check reached through the button: the refusal must come before anything is written,
    // so the prescription count stays 0.
    cf->cmdTrans->click();
    EXPECT_EQ(messages(), QStringList{"药品【吗啡注射液】是麻醉药品,您没有开麻醉药品的权限。"});
    EXPECT_EQ(prescriptions(), 0);
}

TEST_F(PrescChecks, AgentDialog)
{
    // Prefilled from the panel, the home phone winning; two narcotic rows open it twice in
    // one run, the second time with what was typed the first time.
    cf->lblPhone->setText(QStringLiteral("unit-1"));
    // The blanks around the phone and the identity number must be gone when the dialog shows them.
    cf->LblTelphone->setText(QStringLiteral(" home-2 "));
    cf->LblIdno->setText(QStringLiteral(" 110101 "));
    cf->lblAddress->setText(QStringLiteral("城关"));
    add(morphine());
    add(diazepam());
    // Collects seven values from the first dialog and the agent's name from the second, in the
    // order they are compared below.
    QStringList seen;
    // Answers are queued and used one per dialog in this order, so there must be one for each
    // narcotic row.
    session.answerModal([&](QDialog* d) {
        auto* m = static_cast<FrmMzJs*>(d);
        EXPECT_EQ(m->windowTitle(), u"毒麻精神药品病人信息");
        seen << m->txtPhone->text() << m->lblRegistNo->text() << m->lblName->text() << m->lblSex->text()
             << m->TxtHzIdno->text() << m->txtBrzz->text() << m->PatID;
        // The apostrophe would end an SQL text early if it were not escaped. It has to come back
        // unchanged from the table, the panel and the second dialog.
        m->txtDbrxm->setText(QStringLiteral("李'代"));
        m->TxtDbIdno->setText(QStringLiteral("220"));
        m->cmdOK->click();
        return d->result();
    });
    session.answerModal([&](QDialog* d) {
        auto* m = static_cast<FrmMzJs*>(d);
        seen << m->txtDbrxm->text();
        m->cmdOK->click();
        return d->result();
    });
    bool stop = true;
    tab->CheckRightsAndStock(stop);
    EXPECT_FALSE(stop);
    EXPECT_TRUE(session.messages().isEmpty());
    EXPECT_EQ(seen, (QStringList{"home-2", "R1", "张三丰", "男", "110101", "城关", "P1", "李'代"}));
    // Two confirmed dialogs still leave one row for the visit, holding the last entries.
    EXPECT_EQ(rows(QStringLiteral("select Phone, address, Hzid_no, Dbid_no, dbr_name from outpdoctor.dbo.DoctorManagePat")),
              (std::vector<QStringList>{{"home-2", "城关", "110101", "220", "李'代"}}));
    // Confirmed entries go back to the panel: the phone label now shows the number used, and the
    // agent's name and identity number are kept in the tags of two other fields.
    EXPECT_EQ(cf->lblPhone->text(), u"home-2");
    EXPECT_EQ(Consultation::Tag(cf->txtName), u"李'代");
    EXPECT_EQ(Consultation::Tag(cf->LblIdno), u"220");

    // Exit stops the save after every row was visited: the dialog opens for both rows.
    session.clearRecords();
    // Two answers are queued although the first Exit already decides the result, because the check
    // still visits the second narcotic row.
    session.answerModal([](QDialog* d) {
        static_cast<FrmMzJs*>(d)->CmdExit->click();
        return d->result();
    });
    session.answerModal([](QDialog* d) {
        static_cast<FrmMzJs*>(d)->CmdExit->click();
        return d->result();
    });
    tab->CheckRightsAndStock(stop);
    EXPECT_TRUE(stop);
    EXPECT_EQ(session.modals().size(), 2);

    // An ordinary drug on a narcotic prescription type opens it too; a visit this doctor
    // has not accepted cannot store the entries, and says so.
    grid->setRows(1);
    add(amoxicillin());
    // Made editable so that a type can be typed in that the list does not hold.
    cf->CobPrescType->setEditable(true);
    cf->CobPrescType->setEditText(QStringLiteral("精一处方"));
    // Removing the row stands for a visit this doctor has not accepted, so the confirmed dialog
    // has nowhere to store its entries.
    run(QStringLiteral("outpdoctor"), QStringLiteral("delete from DoctorManagePat"));
    session.clearRecords();
    session.answerModal([](QDialog* d) {
        static_cast<FrmMzJs*>(d)->cmdOK->click();
        return d->result();
    });
    tab->CheckRightsAndStock(stop);
    // No row of this run stored its entries, so the failed store stops the save.
    EXPECT_TRUE(stop);
    ASSERT_EQ(session.modals().size(), 1);
    EXPECT_EQ(messages(), QStringList{"病人信息没有保存：本医生没有接诊此病人，请先接诊！"});

    // The dialog's answer holds for the run: entries stored for the first narcotic row, a
    // later row whose store fails does not take that back, and the save goes on.
    grid->setRows(1);
    add(morphine());
    add(diazepam());
    // The type is cleared so that the dialogs below are opened by the drugs themselves.
    cf->CobPrescType->setEditText(QString());
    // The accepted visit is put back, so the first dialog of this run can store its entries.
    run(QStringLiteral("outpdoctor"),
        QStringLiteral("insert into DoctorManagePat (regist_no, patient_id, order_doctor) values ('R1', 'P1', '张三')"));
    session.clearRecords();
    session.answerModal([](QDialog* d) {
        static_cast<FrmMzJs*>(d)->cmdOK->click();
        return d->result();
    });
    // The row is deleted while the second dialog is open, before OK, so the first store succeeds
    // and the second fails within one run.
    session.answerModal([this](QDialog* d) {
        run(QStringLiteral("outpdoctor"), QStringLiteral("delete from DoctorManagePat"));
        static_cast<FrmMzJs*>(d)->cmdOK->click();
        return d->result();
    });
    tab->CheckRightsAndStock(stop);
    EXPECT_EQ(session.modals().size(), 2);
    EXPECT_EQ(messages(), QStringList{"病人信息没有保存：本医生没有接诊此病人，请先接诊！"});
    // One success earlier in the run is enough: the failure is reported, but stop stays false.
    EXPECT_FALSE(stop);
}

TEST_F(PrescChecks, AgentDialogValidation)
{
    struct Case {
        const char *phone, *address, *patientId, *agentName, *agentId;
        QStringList messages;
        const char* focus;
    };
    // Phone and address are required, and either the patient's identity number or an agent's name
    // with number. An agent entered by half is refused even when the patient's number is there.
    // All checks run and report in turn, and the focus ends on the field of the last message: the
    // fourth case shows two texts and stops at TxtDbIdno.
    const Case cases[] = {
        {"1", "a", "", "代办", "9", {}, nullptr},
        {"1", "a", "x", "", "", {}, nullptr},
        {"", "", "", "", "",
         {"请输入电话号码!", "请输入病人住址!", "请输入病人身份证号码或者代办人姓名及代办人身份证号码!"},
         "TxtHzIdno"},
        {"1", "a", "", "代办", "",
         {"请输入病人身份证号码或者代办人姓名及代办人身份证号码!", "请输入代办人身份证号码!"}, "TxtDbIdno"},
        {"1", "a", "x", "", "9", {"请输入代办人姓名!"}, "txtDbrxm"},
        {" ", "a", "x", "", "", {"请输入电话号码!"}, "txtPhone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.messages.join('|').toStdString());
        FrmMzJs d;
        d.show();
        d.txtPhone->setText(QString::fromUtf8(c.phone));
        d.txtBrzz->setText(QString::fromUtf8(c.address));
        d.TxtHzIdno->setText(QString::fromUtf8(c.patientId));
        d.txtDbrxm->setText(QString::fromUtf8(c.agentName));
        d.TxtDbIdno->setText(QString::fromUtf8(c.agentId));
        session.clearRecords();
        // Preset to the wrong answer, so that ValidateEntries has to set it in both directions.
        bool ok = !c.messages.isEmpty();
        d.ValidateEntries(ok);
        EXPECT_EQ(ok, c.messages.isEmpty());
        EXPECT_EQ(messages(), c.messages);
        if (c.focus) {
            // Qt's focusWidget gives the child that last asked for the focus, even when the dialog
            // is not the active window.
            EXPECT_EQ(d.focusWidget() ? d.focusWidget()->objectName() : QString(), QString::fromLatin1(c.focus));
        }
    }
    // The captions of the dialog.
    FrmMzJs d;
    // In Qt the ampersand makes the next letter the button's Alt shortcut, so it is part of the
    // text compared.
    EXPECT_EQ(d.cmdOK->text(), u"确定(&Y)");
    EXPECT_EQ(d.CmdExit->text(), u"退出(&E)");
    // Labels without text are passed over, which leaves the captions. Their order is part of the
    // comparison, so adding or moving a caption changes this list.
    QStringList labels;
    for (QLabel* l : d.findChildren<QLabel*>())
        if (!l->text().isEmpty())
            labels << l->text();
    EXPECT_EQ(labels, (QStringList{"病人姓名:", "性别:", "电    话:", "病人住址:", "患者身份证号:", "代办人姓名:", "代办人身份证:"}));
}

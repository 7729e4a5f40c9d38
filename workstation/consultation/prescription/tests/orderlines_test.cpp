// The order-line build of the prescription tab: the 37 fields of drug and treatment lines
// as the real writer stores them, the kind letter, refused rows and number fields.
#include "workstation/consultation/prescription/tests/orderlines_fixture.h"

#include "platform/seams/testsession.h"

using namespace orderlinestest;
namespace rt = platform::runtime;

namespace {

// Drug and treatment builds share this one text whatever cell is at fault, so the tests below can
// tell that a build was refused but not which cell caused it.
const QString kBadRow = QStringLiteral("名细项中有错！");

// The presc_detail row of a saved line, its 37 columns after presc_no in field order.
QStringList storedLine(const QString& prescNo, int sno)
{
    // The order of this list is a contract: position f of the result is compared with F::Field(f).
    // Presc_sno is 0 and tymdm is 36, so a column moved or dropped here shifts the comparisons
    // after it.
    const auto r = writertest::rows(
        QStringLiteral("select Presc_sno, item_class, rcpt_class, rcpt_on_inp_class, class_on_reckoning, item_code, "
                       "item_name, item_spec, batch_no, package_spec, package_unit, repetition, performed_by, amount, "
                       "price, units, order_dept, order_doctor, costs, charges, perform_stat, presctype, subj_code, "
                       "package, Frequency, Dosage, Usage, order_no, order_sub_no, FREQ_DETAIL, daynum, "
                       "PROVIDED_INDICATOR, perform_nurse, Skin_result, perform_result, tym, tymdm "
                       "from outpdoctor.dbo.presc_detail where presc_no='") +
        prescNo + QStringLiteral("' and presc_sno=") + QString::number(sno));
    // No matching row gives an empty list. The size check in expectStoredAsBuilt then fails with
    // the line number before any field is indexed.
    return r.empty() ? QStringList() : r.front();
}

// The numbers are positions in the select list of storedLine: 0 Presc_sno, 11 repetition, 13
// amount, 14 price, 18 costs, 19 charges, 21 presctype, 27 order_no, 28 order_sub_no, 30 daynum
// and 31 PROVIDED_INDICATOR. The remaining positions, such as 9 package_spec and 20 perform_stat,
// are compared as text even when they hold digits.
bool isNumberField(int f)
{
    for (int n : {0, 11, 13, 14, 18, 19, 21, 27, 28, 30, 31})
        if (f == n)
            return true;
    return false;
}

class Lines : public OrderLinesTest {
protected:
    // The tests start from kind 1 and one dose. Both are set after makeScreen because they act on
    // the screen it creates.
    void SetUp() override
    {
        OrderLinesTest::SetUp();
        glbPublic::gDefaultPrescType.Name = QStringLiteral("普通处方");
        makeScreen();
        setKind(1);
        setDoseCount(QStringLiteral("1"));
    }

    // Saves the last build with the real writer; its number.
    QString save()
    {
        // The lines are whatever the last BuildOrderDetail left in the state, so a build must come
        // before this call, and a second build before it replaces the first.
        writertest::Save s;
        s.regist = QStringLiteral("R001");
        s.patient = QStringLiteral("P001");
        s.lines = cf().state().mOrderDetail;
        QString no;
        // EXPECT is needed here because a GoogleTest ASSERT cannot be used in a function that
        // returns a value. After a failed save the messages shown become the failure text.
        EXPECT_TRUE(s.presc(no)) << messageTexts(session).join(u'|').toStdString();
        return no;
    }

    // Every field of every line reached presc_detail as built: texts exactly, numbers as values.
    void expectStoredAsBuilt(const QString& no)
    {
        for (int l = 0; l < lines(); ++l) {
            const QStringList stored = storedLine(no, l + 1);
            // A failing ASSERT leaves this helper only, and the calling test goes on. That matters
            // if code is added after the call that relies on the stored lines.
            ASSERT_EQ(stored.size(), OrderDetailArray::FieldCount) << "line " << l;
            for (int f = 0; f < OrderDetailArray::FieldCount; ++f) {
                SCOPED_TRACE("line " + std::to_string(l) + " field " + std::to_string(f));
                // Number columns may come back in another spelling than the built text, so 3 and
                // 3.00 count as equal. Text columns must match character for character.
                if (isNumberField(f))
                    EXPECT_DOUBLE_EQ(rt::Val(stored[f]), rt::Val(field(F::Field(f), l)));
                else
                    EXPECT_EQ(stored[f], field(F::Field(f), l));
            }
        }
    }

    // Expects a refused drug build with exactly one critical message. The records are cleared at
    // the end so that the next call can count from zero again.
    void expectRefused()
    {
        EXPECT_FALSE(tab().BuildOrderDetail(true));
        ASSERT_EQ(session.messages().size(), 1);
        EXPECT_EQ(session.messages()[0].text, kBadRow);
        EXPECT_EQ(session.messages()[0].icon, platform::seams::Icon::Critical);
        session.clearRecords();
    }
};

}  // namespace

TEST_F(Lines, DrugAndTreatmentLineFields)
{
    // The middle row is the patient's own drug. It sits between a western and a herbal row, so its
    // indicator can be checked against neighbours that are provided.
    Cells own = westernRow(2);
    own[C::OwnDrug] = QStringLiteral("自备药");
    Cells herbal = herbalRow(3);
    setKind(3);  // patent: each row's category decides
    // Three doses must show up in repetition as 3 while costs and charges stay those of one dose,
    // 25 and 1.2.
    setDoseCount(QStringLiteral("3"));
    setDrugRows({westernRow(1), own, herbal});
    ASSERT_TRUE(tab().BuildOrderDetail(true));
    EXPECT_TRUE(session.messages().isEmpty());
    ASSERT_EQ(lines(), 3);

    // One expectation per field for two lines. The drug part reads the columns as western and
    // herbal; the treatment part below reuses them for its first and second line.
    struct Expect {
        F::Field field;
        const char* western;
        const char* herbal;
    };
    // The western amount is the quantity times the package amount, 2 x 24 = 48.
    // NumberFieldsCanonical varies both factors: 1.5 x 24 = 36 and 2 x 10 = 20.
    const Expect fields[] = {
        {F::Presc_sno, "1", "3"}, {F::item_class, "A", "B"}, {F::rcpt_class, "西药费", "西药费"},
        {F::rcpt_on_inp_class, "西药费住", "西药费住"}, {F::class_on_reckoning, "西药核", "西药核"},
        {F::item_code, "Y0001", "Z0001"}, {F::item_name, "阿莫西林胶囊", "黄芪"}, {F::item_spec, "0.25g*24粒", "克"},
        {F::batch_no, "20240101", "20240101"}, {F::package_spec, "24", "1"}, {F::package_unit, "盒", "克"},
        {F::repetition, "3", "3"}, {F::performed_by, "0201", "0202"}, {F::amount, "48", "10"},
        {F::price, "0.5208", "0.12"}, {F::units, "g", "克"}, {F::order_dept, "0101", "0101"},
        {F::order_doctor, "zhangs", "zhangs"}, {F::costs, "25", "1.2"}, {F::charges, "25", "1.2"},
        {F::perform_stat, "0", "0"}, {F::presctype, "1", "1"}, {F::subj_code, "药品", "药品"},
        {F::package, "0.25g*24粒", "克"}, {F::Frequency, "一日三次", "一日一次"}, {F::Dosage, "0.5", "1"},
        {F::Usage, "口服", "口服"}, {F::order_no, "1", "3"}, {F::order_sub_no, "1", "1"}, {F::FREQ_DETAIL, "饭后", "饭后"},
        {F::daynum, "3", "3"}, {F::PROVIDED_INDICATOR, "1", "1"}, {F::perform_nurse, "护士甲", "护士甲"},
        {F::Skin_result, "-", "-"}, {F::perform_result, "阴性", "阴性"}, {F::tym, "阿莫西林", "黄芪"}, {F::tymdm, "T01", ""},
    };
    for (const Expect& e : fields) {
        SCOPED_TRACE("field " + std::to_string(e.field));
        EXPECT_EQ(field(e.field, 0), QString::fromUtf8(e.western));
        EXPECT_EQ(field(e.field, 2), QString::fromUtf8(e.herbal));
    }
    // The patient's own drug: the whole number 0, and the grid's flag column says so.
    EXPECT_EQ(field(F::PROVIDED_INDICATOR, 1), "0");
    EXPECT_EQ(field(F::PROVIDED_INDICATOR, 0), "1");
    EXPECT_EQ(cf().vsFc->textMatrix(1, C::OwnFlag), "1");
    EXPECT_EQ(cf().vsFc->textMatrix(2, C::OwnFlag), "0");
    EXPECT_EQ(cf().vsFc->textMatrix(3, C::OwnFlag), "1");
    // The drug lines have to be saved here, because the treatment builds below replace them in the
    // state.
    expectStoredAsBuilt(save());

    // Treatment lines; physiotherapy takes the count, and column 10 already carries it.
    auto* g = cf().vsFcClinic;
    // One caption row and two data rows, which give two lines.
    g->setRows(3);
    // Physiotherapy: 3 treatments of 20.00 are already 20.00 in column 10, not 60.
    const char* const treatment[] = {"", "1", "1", "针灸", "1", "次", "20", "次", "针灸科", "0104", "20.00", "每日",
                                     "E", "治疗费", "治疗费住", "治疗", "治疗核", "病案", "T100", "针灸", "TY1"};
    for (int r = 1; r <= 2; ++r)
        for (int c = 0; c < 21; ++c)
            g->setTextMatrix(r, c, QString::fromUtf8(treatment[c]));
    // Column 1 is the one cell in which the two rows differ; the rest of the item is repeated.
    g->setTextMatrix(2, 1, QStringLiteral("2"));
    // The count box holds 3 in both cases. Unticked it is ignored and repetition is 1; ticked it
    // becomes 3. Costs and charges stay 20 either way.
    struct Physio {
        int ticked;
        const char* count;
        const char* repetition;
    } physio[] = {{0, "3", "1"}, {1, "3", "3"}};
    for (const Physio& p : physio) {
        SCOPED_TRACE(p.ticked);
        cf().ChkLLxm->setValueQuietly(p.ticked);
        cf().txtLLCs->setText(QString::fromUtf8(p.count));
        ASSERT_TRUE(tab().BuildOrderDetail(false));
        ASSERT_EQ(lines(), 2);
        const Expect item[] = {
            {F::Presc_sno, "1", "2"}, {F::item_class, "E", "E"}, {F::rcpt_class, "治疗费", ""},
            {F::rcpt_on_inp_class, "治疗费住", ""}, {F::class_on_reckoning, "治疗核", ""}, {F::item_code, "T100", ""},
            {F::item_name, "针灸", ""}, {F::item_spec, "次", ""}, {F::batch_no, "", ""}, {F::package_spec, "1", ""},
            {F::package_unit, "次", ""}, {F::repetition, p.repetition, ""}, {F::performed_by, "0104", ""},
            {F::amount, "1", ""}, {F::price, "20", ""}, {F::units, "次", ""}, {F::order_dept, "0101", ""},
            {F::order_doctor, "zhangs", ""}, {F::costs, "20", ""}, {F::charges, "20", ""}, {F::perform_stat, "0", ""},
            {F::presctype, "0", ""}, {F::subj_code, "治疗", ""}, {F::package, "", ""}, {F::Frequency, "", ""},
            {F::Dosage, "", ""}, {F::Usage, "", ""}, {F::order_no, "1", "2"}, {F::order_sub_no, "1", ""},
            {F::FREQ_DETAIL, "每日", ""}, {F::daynum, "1", ""}, {F::PROVIDED_INDICATOR, "1", ""},
            {F::perform_nurse, "", ""}, {F::Skin_result, "", ""}, {F::perform_result, "", ""}, {F::tym, "针灸", ""},
            {F::tymdm, "TY1", ""},
        };
        for (const Expect& e : item) {
            SCOPED_TRACE("field " + std::to_string(e.field));
            EXPECT_EQ(field(e.field, 0), QString::fromUtf8(e.western));
            // An empty second value means "not checked" here, unlike in the drug table above,
            // where an empty text is itself the expected value.
            if (*e.herbal) {
                EXPECT_EQ(field(e.field, 1), QString::fromUtf8(e.herbal));
            }
        }
    }
    EXPECT_TRUE(session.messages().isEmpty());
    // This saves the last pass of the loop, the ticked one with repetition 3.
    expectStoredAsBuilt(save());
}

// Under kind 3 the row's category picks the letter, and a row without a category takes the letter
// of the row before it. Kinds 1 and 2 fix the letter at A and B whatever the categories say.
TEST_F(Lines, KindLetterCarriesOver)
{
    auto withCategory = [](Cells c, const char* category) {
        c[C::Category] = QString::fromUtf8(category);
        return c;
    };
    // Traced for the first case: 中药 gives B, the empty row after it repeats B, 西药 switches to A
    // and the next empty row repeats A. In the second case the first row has nothing before it to
    // repeat, so the whole build is refused.
    struct Case {
        int kind;
        std::vector<const char*> categories;
        QStringList letters;  // empty: the build is refused
    } cases[] = {
        {3, {"中药", "", "西药", "", "其他"}, {"B", "B", "A", "A", "A"}},
        {3, {"", "西药"}, {}},
        {1, {"中药", ""}, {"A", "A"}},
        {2, {"西药", "西药"}, {"B", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::vector<Cells> rows;
        // The size is read before the row is added, so the rows are numbered 1, 2, 3 and so on.
        for (const char* category : c.categories)
            rows.push_back(withCategory(westernRow(int(rows.size()) + 1), category));
        setKind(c.kind);
        setDrugRows(rows);
        if (c.letters.isEmpty()) {
            expectRefused();
            continue;
        }
        ASSERT_TRUE(tab().BuildOrderDetail(true));
        QStringList letters, pharmacies;
        for (int l = 0; l < lines(); ++l) {
            letters << field(F::item_class, l);
            pharmacies << field(F::performed_by, l);
        }
        EXPECT_EQ(letters, c.letters);
        // All rows are built from the western row, so the pharmacy has to follow the letter and
        // not the drug: A goes to 0201 and B to 0202.
        for (int l = 0; l < lines(); ++l)
            EXPECT_EQ(pharmacies[l], c.letters[l] == u"A" ? "0201" : "0202");
    }
    // A new build starts without a letter.
    setKind(3);
    // This build ends with the letter A. If that letter outlived the build, the next one, whose
    // single row has no category, would pass as A instead of being refused.
    setDrugRows({withCategory(westernRow(), "西药")});
    ASSERT_TRUE(tab().BuildOrderDetail(true));
    setDrugRows({withCategory(westernRow(), "")});
    expectRefused();
}

// One bad cell refuses the whole build. The first row is good in each drug case, so the refusal
// has to come from the second row or from the type box.
TEST_F(Lines, BuildRefusesBadRows)
{
    // Number cells must be plain decimals. A parser that takes the leading number would read 1,5
    // as 1 and 2x as 2 and store a wrong order; the build must refuse such text, and statement
    // text with it.
    struct Case {
        const char* what;
        int col;  // -1: the dose-count box, -2: the prescription-type box
        const char* text;
    } cases[] = {
        {"unit price 0", C::Retail, "0"},
        {"quantity 0", C::Quantity, "0.00"},
        {"no code", C::Code, ""},
        {"no name", C::Name, ""},
        {"empty quantity", C::Quantity, ""},
        {"thousands separator", C::Quantity, "1,5"},
        {"hexadecimal price", C::Retail, "&H10"},
        {"trailing letter", C::Amount, "2x"},
        {"exponent", C::Days, "1e999"},
        {"statement text", C::GroupNo, "1);drop table presc_detail;--"},
        {"empty position", C::SubNo, ""},
        {"no package amount", C::PackAmount, ""},
        {"huge amount", C::Amount, "1234567890123456789"},
        {"unknown type", -2, "无此类别"},
    };
    // A Qt combo box that is not editable accepts only text it has an item for, so the unknown
    // type has to be in the list before a case can select it.
    cf().CobPrescType->addItem(QStringLiteral("无此类别"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Cells second = westernRow(2);
        // Dose count and type are put back on each pass, so that a case fails through its own
        // fault and not through one left by an earlier case.
        setDoseCount(QStringLiteral("1"));
        cf().CobPrescType->setCurrentText(QStringLiteral("普通处方"));
        if (c.col == -1)
            setDoseCount(QString::fromUtf8(c.text));
        else if (c.col == -2)
            cf().CobPrescType->setCurrentText(QString::fromUtf8(c.text));
        else
            second[c.col] = QString::fromUtf8(c.text);
        setDrugRows({westernRow(1), second});
        expectRefused();
        // The lines before the failing row stay (and are not used).
        if (c.col >= 0) {
            EXPECT_EQ(field(F::item_code, 0), "Y0001");
        }
    }
    // A trailing row without a drug, as the grid keys leave one.
    cf().CobPrescType->setCurrentText(QStringLiteral("普通处方"));
    // The build refuses a row without a drug, whereas CheckDrugRows on the save road skips such a
    // row.
    setDrugRows({westernRow(1), {{C::Dose, QStringLiteral("1")}}});
    expectRefused();

    // Treatment rows: a price or amount of 0, no code, a typed count that is no number.
    auto* g = cf().vsFcClinic;
    // Column 6 is the unit price, 4 the amount, 18 the code and 10 the line total. A count that is
    // no number is refused already in the build here, while the dose box of the drug lines is
    // passed on to the writer unchecked.
    struct Item {
        int col;
        const char* text;
        int ticked;
    } items[] = {{6, "0", 0}, {4, "", 0}, {18, "", 0}, {10, "1,5", 0}, {-1, "3;drop", 1}};
    for (const Item& it : items) {
        SCOPED_TRACE(it.col);
        // The valid row is written again on each pass, so a cell spoiled by the last case does not
        // carry over.
        g->setRows(2);
        const char* const row[] = {"", "1", "1", "针灸", "1", "次", "20", "次", "", "0104", "20", "",
                                   "E", "", "", "", "", "", "T100", "", ""};
        for (int c = 0; c < 21; ++c)
            g->setTextMatrix(1, c, QString::fromUtf8(row[c]));
        cf().ChkLLxm->setValueQuietly(it.ticked);
        cf().txtLLCs->setText(it.col == -1 ? QString::fromUtf8(it.text) : QStringLiteral("1"));
        if (it.col >= 0)
            g->setTextMatrix(1, it.col, QString::fromUtf8(it.text));
        EXPECT_FALSE(tab().BuildOrderDetail(false));
        EXPECT_EQ(messageTexts(session), QStringList{kBadRow});
        session.clearRecords();
    }

    // A grid of the caption row only: false, silently, the last lines kept.
    setDrugRows({westernRow(1)});
    // A good build first, so that there is a line which the two empty builds below could lose.
    ASSERT_TRUE(tab().BuildOrderDetail(true));
    cf().vsFc->setRows(1);
    g->setRows(1);
    // An empty grid gives false without a message, so a caller has to look at the return value.
    // The state still holds the old line, which must not be taken for the result of this build.
    EXPECT_FALSE(tab().BuildOrderDetail(true));
    EXPECT_FALSE(tab().BuildOrderDetail(false));
    EXPECT_TRUE(session.messages().isEmpty());
    EXPECT_EQ(lines(), 1);
    EXPECT_EQ(field(F::item_code, 0), "Y0001");
}

// Number fields are rewritten to one plain form: no leading or trailing zeros, no sign on 3 or 0,
// no bare point. The dose box is the exception and is just trimmed.
TEST_F(Lines, NumberFieldsCanonical)
{
    // The amounts are products: 1.5 x 24 = 36, 2 x 10 = 20 and 0.1 x 24 = 2.4. The last one guards
    // against binary residue, since in double precision that product is 2.4000000000000004.
    struct Case {
        int col;  // -1: the dose-count box
        const char* text;
        F::Field field;
        const char* expected;
    } cases[] = {
        {C::Retail, "007.50", F::price, "7.5"},
        {C::Retail, ".5", F::price, "0.5"},
        {C::Retail, " 0.5208 ", F::price, "0.5208"},
        {C::Amount, "25.00", F::costs, "25"},
        {C::Amount, "25.00", F::charges, "25"},
        {C::Days, "+3", F::daynum, "3"},
        {C::GroupNo, "-0", F::order_no, "0"},
        {C::SubNo, "2.", F::order_sub_no, "2"},
        {C::Quantity, "1.5", F::amount, "36"},
        {C::PackAmount, "10", F::amount, "20"},
        {C::Quantity, "0.1", F::amount, "2.4"},
        // the dose box as shown, trimmed: the writer checks it is a number
        {-1, "2.5", F::repetition, "2.5"},
        {-1, " 4 ", F::repetition, "4"},
        {-1, "0", F::repetition, "0"},
        {-1, "abc", F::repetition, "abc"},
        {-1, "3剂", F::repetition, "3剂"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " -> field " + std::to_string(c.field));
        Cells row = westernRow();
        setDoseCount(QStringLiteral("1"));
        if (c.col == -1)
            setDoseCount(QString::fromUtf8(c.text));
        else
            row[c.col] = QString::fromUtf8(c.text);
        setDrugRows({row});
        // The build must succeed even for a dose box of abc, as that text is judged later by the
        // writer.
        ASSERT_TRUE(tab().BuildOrderDetail(true)) << messageTexts(session).join(u'|').toStdString();
        EXPECT_EQ(field(c.field), QString::fromUtf8(c.expected));
    }
    // Total 1.5 packages of 10 units; every number field is plain decimal text the writer takes.
    setDoseCount(QStringLiteral("1"));
    Cells row = westernRow();
    row[C::Quantity] = QStringLiteral("1.5");
    row[C::PackAmount] = QStringLiteral("10");
    setDrugRows({row});
    ASSERT_TRUE(tab().BuildOrderDetail(true));
    // 1.5 packages of 10 units give 15, without a decimal part, and the stored column below must
    // read the same.
    EXPECT_EQ(field(F::amount), "15");
    writertest::Save s;
    s.lines = cf().state().mOrderDetail;
    QString no;
    ASSERT_TRUE(s.presc(no));
    EXPECT_EQ(writertest::one(QStringLiteral("select amount from outpdoctor.dbo.presc_detail where presc_no='") + no +
                              u'\''),
              "15");
}

// The dose box goes to the writer as shown (trimmed); the writer's number check refuses what
// is not a number, and a number is what its stock check multiplies by; the whole-number
// column keeps the whole part, as the server converts it.
TEST_F(Lines, TheDoseBoxReachesTheWriterAsShown)
{
    // With 2.5 in the box the built field says 2.5 and the stored column 2. An empty box stays
    // empty up to the writer, which refuses it; the build does not put a 1 in its place.
    const struct {
        const char* box;
        const char* stored;  // nullptr: the writer refuses
    } cases[] = {{" 2.5 ", "2"}, {"3", "3"}, {"3剂", nullptr}, {"1e999", nullptr}, {"", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        // The refused cases leave a message behind, and the count of exactly one below would fail
        // on the next refusal without this.
        session.clearRecords();
        setDoseCount(QString::fromUtf8(c.box));
        setDrugRows({westernRow(1)});
        ASSERT_TRUE(tab().BuildOrderDetail(true));
        EXPECT_EQ(field(F::repetition), QString::fromUtf8(c.box).trimmed());
        writertest::Save s;
        s.lines = cf().state().mOrderDetail;
        QString no;
        if (!c.stored) {
            EXPECT_FALSE(s.presc(no));
            ASSERT_EQ(session.messages().size(), 1);
            // The message names the line and the column. Just its beginning is compared, so the
            // rest of the text may vary.
            EXPECT_TRUE(session.messages()[0].text.startsWith(u"明细第1行 repetition 不是数字"))
                << session.messages()[0].text.toStdString();
            continue;
        }
        ASSERT_TRUE(s.presc(no)) << messageTexts(session).join(u'|').toStdString();
        EXPECT_EQ(writertest::one(QStringLiteral("select repetition from outpdoctor.dbo.presc_detail where presc_no='") +
                                  no + u'\''),
                  QString::fromUtf8(c.stored));
    }
}

TEST_F(Lines, EmergencyPharmacyAndSafetyBody)
{
    // The pharmacy named in the box; herbal lines keep the Chinese pharmacy.
    glbPublic::gEmergencyMode = QStringLiteral("1");
    // The list is filled anew so that index 1 is known to be 西药房.
    cf().CobYJ->clear();
    cf().CobYJ->addItems({QStringLiteral("检验科"), QStringLiteral("西药房")});
    cf().CobYJ->setCurrentIndex(1);
    setKind(3);
    setDrugRows({westernRow(1), herbalRow(2)});
    ASSERT_TRUE(tab().BuildOrderDetail(true));
    EXPECT_EQ(field(F::performed_by, 0), "0201");
    EXPECT_EQ(field(F::performed_by, 1), "0202");
    // With nothing selected the western line gets an empty pharmacy and the build still succeeds.
    // This is the case that shows the box is read, because 0201 is also what western lines get
    // outside this mode.
    cf().CobYJ->setCurrentIndex(-1);
    ASSERT_TRUE(tab().BuildOrderDetail(true));
    EXPECT_EQ(field(F::performed_by, 0), "");

    // One medicine element per western row while the kit is switched on; none without it.
    cf().state().mSafetyXml = QStringLiteral("earlier");
    ASSERT_TRUE(tab().BuildOrderDetail(true));
    EXPECT_EQ(cf().state().mSafetyXml, "");
    glbPublic::gDtJk = QStringLiteral("1");
    setDrugRows({westernRow(1), herbalRow(2), westernRow(3)});
    ASSERT_TRUE(tab().BuildOrderDetail(true));
    ASSERT_TRUE(tab().BuildOrderDetail(true));  // a second build holds each row once
    // Rows 1 and 3 are western and row 2 is herbal, so two elements are expected. If the second
    // build appended to the first there would be four.
    EXPECT_EQ(cf().state().mSafetyXml.count(QStringLiteral("<prescription  id='12345678'")), 2);
    EXPECT_EQ(cf().state().mSafetyXml.count(QStringLiteral("<group_number>3</group_number>")), 1);
}

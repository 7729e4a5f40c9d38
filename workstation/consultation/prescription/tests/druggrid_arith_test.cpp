// Dose, frequency and quantity arithmetic of the drug grid and the checks of committed numbers.
#include "workstation/consultation/prescription/tests/druggrid_fixture.h"

using namespace druggridtest;

// Checks the grid's arithmetic from tables of inputs: a frequency text becomes whole doses a day,
// and with the dose and package size that gives the packages to dispense or the days a quantity
// lasts. The compute methods are first called directly on cells filled with put, then reached
// through commit, which opens and finishes the editor like a user's edit. The frequency cache is
// global, so the first three tests load their own before computing anything. Messages collect in
// the session until clearRecords, so the message checks depend on where it is called.
TEST_F(DrugGrid, TimesPerDay)
{
    // The second tid entry, with 9 a day, must lose: the first match wins and the cases below
    // expect 3. Entries with interval 0 must yield a number, not a failed division.
    setFrequencies({{"q8h", 1, 8, "小时"},      {"q12h", 1, 12, "小时"},   {"tid", 3, 1, "日"},
                    {"m360", 1, 360, "分钟"},   {"qod", 1, 2, "日"},       {"3/2", 3, 2, "日"},
                    {"5/2", 5, 2, "日"},        {"qw", 5, 3, "周"},        {"monthly", 1, 1, "月"},
                    {"h0", 1, 0, "小时"},       {"m0", 1, 0, "分钟"},      {"d0", 2, 0, "日"},
                    {"w0", 1, 0, "周"},         {"null", QVariant(), 1, "日"}, {"tid", 9, 1, "日"},
                    {"text", "x", "y", "日"},   {"huge", 1e12, 1, "日"}});
    // Hours and minutes divide a whole day: 24 / 8 = 3 and 1440 / 360 = 4. Day units divide count
    // by interval and round a half to the even neighbour, so 1/2 gives 0, while 3/2 and 5/2 both
    // give 2. The two week entries give 1 whatever their numbers. A month, values that are no
    // numbers and a name in other letter case give 0.
    const std::pair<const char*, int> cases[] = {
        {"q8h", 3}, {"q12h", 2}, {"tid", 3},  {"m360", 4}, {"qod", 0},  {"3/2", 2},     {"5/2", 2},  {"qw", 1},
        {"monthly", 0}, {"h0", 0}, {"m0", 0}, {"d0", 0},   {"w0", 1},   {"null", 0},    {"text", 0}, {"missing", 0},
        {"TID", 0}, {"", 0},
    };
    for (const auto& [desc, times] : cases)
        EXPECT_EQ(tab->TimesPerDay(QString::fromUtf8(desc)), times) << desc;
    // 1e12 doses a day do not fit the int result, and here the error reaches the caller. The row
    // calculations in the next test leave their cell unchanged on overflow instead.
    EXPECT_THROW(tab->TimesPerDay("huge"), platform::runtime::ConversionError) << "the runtime's Overflow";
    setFrequencies({});
    EXPECT_EQ(tab->TimesPerDay("tid"), 0) << "no cache";
}

namespace {

// The inputs are cell texts rather than numbers, so that blanks and non-numbers go through the
// same conversion as typed values.
struct QuantityCase {
    const char* what;
    const char* category;
    const char* dose;
    const char* smallest;
    const char* days;
    const char* frequency;
    const char* pack;
    const char* usable;
    const char* quantity;  // column 11 afterwards ("old" when unchanged)
    const char* warning;   // "" none
};

}  // namespace

TEST_F(DrugGrid, QuantityAndDays)
{
    setFrequencies({{"tid", 3, 1, "日"}, {"qd", 1, 1, "日"}, {"qod", 1, 2, "日"}, {"q8h", 1, 8, "小时"}});
    // Units a dose are dose / smallest dose rounded up, times doses a day, times days, divided by
    // the package amount and rounded up again. First case: 0.5 / 0.25 = 2, 2 * 3 * 3 = 18, and 18
    // of 24 is one package. The second rises twice over: 250 / 100 = 2.5 becomes 3 units. A
    // package amount of 0.4 is refused like 0, and 2000000000 fits 32 bits until it is multiplied
    // by 3.
    const QuantityCase cases[] = {
        {"western: 2 a dose, 18 units, one package", "西药", "0.5", "0.25", "3", "tid", "24", "480", "1", ""},
        {"the dose rises to whole units", "西药", "250", "100", "1", "qd", "1", "480", "3", ""},
        {"exact packages", "西药", "2", "1", "8", "q8h", "24", "480", "2", ""},
        {"one unit over", "西药", "2", "1", "8", "q8h", "7", "480", "7", ""},
        {"herbal rows count doses only", "中药", "2", "1", "5", "tid", "1", "480", "10", ""},
        {"every other day rounds to none", "西药", "1", "1", "10", "qod", "10", "480", "0", ""},
        {"unknown frequency", "西药", "1", "1", "10", "", "10", "480", "0", ""},
        {"short stock warns and keeps the quantity", "西药", "1", "1", "1", "qd", "24", "10", "1",
         "药品数量不足,实际可用库存【0.416666666666667】"},
        {"dose blank", "西药", " ", "1", "1", "qd", "1", "480", "old", ""},
        {"smallest dose blank", "西药", "1", "", "1", "qd", "1", "480", "old", ""},
        {"smallest dose 0", "西药", "1", "0", "1", "qd", "1", "480", "old", ""},
        {"package amount 0", "西药", "1", "1", "1", "qd", "0", "0", "old", ""},
        {"package amount blank", "西药", "1", "1", "1", "qd", "", "0", "old", ""},
        {"package amount below a half", "西药", "1", "1", "1", "qd", "0.4", "10", "old", ""},
        {"days no number", "西药", "1", "1", "x", "qd", "1", "480", "old", ""},
        {"beyond 32 bits", "西药", "1e12", "1", "1", "qd", "1", "480", "old", ""},
        {"beyond 32 bits by the frequency", "西药", "1", "1", "2000000000", "tid", "1", "480", "old", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a warning from an earlier case would break the exact message count below.
        session.clearRecords();
        drugRow(1, QString::fromUtf8(c.category), QString::fromUtf8(c.pack), QString::fromUtf8(c.smallest),
                QString::fromUtf8(c.usable));
        put(1, DrugCol::Dose, QString::fromUtf8(c.dose));
        put(1, DrugCol::Days, QString::fromUtf8(c.days));
        put(1, DrugCol::Frequency, QString::fromUtf8(c.frequency));
        // The marker separates a calculation that was given up from one that came to nothing: a
        // blank dose leaves "old", while qod writes "0".
        put(1, DrugCol::Quantity, "old");
        tab->ComputeRowQuantity(1);
        EXPECT_EQ(cell(1, DrugCol::Quantity), QString::fromUtf8(c.quantity));
        if (*c.warning) {
            // ASSERT rather than EXPECT, because the next lines index the first message.
            ASSERT_EQ(session.messages().size(), 1);
            EXPECT_EQ(session.messages()[0].text, QString::fromUtf8(c.warning));
            EXPECT_EQ(session.messages()[0].title, "计算数量");
        } else {
            EXPECT_TRUE(session.messages().isEmpty());
        }
    }

    // Days from a quantity.
    struct DaysCase {
        const char* what;
        const char* category;
        const char* frequency;
        const char* quantity;
        const char* pack;
        const char* days;  // "old": unchanged
    } days[] = {
        {"24 units a package, 2 a dose, 3 a day, 2 packages", "西药", "tid", "2", "24", "8"},
        {"no packages: 1 day", "西药", "tid", "0", "24", "1"},
        {"herbal: doses only", "中药", "tid", "2", "24", "24"},
        {"no times a day: unchanged", "西药", "qod", "2", "24", "old"},
        {"quantity no number", "西药", "tid", "", "24", "old"},
        {"beyond 32 bits", "西药", "tid", "1e12", "24", "old"},
    };
    for (const auto& d : days) {
        SCOPED_TRACE(d.what);
        drugRow(1, QString::fromUtf8(d.category), QString::fromUtf8(d.pack));
        // With the row's default smallest dose of 0.25 this is 2 units a dose. Two packages of 24
        // hold 48 units, and at 3 doses a day 48 / 6 = 8 days. The herbal row leaves the frequency
        // out: 48 / 2 = 24.
        put(1, DrugCol::Dose, "0.5");
        put(1, DrugCol::Frequency, QString::fromUtf8(d.frequency));
        put(1, DrugCol::Quantity, QString::fromUtf8(d.quantity));
        put(1, DrugCol::Days, "old");
        tab->ComputeRowDays(1);
        EXPECT_EQ(cell(1, DrugCol::Days), QString::fromUtf8(d.days));
    }
}

TEST_F(DrugGrid, QuantityAfterEdits)
{
    setFrequencies({{"tid", 3, 1, "日"}});
    // A capsule, so that a quantity edit works the days back; 480 units in packages of 24 make a
    // stock of 20 packages, enough for the quantities committed below.
    drugRow(1, "西药", "24", "0.25", "480", "胶囊");
    put(1, DrugCol::Frequency, "tid");
    put(1, DrugCol::Dose, "0.5");

    // Days: the quantity follows; more than 3 days warns for a western prescription.
    EXPECT_TRUE(commit(1, DrugCol::Days, "3"));
    EXPECT_EQ(cell(1, DrugCol::Quantity), "1");
    EXPECT_TRUE(session.messages().isEmpty());
    // 2 units * 3 * 8 = 48, exactly two packages. Three days gave no warning above, so the limit
    // itself is still allowed.
    EXPECT_TRUE(commit(1, DrugCol::Days, "8"));
    EXPECT_EQ(cell(1, DrugCol::Quantity), "2");
    EXPECT_EQ(coretest::messageTexts(session), QStringList({"注意!病人服药天数大于3天"}));
    EXPECT_NE(session.messages()[0].title, "计算数量");

    // Dose: the quantity follows.
    session.clearRecords();
    // 1 / 0.25 = 4 units, 4 * 3 * 8 = 96, four packages. The row still stands at 8 days, yet only
    // an edit of days or quantity brings up the days warning.
    EXPECT_TRUE(commit(1, DrugCol::Dose, "1"));
    EXPECT_EQ(cell(1, DrugCol::Quantity), "4");
    EXPECT_TRUE(session.messages().isEmpty());

    // Quantity of a capsule: the days follow from it.
    put(1, DrugCol::Dose, "0.5");
    EXPECT_TRUE(commit(1, DrugCol::Quantity, "2"));
    EXPECT_EQ(cell(1, DrugCol::Days), "8");
    EXPECT_EQ(coretest::messageTexts(session), QStringList({"注意，病人服药天数大于3天"}));

    // Not a tablet or capsule: the days are only made "1" when blank.
    struct FormCase {
        const char* form;
        const char* daysBefore;
        const char* daysAfter;
    } forms[] = {{"片剂", "", "4"}, {"胶囊型", "1", "4"}, {"软胶囊", "1", "4"}, {"注射液", "", "1"}, {"注射液", "5", "5"}};
    // One package lasts 24 / (2 * 3) = 4 days. The form is matched by part of its text, so 胶囊型 and
    // 软胶囊 count as capsules. Later rounds commit the same "1" again and the days still change, so
    // the calculation does not wait for a different quantity.
    for (const auto& f : forms) {
        SCOPED_TRACE(f.form);
        put(1, DrugCol::Form, QString::fromUtf8(f.form));
        put(1, DrugCol::Days, QString::fromUtf8(f.daysBefore));
        EXPECT_TRUE(commit(1, DrugCol::Quantity, "1"));
        EXPECT_EQ(cell(1, DrugCol::Days), QString::fromUtf8(f.daysAfter));
    }

    // The herbal kind neither warns about days nor works the days back.
    cf->opt2->setValueQuietly(true);
    session.clearRecords();
    put(1, DrugCol::Form, "片剂");
    put(1, DrugCol::Days, "2");
    EXPECT_TRUE(commit(1, DrugCol::Quantity, "5"));
    EXPECT_EQ(cell(1, DrugCol::Days), "2");
    EXPECT_TRUE(commit(1, DrugCol::Days, "9"));
    EXPECT_TRUE(session.messages().isEmpty());

    // A quantity above the stock in packages warns after the edit.
    put(1, DrugCol::Quantity, "30");
    // The handler is called directly because validation refuses a typed quantity above the stock,
    // as ValidateChecks shows. 30 exceeds 480 / 24 = 20.
    tab->vsFc_AfterEdit(1, DrugCol::Quantity);
    EXPECT_EQ(coretest::messageTexts(session), QStringList({"录入数量大于库存数量！"}));
}

namespace {

struct ValidateCase {
    const char* what;
    int col;
    const char* typed;
    const char* usable;  // column 36, package amount 24
    bool accepted;
    const char* messages;  // joined with "|"
};

}  // namespace

TEST_F(DrugGrid, ValidateChecks)
{
    // The stock limit is usable / 24 and is not rounded: 10 units are 0.4167 of a package, so even
    // 1 is too many. Decimals and stock are checked independently, so 2.5 against one package
    // reports both, decimals first. Negative, empty and non-numeric input is refused without a
    // message, and a blank stock figure switches the limit off.
    const ValidateCase cases[] = {
        {"dose not a number", 6, "abc", "480", false, ""},
        {"dose empty", 6, "", "480", false, ""},
        {"dose negative", 6, "-1", "480", false, ""},
        {"dose with decimals", 6, "0.5", "480", true, ""},
        {"days with decimals", 10, "2.5", "480", false, "天数不能带小数！"},
        {"days negative", 10, "-2", "480", false, ""},
        {"days empty", 10, "", "480", false, ""},
        {"days whole", 10, "3", "480", true, ""},
        {"quantity with decimals", 11, "2.5", "480", false, "药品数量不能带小数！"},
        {"quantity with decimals beyond the stock", 11, "2.5", "24", false,
         "药品数量不能带小数！|药品总量不足！请重新输入！实际可用库存【1】"},
        {"quantity beyond the stock", 11, "30", "480", false, "药品总量不足！请重新输入！实际可用库存【20】"},
        {"quantity beyond a stock in parts", 11, "1", "10", false,
         "药品总量不足！请重新输入！实际可用库存【0.416666666666667】"},
        {"quantity negative", 11, "-1", "480", false, ""},
        {"quantity not a number", 11, "1x", "480", false, ""},
        {"quantity within the stock", 11, "20", "480", true, ""},
        {"quantity of a row without stock figures", 11, "5", "", true, ""},
        {"other columns unchecked", 23, "2.5", "480", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        session.clearRecords();
        drugRow(1, "西药", "24", "0.25", QString::fromUtf8(c.usable));
        put(1, DrugCol::Days, "1");
        // A known earlier value, to show below that a refused edit does not reach the cell.
        put(1, c.col, "7");
        const QString typed = QString::fromUtf8(c.typed);
        EXPECT_EQ(commit(1, c.col, typed), c.accepted);
        const QString joined = coretest::messageTexts(session).join(u'|');
        // The quantity's after-edit and the days warning are not the subject here.
        if (c.accepted)
            EXPECT_EQ(cell(1, c.col), typed);
        else
            EXPECT_EQ(joined, QString::fromUtf8(c.messages));
        if (!c.accepted) {
            EXPECT_TRUE(g->isEditing()) << "a refused edit keeps its editor";
            EXPECT_EQ(g->editText(), typed);
            EXPECT_EQ(cell(1, c.col), "7");
            // The refused editor is still open and has to be closed before the next case selects
            // and edits a cell.
            g->cancelEditing();
        }
        // This title belongs to the stock warning of the quantity calculation, which must not
        // appear on top of the validation messages.
        for (const auto& m : session.messages())
            EXPECT_NE(m.title, "计算数量");
    }
}

// Entering treatment items: which cells open, the item look-up through the real picker, the
// row writers, the department look-up and the quantity check.
#include "workstation/consultation/treatment/tests/treatment_fixture.h"

namespace {

using namespace treatmenttest;

// Each test types into the cell editor of the entry grid s or the price grid p and then reads both
// grids back. The picker opens inside the commit, so its answer has to be queued beforehand: pick
// does both in that order, while the refusal tests call answerPick and commit themselves. A test
// that expects no picker queues no answer and checks that the modal list stays empty.
class TreatmentLookup : public TreatmentScreen {};

TEST_F(TreatmentLookup, OnlyNameQuantityDepartmentAndNoteOpen)
{
    // Both handlers are asked directly, column by column, and a column counts as open when cancel
    // comes back false. The lists differ in column 8, the department name, which opens in the
    // entry grid but not in the price grid.
    QList<int> entry, price;
    for (int c = 0; c < Col::Count; ++c) {
        bool cancel = false;
        tab->vsFcClinicS_BeforeEdit(1, c, cancel);
        if (!cancel)
            entry << c;
        // Set back to false, so that a refusal by the entry grid is not counted against the price
        // grid.
        cancel = false;
        tab->vsFcClinic_BeforeEdit(1, c, cancel);
        if (!cancel)
            price << c;
    }
    EXPECT_EQ(entry, QList<int>({3, 4, 8, 11}));
    EXPECT_EQ(price, QList<int>({3, 4, 11}));
}

TEST_F(TreatmentLookup, APickWritesTheEntryRowAndPriceRowOne)
{
    // The flag and both buttons start in the opposite state, so the checks below prove that the
    // pick itself changes them.
    cf->state().mPrescSent = true;
    cf->CmdAddClinic->setEnabled(false);
    cf->CmdCliDel->setEnabled(false);
    ASSERT_TRUE(pick(1, QStringLiteral("ZPLL"), QStringLiteral("L0003")));
    EXPECT_EQ(session.modals().size(), 1);
    EXPECT_EQ(session.modals().at(0).objectName, "FrmZlxm");
    EXPECT_FALSE(cf->state().mPrescSent);
    EXPECT_TRUE(cf->CmdAddClinic->isEnabled());
    EXPECT_TRUE(cf->CmdCliDel->isEnabled());

    // The cells in column order. The fixture gives L0003 a different text in each receipt and
    // account class (Eo, Ei, Es, Er, Em), so two swapped columns would show; the other added items
    // have "E" in all of them and would hide it.
    const QStringList entry = {"1", "1", "1", "中频理疗", "1", "次", "12.5", "次", "中医科", "0104", "12.5", "", "E",
                               "Eo", "Ei", "Es", "Er", "Em", "L0003", "中频理疗", "L0003", "", "12.5"};
    QStringList got;
    for (int c = 0; c < Col::Count; ++c)
        got << at(s, 1, c);
    EXPECT_EQ(got, entry);
    // The price row must equal the entry row in every column but the two changed here.
    QStringList priceRow = entry;
    priceRow[Col::Amount] = QString();  // left to the total
    priceRow[Col::PerComposite] = QStringLiteral("1");
    got.clear();
    for (int c = 0; c < Col::Count; ++c)
        got << at(p, 1, c);
    EXPECT_EQ(got, priceRow);
    EXPECT_EQ(p->rows(), 2);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

TEST_F(TreatmentLookup, LaterRowsTakeTheBlankLastPriceRowOrANewOne)
{
    ASSERT_TRUE(pick(1, QStringLiteral("ZPLL"), QStringLiteral("L0003")));
    tab->CmdAddClinic_Click();  // a blank row in both grids
    ASSERT_TRUE(pick(2, QStringLiteral("JMSY"), QStringLiteral("L0001")));
    EXPECT_EQ(column(p, Col::Code), QStringList({"L0003", "L0001"}));
    EXPECT_EQ(at(p, 2, Col::Sequence), "2");

    // Grows the entry grid alone: price rows 1 and 2 are both filled, so the pick has to append a
    // third.
    s->setRows(4);  // a third entry row without a blank price row
    ASSERT_TRUE(pick(3, QStringLiteral("ZJ"), QStringLiteral("L0002")));
    EXPECT_EQ(column(p, Col::Code), QStringList({"L0003", "L0001", "L0002"}));

    // Picking row 2 anew replaces its item; its old price row does not stay behind.
    ASSERT_TRUE(pick(2, QStringLiteral("GYYC"), QStringLiteral("L0004")));
    EXPECT_EQ(column(s, Col::Code), QStringList({"L0003", "L0004", "L0002"}));
    // The new price row goes to the end and not to the old place: L0001 leaves row 2, L0002 moves
    // up to it and L0004 becomes row 3. From here on the two grids list their items in a different
    // order.
    EXPECT_EQ(column(p, Col::Code), QStringList({"L0003", "L0002", "L0004"}));

    // Row 1 always writes price row 1.
    ASSERT_TRUE(pick(1, QStringLiteral("JWM"), QStringLiteral("123456789")));
    // Unlike the pick for row 2, this one overwrites in place: L0003 is replaced at the top and
    // the other two rows do not move.
    EXPECT_EQ(column(p, Col::Code), QStringList({"123456789", "L0002", "L0004"}));
}

TEST_F(TreatmentLookup, NothingChosenMarksTheTypedTextAndKeepsEditing)
{
    // Three ways to end without an item, which must all look alike to the doctor: marked text,
    // open editor, empty code.
    struct Case {
        const char* typed;
        bool pickerShown;
    } cases[] = {
        {"QQQQ", false},            // no match
        {"ZPLL", true},             // the picker closed without a choice
        {"x' or '1'='1", false},    // searched verbatim: nothing, no SQL error
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        session.clearRecords();
        // An answer is queued just for the case in which the picker is expected to appear.
        if (k.pickerShown)
            answerPick(QString());
        EXPECT_FALSE(commit(s, 1, Col::Name, QString::fromUtf8(k.typed)));
        EXPECT_TRUE(s->isEditing());
        EXPECT_EQ(at(s, 1, Col::Name), QString::fromUtf8(k.typed) + QStringLiteral("(没有此项目)"));
        EXPECT_EQ(session.modals().size(), k.pickerShown ? 1 : 0);
        EXPECT_TRUE(at(s, 1, Col::Code).isEmpty());
        EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
        // The refused commit left the editor open; it is closed before the next case selects the
        // cell again.
        s->cancelEditing();
    }
}

TEST_F(TreatmentLookup, ApostrophesAreSearchedDoubledAndOffersShowEveryMatch)
{
    QStringList offered;
    answerPick(QStringLiteral("L0005"), &offered);
    // The stored input code is O'XHY, so this finds its row only if the apostrophe reaches the
    // query as a literal character.
    ASSERT_TRUE(commit(s, 1, Col::Name, QStringLiteral("O'X")));
    EXPECT_EQ(offered, QStringList({"L0005"}));  // one match is offered too
    EXPECT_EQ(at(s, 1, Col::Name), "O'型换药");

    offered.clear();
    s->cancelEditing();
    answerPick(QString(), &offered);
    // The search matches inside the input code and not just at its start: WM is found in WWM, LWM
    // and JWM.
    EXPECT_FALSE(commit(s, 1, Col::Name, QStringLiteral("WM")));
    // Sorted because the order of the offers is not what is tested.
    offered.sort();
    EXPECT_EQ(offered, QStringList({"12345", "123456", "123456789"}));
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

TEST_F(TreatmentLookup, TheSameTextOpensNoPicker)
{
    ASSERT_TRUE(pick(1, QStringLiteral("ZPLL"), QStringLiteral("L0003")));
    session.clearRecords();
    // The cell already shows this name, and no answer is queued, so a look-up started here would
    // appear in the modal list.
    EXPECT_TRUE(commit(s, 1, Col::Name, QStringLiteral("中频理疗")));
    EXPECT_TRUE(session.modals().isEmpty());
    EXPECT_TRUE(commit(s, 1, Col::Name, QString()));  // an empty text is taken as it is
    EXPECT_TRUE(session.modals().isEmpty());
}

TEST_F(TreatmentLookup, SheetRowsCannotBeRetyped)
{
    // A row is refused when its code is a number of up to five digits, as sheet ids are, or when
    // its Tymdm differs from its code, as for an item of a split sheet. Hence 12345 is refused
    // although it is a single item, while 123456 is taken.
    struct Case {
        const char* what;
        const char* code;
        const char* tymdm;
        bool refused;
    } cases[] = {
        {"whole sheet", "11", "11", true},
        {"item of a split sheet", "L0001", "13", true},
        {"single item with a five-digit code", "12345", "12345", true},
        {"single item with a six-digit code", "123456", "123456", false},
        {"single item", "L0001", "L0001", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        session.clearRecords();
        // Written straight into the cells, so no look-up runs for the old item. Its name differs
        // from the text typed next, otherwise the same-text rule would accept the commit without a
        // picker.
        put(s, 1, {{Col::Name, "旧项目"}, {Col::Code, k.code}, {Col::Tymdm, k.tymdm}});
        if (!k.refused)
            answerPick(QStringLiteral("L0002"));
        EXPECT_EQ(commit(s, 1, Col::Name, QStringLiteral("ZJ")), !k.refused);
        EXPECT_EQ(session.modals().size(), k.refused ? 0 : 1);
        EXPECT_EQ(at(s, 1, Col::Code), k.refused ? QString::fromUtf8(k.code) : QStringLiteral("L0002"));
        s->cancelEditing();
    }
}

TEST_F(TreatmentLookup, DepartmentsAreLookedUpByInputCode)
{
    // The pick gives the entry row an owned price row, to which the department change can be
    // carried.
    ASSERT_TRUE(pick(1, QStringLiteral("ZPLL"), QStringLiteral("L0003")));
    ASSERT_TRUE(commit(s, 1, Col::DeptName, QStringLiteral("wk")));
    EXPECT_EQ(at(s, 1, Col::DeptName), "外科");
    EXPECT_EQ(at(s, 1, Col::DeptCode), "0102");
    EXPECT_EQ(at(p, 1, Col::DeptName), "外科");  // carried to the owned price row
    EXPECT_EQ(at(p, 1, Col::DeptCode), "0102");

    // No department: the text stays, the code too.
    ASSERT_TRUE(commit(s, 1, Col::DeptName, QStringLiteral("Z'Q")));
    EXPECT_EQ(at(s, 1, Col::DeptName), "Z'Q");
    EXPECT_EQ(at(s, 1, Col::DeptCode), "0102");
    EXPECT_EQ(at(p, 1, Col::DeptName), "Z'Q");
    EXPECT_EQ(at(p, 1, Col::DeptCode), "");  // not a cached name
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

TEST_F(TreatmentLookup, QuantitiesMustBeNumbers)
{
    for (Grid* g : {s, p}) {
        // Empty and blank texts are refused like letters; they do not pass as zero.
        for (const char* bad : {"3x", "", "abc", " "}) {
            SCOPED_TRACE(bad);
            EXPECT_FALSE(commit(g, 1, Col::Quantity, QString::fromUtf8(bad)));
            g->cancelEditing();
        }
        EXPECT_TRUE(commit(g, 1, Col::Quantity, QStringLiteral("2")));
        EXPECT_EQ(at(g, 1, Col::Quantity), "2");
    }
}

TEST_F(TreatmentLookup, EnterWalksTheEditableCells)
{
    s->select(1, Col::Name);
    p->select(1, Col::Name);
    // 13 is the Enter key. The handler is called directly and moves from column 3 to 4, 8 and 11,
    // passing over the closed cells between them.
    int key = 13;
    tab->vsFcClinicS_KeyDown(key, 0);
    EXPECT_EQ(s->col(), Col::Quantity);
    tab->vsFcClinicS_KeyDown(key, 0);
    EXPECT_EQ(s->col(), Col::DeptName);
    tab->vsFcClinicS_KeyDown(key, 0);
    EXPECT_EQ(s->col(), Col::Note);
    // Any key but Enter should leave the cell where it is; the letter A stands for them here.
    int other = 65;
    tab->vsFcClinicS_KeyDown(other, 0);
    EXPECT_EQ(s->col(), Col::Note);
}

TEST_F(TreatmentLookup, APickInThePriceGridWritesTheEntryRow)
{
    // The entry grid is put on row 1 first, the row that the pick in the price grid is expected to
    // fill.
    s->select(1, Col::Name);
    answerPick(QStringLiteral("L0001"));
    ASSERT_TRUE(commit(p, 1, Col::Name, QStringLiteral("JMSY")));
    EXPECT_EQ(at(s, 1, Col::Code), "L0001");
    EXPECT_EQ(at(p, 1, Col::Code), "L0001");
    EXPECT_EQ(at(p, 1, Col::Name), "静脉输液");

    // A refusal in the price grid marks the typed text in the same way as one in the entry grid.
    answerPick(QString());
    EXPECT_FALSE(commit(p, 1, Col::Name, QStringLiteral("ZJ")));
    EXPECT_EQ(at(p, 1, Col::Name), "ZJ(没有此项目)");
}

}  // namespace

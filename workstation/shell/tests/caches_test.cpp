/*
 * Checks the dictionary caches for departments, diagnoses, frequencies, administrations and
 * prescription types against a test database. A test usually shapes the rows with run(), calls the
 * loaders, then reads the global caches directly or through the Get look-ups. Loaders do not throw
 * at the caller: what they report is gathered in session.messages(), so the number of messages is
 * part of the expected result. The caches are globals that keep their content between loads, so
 * the order of loads within a test matters: each one is judged by what it does to the content left
 * before it.
 */
#include "workstation/core/caches.h"
#include "workstation/shell/fillers.h"

#include "platform/automation/variant.h"
#include "workstation/core/tests/dicttest.h"

#include <QComboBox>
#include <optional>

using namespace glbPublic;
using namespace Common;
using coretest::DictTest;

namespace {

// Copies the item texts in index order, so one comparison checks content and order together.
QStringList comboItems(const QComboBox& box)
{
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out << box.itemText(i);
    return out;
}

}  // namespace

// Calls no loader, so it holds only while the caches are empty at the start of a test; content
// left over from an earlier one would break it.
TEST_F(DictTest, NeverFilledCachesHaveNoElements)
{
    EXPECT_TRUE(gDeptList.isEmpty());
    // Elements count from 1, so an upper bound of 0 makes a loop from 1 to ubound() run zero
    // times.
    EXPECT_EQ(gDeptList.ubound(), 0);
    EXPECT_THROW((void)gDeptList[1], platform::automation::Error);
    // A table takes the field from 1 and the column, one per row, from 0: (1, 0) is the first
    // cell, and even that is refused.
    EXPECT_THROW((void)gFrequencies.at(1, 0), platform::automation::Error);
    // The department look-ups ignore it; the prescription-type look-ups raise error 9.
    EXPECT_EQ(GetDeptName(QStringLiteral("0101")), QString());
    EXPECT_EQ(GetDeptCode(QStringLiteral("内科")), QString());
    // A plain try block instead of EXPECT_THROW, because the error number is checked as well as
    // the type.
    try {
        (void)GetPrescTypeId(QStringLiteral("普通处方"));
        FAIL() << "no error";
    } catch (const platform::automation::Error& e) {
        EXPECT_EQ(e.number(), 9);
    }
    EXPECT_THROW((void)GetPrescTypeName(QStringLiteral("1")), platform::automation::Error);
}

TEST_F(DictTest, LoadersFillTheirShapesFromOne)
{
    LoadDeptCache();
    LoadClinicalDepts();
    LoadCnDiagnoses();
    LoadFreqAndAdministration();
    // A loader that fails leaves a message here, so an empty list shows that all four ran through.
    EXPECT_TRUE(session.messages().isEmpty());

    // Every department in the service's order, code first.
    auto depts = coretest::rows({}, {});
    {
        // The service lives only in this block; the recordset it returned is read afterwards
        // through its own shared pointer.
        auto service = platform::automation::createObject(u"Quillet.Depts");
        depts = std::dynamic_pointer_cast<platform::data::Recordset>(platform::automation::toObject(service->call(u"FindAll")));
    }
    ASSERT_EQ(gDeptList.ubound(), int(depts->recordCount()));
    // The list index and the recordset's cursor must advance together, since text() reads the
    // current record: element 1 is compared with the first record, element 2 with the second.
    for (int i = 1; i <= gDeptList.ubound(); ++i, depts->moveNext()) {
        EXPECT_EQ(gDeptList[i].Code, depts->text(u"dept_code"));
        EXPECT_EQ(gDeptList[i].Name, depts->text(u"dept_name"));
    }
    // Clinical attribute 0 or 1 only, name first.
    EXPECT_EQ(gClinicalDepts.ubound(), 5);
    EXPECT_EQ(gClinicalDepts[1].Name, u"内科");
    EXPECT_EQ(gClinicalDepts[1].Code, u"0101");
    EXPECT_EQ(gCnDiagnoses.ubound(), 4);
    EXPECT_EQ(gCnDiagnoses[1].Name, u"感冒");
    EXPECT_EQ(gCnDiagnoses[1].InputCode, u"GM");
    EXPECT_EQ(gCnDiagnoses[1].Code, u"BNV010");
    // Tables [field][column from 0], by serial_no.
    EXPECT_EQ(gFrequencies.columns(), 5);
    EXPECT_EQ(gFrequencies.at(1, 0).toString(), u"一日一次");
    // Field 2 is freq_counter and column 2 the third row, whose counter is 3.
    EXPECT_EQ(gFrequencies.at(2, 2).toInt(), 3);
    EXPECT_EQ(gFrequencies.at(4, 4).toString(), u"日");
    EXPECT_EQ(gAdministrations.columns(), 4);
    EXPECT_EQ(gAdministrations.at(1, 1).toString(), u"静脉滴注");
    EXPECT_EQ(gAdministrations.at(4, 1).toString(), u"L0001");
}

TEST_F(DictTest, LookUpsTakeTheFirstExactMatch)
{
    // The new rows are chosen to mislead a loose search: a second 内科 with a higher serial_no, and
    // a lower-case code whose name begins with a blank.
    run(QStringLiteral("hiscomm"),
        QStringLiteral("insert into dept_dict (serial_no, dept_code, dept_name, clinic_attr, grade) values "
                       "(10, '0901', '内科', '0', 9), (11, 'ab', ' 空格', '0', 9);"));
    LoadDeptCache();
    // Blanks and case count in the comparison: "0101 " and " 0101" miss the stored 0101, and "AB"
    // misses "ab". An unknown or empty code gives an empty text, not an error, and a name that is
    // found comes back with its leading blank.
    const struct {
        const char* code;
        const char* name;
    } byCode[] = {{"0101", "内科"}, {"0101 ", ""}, {" 0101", ""}, {"AB", ""}, {"ab", " 空格"}, {"9999", ""}, {"", ""}};
    for (const auto& c : byCode) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(GetDeptName(QString::fromUtf8(c.code)), QString::fromUtf8(c.name));
    }
    EXPECT_EQ(GetDeptCode(QStringLiteral("内科")), u"0101");  // the first of the two
    // The stored name begins with a blank, so the text without it is no match.
    EXPECT_EQ(GetDeptCode(QStringLiteral("空格")), QString());

    // With ordno 0 this row comes before the existing type of the same name. The search by name
    // therefore meets id 9 first, while the search by id 1 still finds its own row.
    run(QStringLiteral("outpdoctor"), QStringLiteral("insert into presc_type (id, prescType, ordno) values ('9', '普通处方', 0);"));
    QComboBox box;
    // Filling the box also fills the prescription-type cache, so it has to come before the
    // look-ups, which raise error 9 on a cache never filled.
    FillPrescTypeCombo(&box);
    EXPECT_EQ(GetPrescTypeId(QStringLiteral("普通处方")), u"9");  // first in ordno order
    EXPECT_EQ(GetPrescTypeName(QStringLiteral("1")), u"普通处方");
    EXPECT_EQ(GetPrescTypeName(QStringLiteral("3")), u"儿科处方");
    // Once the cache is filled, a miss gives an empty text instead of error 9.
    EXPECT_EQ(GetPrescTypeId(QStringLiteral("无此处方")), QString());
}

// Takes the caches through three states: full, reloaded from empty tables, reloaded from one or
// two rows. No rows leave a cache as it was; at least one row replaces it whole.
TEST_F(DictTest, AnEmptyReloadKeepsAndAShorterOneLeavesExactlyItsRows)
{
    LoadDeptCache();
    LoadCnDiagnoses();
    LoadFreqAndAdministration();
    QComboBox first;
    FillPrescTypeCombo(&first);
    const int depts = gDeptList.ubound();
    // The last reload brings two departments, so it only shrinks the list if there were more than
    // two before.
    ASSERT_GT(depts, 2);

    run(QStringLiteral("hiscomm"), QStringLiteral("delete from dept_dict; delete from Cn_Diagnose; delete from perform_freq_dict;"
                                                  "delete from administration_dict;"));
    run(QStringLiteral("outpdoctor"), QStringLiteral("delete from presc_type;"));
    LoadDeptCache();
    LoadCnDiagnoses();
    LoadFreqAndAdministration();
    QComboBox empty;
    FillPrescTypeCombo(&empty);  // nothing to select: reported
    EXPECT_EQ(gDeptList.ubound(), depts);
    EXPECT_EQ(gCnDiagnoses.ubound(), 4);
    EXPECT_EQ(gFrequencies.columns(), 5);
    EXPECT_EQ(gAdministrations.columns(), 4);
    EXPECT_EQ(gPrescTypes.columns(), 5);
    // The cache still has its five types, yet the box stays empty: it shows what the query gave,
    // not what the cache kept.
    EXPECT_EQ(empty.count(), 0);
    // The one message is the box filler's; the loaders pass over empty tables in silence.
    ASSERT_EQ(session.messages().size(), 1);

    // administration_dict gets no row here. LoadFreqAndAdministration then shrinks the frequencies
    // to one column and still keeps the four administrations, so its two tables are decided
    // separately.
    run(QStringLiteral("hiscomm"),
        QStringLiteral("insert into dept_dict (serial_no, dept_code, dept_name, grade) values (1, 'X1', '甲', 1), (2, 'X2', '乙', 1);"
                       "insert into perform_freq_dict (serial_no, freq_desc, freq_counter) values (1, 'qd', 1);"
                       "insert into Cn_Diagnose (Code, Name, py_code) values ('C1', '痹', 'B');"));
    run(QStringLiteral("outpdoctor"), QStringLiteral("insert into presc_type (id, prescType, ordno) values ('7', '新处方', 1);"));
    LoadDeptCache();
    LoadCnDiagnoses();
    LoadFreqAndAdministration();
    QComboBox again;
    FillPrescTypeCombo(&again);
    ASSERT_EQ(gDeptList.ubound(), 2);
    EXPECT_EQ(gDeptList[2].Code, u"X2");
    EXPECT_EQ(gCnDiagnoses.ubound(), 1);
    EXPECT_EQ(gFrequencies.columns(), 1);
    EXPECT_EQ(gFrequencies.at(1, 0).toString(), u"qd");
    EXPECT_EQ(gAdministrations.columns(), 4);  // no row: kept
    EXPECT_EQ(gPrescTypes.columns(), 1);
    EXPECT_EQ(GetPrescTypeName(QStringLiteral("7")), u"新处方");
    EXPECT_EQ(GetPrescTypeId(QStringLiteral("急诊处方")), QString());  // deleted in between
}

// Readers of the tables must be ready for a Null variant; readers of the text caches see an empty
// text and cannot tell it from one stored empty.
TEST_F(DictTest, NullsAreEmptyTextsInTextCachesAndStayNullInTheTables)
{
    run(QStringLiteral("hiscomm"),
        QStringLiteral("update dept_dict set dept_name = null where dept_code = '0102';"
                       "update Cn_Diagnose set py_code = null where Code = 'BNP110';"
                       "update perform_freq_dict set freq_interval = null where serial_no = 2;"));
    LoadDeptCache();
    LoadClinicalDepts();
    LoadCnDiagnoses();
    LoadFreqAndAdministration();
    EXPECT_TRUE(session.messages().isEmpty());
    EXPECT_EQ(GetDeptName(QStringLiteral("0102")), QString());
    EXPECT_EQ(GetDeptName(QStringLiteral("0302")), u"放射科");  // the rows after it are filled
    // 0102 is the second clinical department, so its missing name shows at index 2 and the
    // elements after it are still filled.
    EXPECT_EQ(gClinicalDepts[2].Name, QString());
    EXPECT_EQ(gClinicalDepts[5].Name, u"急诊科");
    EXPECT_EQ(gCnDiagnoses[2].InputCode, QString());
    EXPECT_EQ(gCnDiagnoses[4].Name, u"头痛");
    // Field 3 is freq_interval, and column 1 is the row with serial_no 2 because columns count
    // from 0. The next column keeps its value.
    EXPECT_TRUE(platform::automation::isNull(gFrequencies.at(3, 1)));
    EXPECT_EQ(gFrequencies.at(3, 2).toInt(), 1);
}

TEST_F(DictTest, AFailingLoaderKeepsWhatItLoadedAndReportsOnce)
{
    // The renamed column breaks only the query for administrations; the frequencies from the same
    // loader call must survive.
    run(QStringLiteral("hiscomm"), QStringLiteral("alter table administration_dict rename column charge_item_code to x;"));
    LoadFreqAndAdministration();
    EXPECT_EQ(gFrequencies.columns(), 5);
    EXPECT_TRUE(gAdministrations.isEmpty());
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].icon, platform::seams::Icon::Critical);
}

// The old item ends up last because the types are put in before it. It was the current item, and
// Qt moves the current index along with its item, here to 5, so the filler has to select index 0
// itself. An editable box is tried too because its shown text is held in a line edit.
TEST_F(DictTest, ThePrescriptionTypeBoxIsNotClearedAndShowsItsFirstItem)
{
    for (bool editable : {true, false}) {
        SCOPED_TRACE(editable);
        QComboBox box;
        box.setEditable(editable);
        box.addItem(QStringLiteral("旧"));
        FillPrescTypeCombo(&box);
        EXPECT_EQ(comboItems(box), QStringList({QStringLiteral("普通处方"), QStringLiteral("急诊处方"), QStringLiteral("儿科处方"),
                                                QStringLiteral("麻醉处方"), QStringLiteral("精神处方"), QStringLiteral("旧")}));
        EXPECT_EQ(box.currentIndex(), 0);
        EXPECT_EQ(box.currentText(), u"普通处方");
    }
    EXPECT_TRUE(session.messages().isEmpty());
}

// A cache filled again writes its new texts where the old ones lay: every reload gives exactly
// its rows, whether a text grew, shrank or became Null and the list grew or shrank, and an
// element copied out before keeps what it had. A row that cannot be read as text ends the fill
// there: the rows before it stay, the others are empty, and the failure is reported once.
TEST_F(DictTest, ReloadsWriteOverTheOldTextsAndLeaveCopiesAlone)
{
    const QString clear = QStringLiteral("delete from Cn_Diagnose;");
    struct Load {
        const char* what;
        const char* rows;  // values of (Code, Name, py_code)
        // Expected names by element; the size is also the expected ubound(), so rows left unread
        // need an empty entry.
        QStringList names;
    };
    // The order counts, as each load writes over the one before: 3 rows, then 4, 1 and 3. X'0102'
    // is an SQL blob literal, a value that is not text.
    const Load loads[] = {
        {"first", "('C1','感冒','GM'), ('C2','头痛','TT'), ('C3','咳嗽','KS')", {"感冒", "头痛", "咳嗽"}},
        {"longer texts and more rows", "('C1','风寒感冒风寒感冒','FHGM'), ('C2','头','T'), ('C3',null,null), ('C4','痹','B')",
         {"风寒感冒风寒感冒", "头", "", "痹"}},
        {"fewer rows", "('C9','眩晕','XY')", {"眩晕"}},
        {"a name that is no text", "('C1','甲','J'), ('C2',X'0102','Y'), ('C3','丙','B')", {"甲", "", ""}},
    };
    std::optional<CnDiagnosisEntry> copied;
    for (const Load& l : loads) {
        SCOPED_TRACE(l.what);
        run(QStringLiteral("hiscomm"), clear + QStringLiteral("insert into Cn_Diagnose (Code, Name, py_code) values ") +
                                           QString::fromUtf8(l.rows) + u';');
        LoadCnDiagnoses();
        // Must stop the test on a mismatch, because the loop indexes names by i - 1 up to this
        // bound.
        ASSERT_EQ(gCnDiagnoses.ubound(), l.names.size());
        for (int i = 1; i <= gCnDiagnoses.ubound(); ++i)
            EXPECT_EQ(gCnDiagnoses[i].Name, l.names[i - 1]) << i;
        // True in the first round only, so the copy is taken before three further loads write over
        // element 1.
        if (!copied)
            copied = gCnDiagnoses[1];
    }
    EXPECT_EQ(gCnDiagnoses[1].Code, u"C1");
    EXPECT_EQ(gCnDiagnoses[1].InputCode, u"J");
    // The list already has its three elements although the fill ended at the second row.
    EXPECT_EQ(gCnDiagnoses[3].Code, QString());  // not reached
    EXPECT_EQ(copied->Name, u"感冒");
    EXPECT_EQ(copied->InputCode, u"GM");
    // Only the blob is reported; the Null name and code in the second load are not.
    EXPECT_EQ(session.messages().size(), 1);
}

// The fillers of boxes and the sheet-template grid from the dictionary tables.
#include "workstation/shell/fillers.h"

#include "platform/desktop/grid.h"
#include "workstation/core/database.h"
#include "workstation/core/tests/dicttest.h"

#include <QComboBox>

using namespace Common;
using namespace glbPublic;
using coretest::DictTest;

namespace {

QStringList items(const QComboBox& box)
{
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out << box.itemText(i);
    return out;
}

}  // namespace

TEST_F(DictTest, ComboFillers)
{
    QComboBox names, codes;
    // At query level 0 the user sees only their own department, taken from these globals, after
    // the empty item.
    gUserDeptName = QStringLiteral("内科");
    gUserDeptCode = QStringLiteral("0101");
    gQueryLevel = QStringLiteral("0");
    FillClinicDeptCombos(&names, &codes);
    EXPECT_EQ(items(names), QStringList({QString(), QStringLiteral("内科")}));
    EXPECT_EQ(items(codes), QStringList({QString(), QStringLiteral("0101")}));
    gQueryLevel = QStringLiteral("2");
    // The boxes still hold two items each; a count of 6 shows that they are cleared before being
    // filled.
    FillClinicDeptCombos(&names, &codes);
    EXPECT_EQ(names.count(), 6);  // the empty item and the five departments of attribute 0
    EXPECT_EQ(codes.count(), 6);
    for (int i = 1; i < names.count(); ++i)
        EXPECT_EQ(GetDeptName(codes.itemText(i)), QString());  // the cache is not involved
    EXPECT_EQ(names.currentIndex(), 0);
    // The two boxes run in parallel: the index of a name in one is the index of its code in the
    // other.
    EXPECT_EQ(codes.itemText(names.findText(QStringLiteral("外科"))), u"0102");

    QComboBox classes;
    classes.addItem(QStringLiteral("旧"));
    FillExamClassCombo(&classes);
    ASSERT_GE(classes.count(), 2);
    EXPECT_EQ(classes.itemText(0), QString());
    EXPECT_EQ(classes.findText(QStringLiteral("旧")), -1);
    QComboBox specimens;
    FillSpecimenCombo(&specimens);
    EXPECT_EQ(specimens.itemText(0), QString());
    EXPECT_GE(specimens.count(), 2);
    QComboBox tech;
    tech.addItem(QStringLiteral("旧"));
    // Unlike the examination classes above, the technical departments are added after what the box
    // already holds.
    FillTechDeptCombo(&tech);
    EXPECT_EQ(items(tech), QStringList({QStringLiteral("旧"), QStringLiteral("检验科"), QStringLiteral("放射科")}));

    auto rs = coretest::rows({"serial_no", "code", "relationship_name"}, {{1, "1", "父亲"}, {2, "2", "母亲"}});
    QComboBox rel;
    rel.addItem(QStringLiteral("旧"));
    // Clears the box first and takes its texts from the third field, relationship_name.
    FillNameCombo(&rel, *rs);
    EXPECT_EQ(items(rel), QStringList({QStringLiteral("父亲"), QStringLiteral("母亲")}));
    auto other = coretest::rows({"a", "b", "c"}, {{1, 2, 3}});
    FillNameCombo(&rel, *other);  // another third field: nothing, and no endless loop
    EXPECT_EQ(rel.count(), 0);

    QComboBox pick;
    // 乙 stands twice so that the first match can be told from the last; a text not in the list
    // leaves the selection alone.
    pick.addItems({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("乙")});
    pick.setCurrentIndex(0);
    SelectComboItem(&pick, QStringLiteral("乙"));
    EXPECT_EQ(pick.currentIndex(), 1);
    SelectComboItem(&pick, QStringLiteral("丙"));
    EXPECT_EQ(pick.currentIndex(), 1);
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(DictTest, SheetTemplatesTakeTypedTextQuoted)
{
    // Pasted into the SQL without quoting, this would end the literal and make the condition true
    // for other rows. As a quoted text it matches no template.
    const QString evil = QStringLiteral("x' or '1'='1");
    // For class CT and user zhangs, 901 is shown because isshare is 2 and 902 because it is the
    // user's own. 903 and 904 belong to another operator with isshare 0 and 1, and 905 is of
    // another class.
    run(QStringLiteral("outpdoctor"),
        QStringLiteral("insert into outp_sheet_master (lab_sheet_id, sheet_name, Input, operator, isshare, costs, Exam_class) values "
                       "(901, '胸片', 'XP', 'other', 2, 50.5, 'CT'),"
                       "(902, '头颅', 'TL', 'zhangs', 0, 80, 'CT'),"
                       "(903, '腹部', 'FB', 'other', 0, 90, 'CT'),"
                       "(904, '胸部增强', 'XBZQ', 'other', 1, 90, 'CT'),"
                       "(905, '其他', 'QT', 'other', 2, 10, 'MR');"));
    // The trailing blank must not keep the user's own template 902 from being found.
    gLoginId = QStringLiteral("zhangs ");
    platform::desktop::Grid grid;
    grid.setCols(3);
    // More rows than the result needs, so a fill that did not shrink the grid would show. Row 0 is
    // the heading: two templates make three rows.
    grid.setRows(5);
    FillSheetTemplateGrid(QStringLiteral("CT"), &grid, QString());
    ASSERT_EQ(grid.rows(), 3);
    QStringList ids{grid.textMatrix(1, 0), grid.textMatrix(2, 0)};
    // Sorted because the order of the templates is not part of this check.
    ids.sort();
    EXPECT_EQ(ids, QStringList({QStringLiteral("901"), QStringLiteral("902")}));
    // Lower-case input finds the stored input code XP.
    FillSheetTemplateGrid(QStringLiteral("CT"), &grid, QStringLiteral("xp"));
    ASSERT_EQ(grid.rows(), 2);
    EXPECT_EQ(grid.textMatrix(1, 1), u"胸片");
    EXPECT_EQ(grid.textMatrix(1, 2), u"50.5");
    FillSheetTemplateGrid(QStringLiteral("CT"), &grid, evil);
    EXPECT_EQ(grid.rows(), 1);
    EXPECT_TRUE(session.messages().isEmpty());
}

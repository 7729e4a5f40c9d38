// Fields of a document: insertion, the operations on one field, the emptied field, order.
#include "platform/richtext/fields.h"

#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

using namespace platform::richtext;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

TEST(Fields, InsertChangeAndFindFields)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("姓名："));
    // An id of 0 asks insertField to choose the number; the ids in this document then count up
    // from 1.
    const int a = insertField(c, {0, 7, QStringLiteral("MERGEFIELD\t姓名"), {}, 16, QStringLiteral("张三")});
    c.insertText(QStringLiteral(" 日期："));
    const int b = insertField(c, {0, 0, {}, QStringLiteral("体检日期"), 0, QStringLiteral("2026年")});
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(doc.toPlainText(), u"姓名：张三 日期：2026年");
    EXPECT_EQ(insertField(c, {1, 0, {}, {}, 0, QStringLiteral("x")}), 0);  // id in use
    // Here 40000 is refused as an id, and a refusal shows as a returned 0, just as for an id in
    // use.
    EXPECT_EQ(insertField(c, {40000, 0, {}, {}, 0, QStringLiteral("x")}), 0);

    const auto fs = fields(doc);
    ASSERT_EQ(fs.size(), 2);
    EXPECT_EQ(fs[0].text, u"张三");
    EXPECT_EQ(fs[0].edit, 16);
    EXPECT_EQ(fs[1].data, u"体检日期");
    // The label fills positions 0 to 2, so 3 is the first character of field a and 0 lies outside
    // any field.
    EXPECT_EQ(fieldAt(doc, 3), a);
    EXPECT_EQ(fieldAt(doc, 0), 0);
    EXPECT_EQ(nextField(doc, 0), a);
    EXPECT_EQ(nextField(doc, 0, false), b);  // ordinary fields only
    // Position 6 is already past field a, inside the second label, so the search finds b.
    EXPECT_EQ(nextField(doc, 6), b);

    // The new text is one character longer and shifts everything behind it; b is still reached
    // afterwards because fields are addressed by id.
    EXPECT_TRUE(setFieldText(doc, a, QStringLiteral("李四四")));
    EXPECT_TRUE(setFieldCode(doc, a, QStringLiteral("MERGEFIELD\t性别")));
    EXPECT_TRUE(setFieldType(doc, b, 7));
    EXPECT_FALSE(setFieldText(doc, 9, QStringLiteral("x")));
    EXPECT_EQ(doc.toPlainText(), u"姓名：李四四 日期：2026年");
    EXPECT_EQ(field(doc, a)->code, u"MERGEFIELD\t性别");
    EXPECT_EQ(field(doc, b)->type, 7);
}

TEST(Fields, AnEmptiedFieldSurvivesAndTakesTextAgain)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    const int id = insertField(c, {0, 0, {}, QStringLiteral("姓名"), 0, QStringLiteral("张三")});
    // Emptying is not removing: id and data must stay, and the text must read as empty although
    // the document still holds something for the field.
    EXPECT_TRUE(setFieldText(doc, id, QString()));
    ASSERT_TRUE(field(doc, id));
    EXPECT_EQ(field(doc, id)->text, QString());
    EXPECT_EQ(field(doc, id)->data, u"姓名");
    EXPECT_TRUE(setFieldText(doc, id, QStringLiteral("王五")));
    EXPECT_EQ(field(doc, id)->text, u"王五");
    // Removing takes away only the field; its last text stays behind as ordinary text.
    EXPECT_TRUE(removeField(doc, id));
    EXPECT_FALSE(field(doc, id));
    EXPECT_EQ(doc.toPlainText(), u"王五");
}

}  // namespace

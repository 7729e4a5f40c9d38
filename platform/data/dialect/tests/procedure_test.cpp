// Procedure calls as the program writes them.
#include "platform/data/dialect/dialect.h"

#include <gtest/gtest.h>

using namespace platform::data::dialect;

namespace {

// Holds a typed null. A default QVariant has no valid type, so the comparison of type ids in Forms
// would tell the two apart.
QVariant null() { return QVariant::fromValue(nullptr); }

} // namespace

// Runs one table through the parser: with or without exec, parentheses and owner. A known database
// is expected in lower case, while the procedure keeps its letter case.
TEST(DialectProcedure, Forms)
{
    struct Case
    {
        const char16_t* text;
        const char* database;
        const char* owner;
        const char* procedure;
        // The C++ type counts as well as the value: 3 is expected as qlonglong, 1.5 as double and
        // '99' as a string.
        QVariantList args;
    };
    const Case cases[] = {
        {u"exec PhamstoreNew.dbo.Get_Sequence  'MZPresc'  ", "phamstorenew", "dbo", "Get_Sequence", {u"MZPresc"_qs}},
        {u" Hiscomm.dbo.Up_AppMaster('J','1,2','00012')", "hiscomm", "dbo", "Up_AppMaster",
         {u"J"_qs, u"1,2"_qs, u"00012"_qs}},
        {u"outpadm..Get_SequenceGh '99'", "outpadm", "", "Get_SequenceGh", {u"99"_qs}},
        {u"outpdoctor..Up_GetIsNotMb  'C1','高血压' ", "outpdoctor", "", "Up_GetIsNotMb", {u"C1"_qs, u"高血压"_qs}},
        {u"outpdoctor.dbo.get_sequence 3", "outpdoctor", "dbo", "get_sequence", {qlonglong(3)}},
        {u"outpdoctor.dbo.getphambypym ('P1','A','abc')", "outpdoctor", "dbo", "getphambypym",
         {u"P1"_qs, u"A"_qs, u"abc"_qs}},
        {u"execute up_x N'it''s', -2, 1.5, NULL;", "", "", "up_x", {u"it's"_qs, qlonglong(-2), 1.5, null()}},
        {u"exec dbo.up_y", "", "dbo", "up_y", {}},
        {u"up_QryDoctorJzJl('a', 0, '')", "", "", "up_QryDoctorJzJl", {u"a"_qs, qlonglong(0), u""_qs}},
        {u"[hiscomm].[dbo].[Up_Sequence] 'CardRcptNo','99','00000000'", "hiscomm", "dbo", "Up_Sequence",
         {u"CardRcptNo"_qs, u"99"_qs, u"00000000"_qs}},
    };
    for (const Case& c : cases) {
        const auto call = parseProcedureCall(c.text);
        ASSERT_TRUE(call.has_value()) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(call->database, QString::fromUtf8(c.database));
        EXPECT_EQ(call->owner, QString::fromUtf8(c.owner));
        EXPECT_EQ(call->procedure, QString::fromUtf8(c.procedure));
        // Stops the test on a mismatch, since the loop below indexes the parsed arguments by the
        // expected count.
        ASSERT_EQ(call->arguments.size(), c.args.size()) << QString::fromUtf16(c.text).toStdString();
        for (qsizetype i = 0; i < c.args.size(); ++i) {
            EXPECT_TRUE(call->arguments[i].name.isEmpty());
            EXPECT_EQ(call->arguments[i].value, c.args[i]) << QString::fromUtf16(c.text).toStdString() << " #" << i;
            // QVariant compares numbers across types, so an int 3 would equal a qlonglong 3; only
            // the type id shows the difference.
            EXPECT_EQ(call->arguments[i].value.typeId(), c.args[i].typeId());
        }
    }
    // The joined name leaves the owner out: database, dot, procedure.
    EXPECT_EQ(parseProcedureCall(u"exec PhamstoreNew.dbo.Get_Sequence 'x'")->qualifiedName(), u"phamstorenew.Get_Sequence");
}

// The name comes back without its @, and blanks around the equals sign make no difference. A plain
// value after named ones is still accepted, with an empty name.
TEST(DialectProcedure, NamedArguments)
{
    const auto call = parseProcedureCall(u"exec hiscomm.dbo.Up_Sequence @name = 'CardRcptNo', @sub='99', 5");
    ASSERT_TRUE(call);
    ASSERT_EQ(call->arguments.size(), 3);
    EXPECT_EQ(call->arguments[0].name, u"name");
    EXPECT_EQ(call->arguments[0].value, u"CardRcptNo"_qs);
    EXPECT_EQ(call->arguments[1].name, u"sub");
    EXPECT_TRUE(call->arguments[2].name.isEmpty());
}

TEST(DialectProcedure, NotACall)
{
    // Some of these have the shape of a call: commit is a lone name, and use hiscomm and p abc are
    // a name and a bare word. Expressions, variables as values, a trailing comma and text after
    // the closing parenthesis must refuse the whole call, not yield the part read so far.
    const char16_t* texts[] = {
        u"select * from t",
        u"delete hiscomm.dbo.users where login_id = 'a'",
        u"update t set a = 1",
        u"use hiscomm",
        u"commit",
        u"exec p 'a' + 'b'",
        u"exec p @x",
        u"exec p 'a',",
        u"p('a') extra",
        u"p abc",
        u"",
        u"   ",
        u"(select 1)",
    };
    for (const char16_t* t : texts)
        EXPECT_FALSE(parseProcedureCall(t).has_value()) << QString::fromUtf16(t).toStdString();
}

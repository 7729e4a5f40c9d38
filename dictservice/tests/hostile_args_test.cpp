// Hostile argument values (NaN, infinities, out-of-range numbers, a NUL in a text) through the
// late-bound classes on a demo data folder: each is refused with an automation error of the
// class before any statement, and no row changes.
#include "dictservice/frame.h"
#include "platform/automation/classstore.h"
#include "platform/automation/hresult.h"
#include "platform/data/connection.h"
#include "platform/data/errors.h"
#include "platform/data/recordset.h"
#include "platform/testing/datafolder.h"
#include "platform/testing/errors.h"

#include <gtest/gtest.h>
#include <limits>

using namespace platform::automation;

namespace {
const QVariant M = missing();
QVariant t(const char* text) { return QString::fromUtf8(text); }
const QDateTime kDay(QDate(2026, 5, 7), QTime(8, 0));

// Every row of a table as one text, to tell that nothing was written.
QString snapshot(const char* table)
{
    platform::data::Connection conn;
    conn.openFolder(platform::data::defaultDataFolder());
    auto rs = conn.execute(QStringLiteral("select * from hiscomm.dbo.") + QLatin1StringView(table));
    QString out;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        for (int i = 0; i < rs->fieldCount(); ++i)
            out += rs->text(i) + u'|';
        out += u'\n';
    }
    return out;
}

// One argument of a method that a hostile value is put into; the others are sound.
struct Target {
    const char* label;
    const char* cls;
    const char* method;
    const char* table;
    QVariantList args;
    int at;
    Type type;  // the argument's declared kind (Variant: converted by the method itself)
};

class QuilletHostileArgs : public ::testing::Test {
protected:
    void SetUp() override { platform::testing::makeDataFolder(true); }
};
}  // namespace

TEST_F(QuilletHostileArgs, NonFiniteAndOutOfRangeNumbersOverflowBeforeAnyStatement)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const QVariantList priceAdd = {t("A"), t("Y0009"), t("新药"), t("1g"), t("盒"), 1.5f, 1.5f, 1.5f, t("0201"),
                                   short(0), t("A"), t("A"), t("A"), t("A"), t("A"), t(""), t("系统"), kDay, kDay};
    const QVariantList priceUpdate = {t("A"), t("Y0001"), t("0.25g*24粒"), t("阿莫西林胶囊"), t("盒"), 1.5f, 1.5f,
                                      1.5f, t("0201"), short(0), t("A"), t("A"), t("A"), t("A"), t("A"), t("")};
    const QVariantList users = {t("hostile"), t("名"), t("pw"), t("0101"), t("9"), kDay};
    const QVariantList operation = {t("OP9"), t("手术"), t("大"), short(1), short(1), kDay, t("SS")};
    const QVariantList clinic = {t("C"), t("H0009"), short(1), t("C"), t("H0009"), t(""), 1.0f, t("次"), t("检"), t("检")};
    const std::vector<Target> targets = {
        {"Users.Add createDate", "Users", "Add", "users", users, 5, Type::Date},
        {"PriceLists.Add price", "PriceLists", "Add", "price_list", priceAdd, 5, Type::Single},
        {"PriceLists.Add enterDate", "PriceLists", "Add", "price_list", priceAdd, 17, Type::Date},
        {"PriceLists.Add feeTypeMask", "PriceLists", "Add", "price_list", priceAdd, 9, Type::Int16},
        {"PriceLists.Update foreignerPrice", "PriceLists", "Update", "price_list", priceUpdate, 7, Type::Single},
        {"Operation.Add createDate", "Operation", "Add", "operation_dict", operation, 5, Type::Date},
        {"Operation.Update CreatDate", "Operation", "Update", "operation_dict", {t("OP9"), t("n"), M, M, M, kDay, M}, 5,
         Type::Variant},
        {"ChargePriceSchedule.Add price_coeff", "ChargePriceSchedule", "Add", "charge_price_schedule",
         {t("自费"), t("A"), 1.0f}, 2, Type::Single},
        {"ClinicVsCharges.Add amount", "ClinicVsCharges", "Add", "clinic_vs_charge", clinic, 6, Type::Single},
        {"Areas.Update serialNo", "Areas", "Update", "Area_Dict", {t("110000"), short(3), t("京"), M}, 1, Type::Variant},
        {"Areas.Add serialNo", "Areas", "Add", "Area_Dict", {short(3), t("120000"), t("天津市"), t("TJS")}, 0, Type::Int16},
    };
    struct Value {
        const char* label;
        QVariant value;
    };
    const std::vector<Value> values = {
        {"NaN", nan},
        {"+Inf", inf},
        {"-Inf", -inf},
        {"Single NaN", QVariant::fromValue(std::numeric_limits<float>::quiet_NaN())},
        {"1e39", 1e39},
    };
    platform::testing::runOn(platform::data::defaultDataFolder(), QStringLiteral("hiscomm"),
                             QStringLiteral("INSERT INTO operation_dict (operation_code, operation_name) VALUES ('OP9', '手术');"));
    for (const Target& target : targets) {
        const QString table = snapshot(target.table);
        if (std::string_view(target.method) == "Update") {
            ASSERT_FALSE(table.isEmpty()) << target.label;  // an updater has its row to change
        }
        for (const Value& v : values) {
            SCOPED_TRACE(std::string(target.label) + " <- " + v.label);
            QVariantList args = target.args;
            args[target.at] = v.value;
            ObjectPtr o = createObject(QStringLiteral("Quillet.") + QLatin1StringView(target.cls));
            const Error e = platform::testing::automationErrorOf([&] { o->call(QString::fromLatin1(target.method), args); });
            EXPECT_EQ(e.number(), hr::Overflow) << e.description().toStdString();
            EXPECT_EQ(e.source(), o->classInfo().versionedProgId());
            EXPECT_EQ(e.iid(), o->classInfo().iid);
            EXPECT_EQ(snapshot(target.table), table);
        }
    }

    // The sound values are written, so the refusals above are the hostile value's alone.
    createObject(u"Quillet.Areas")->call(u"Update", t("110000"), short(3), t("京"));
    EXPECT_TRUE(snapshot("Area_Dict").contains(QStringLiteral("3|110000|京|")));
    QVariantList args = priceAdd;
    createObject(u"Quillet.PriceLists")->call(u"Add", args);
    EXPECT_TRUE(snapshot("price_list").contains(QStringLiteral("Y0009")));
}

// The numbers a method converts itself (declared as variants) raise their type mismatch with the
// class's source and interface id, as the typed ones do.
TEST_F(QuilletHostileArgs, VariantNumbersMismatchWithTheClassIdentity)
{
    const std::vector<Target> targets = {
        {"Areas.Update serialNo", "Areas", "Update", "Area_Dict", {t("110000"), t("x"), t("京"), M}, 1, Type::Variant},
        {"Areas.Add serialNo (typed)", "Areas", "Add", "Area_Dict", {t("x"), t("120000"), t("天津市"), t("TJS")}, 0,
         Type::Int16},
        {"Operation.Update StdIndic", "Operation", "Update", "operation_dict", {t("OP9"), M, M, t("x"), M, M, M}, 3,
         Type::Variant},
        {"Operation.Update CreatDate", "Operation", "Update", "operation_dict", {t("OP9"), M, M, M, M, t("x"), M}, 5,
         Type::Variant},
    };
    for (const Target& target : targets) {
        SCOPED_TRACE(target.label);
        const QString table = snapshot(target.table);
        ObjectPtr o = createObject(QStringLiteral("Quillet.") + QLatin1StringView(target.cls));
        QVariantList args = target.args;
        const Error e = platform::testing::automationErrorOf([&] { o->call(QString::fromLatin1(target.method), args); });
        EXPECT_EQ(e.number(), hr::TypeMismatch);
        EXPECT_EQ(e.source(), o->classInfo().versionedProgId());
        EXPECT_EQ(e.iid(), o->classInfo().iid);
        EXPECT_EQ(snapshot(target.table), table);
    }
}

// A NUL in a text is refused before any statement, by the literal helper (every class) and by the
// data road (the gateway's own text); no failure text repeats what stood around it.
TEST_F(QuilletHostileArgs, NulInATextIsRefusedAndRepeatsNothing)
{
    const QString secret = QStringLiteral("top") + QChar(u'\0') + QStringLiteral("cret");
    struct Case {
        const char* label;
        const char* cls;
        const char* method;
        const char* table;
        QVariantList args;
        qint32 number;
    };
    const std::vector<Case> cases = {
        {"Users.Add password", "Users", "Add", "users", {t("hostile"), t("名"), secret, t("0101"), t("9"), kDay},
         hr::InvalidArg},
        {"Users.Update password", "Users", "Update", "users", {t("zhangs"), M, M, secret, M}, hr::InvalidArg},
        {"Users.ChangePassword", "Users", "ChangePassword", "users", {t("zhangs"), t("1"), secret}, hr::InvalidArg},
        {"Users.Login", "Users", "Login", "users", {t("zhangs"), secret, M}, hr::InvalidArg},
        {"Areas.Update name (variant)", "Areas", "Update", "Area_Dict", {t("110000"), M, secret, M}, hr::InvalidArg},
        {"Operation.Add name", "Operation", "Add", "operation_dict",
         {t("OP9"), secret, t("大"), short(1), short(1), kDay, t("SS")}, hr::InvalidArg},
        {"SQLExcute own text", "SQLExcute", "ExecuteSQLText", "users",
         {QStringLiteral("update hiscomm.dbo.users set user_name = 'x' where login_id = '") + secret + u'\''},
         platform::data::code::StatementFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString table = snapshot(c.table);
        ObjectPtr o = createObject(QStringLiteral("Quillet.") + QLatin1StringView(c.cls));
        QVariantList args = c.args;
        const Error e = platform::testing::automationErrorOf([&] { o->call(QString::fromLatin1(c.method), args); });
        EXPECT_EQ(e.number(), c.number) << e.description().toStdString();
        EXPECT_EQ(e.source(), o->classInfo().versionedProgId());
        EXPECT_EQ(e.iid(), o->classInfo().iid);
        EXPECT_TRUE(e.description().contains(QStringLiteral("NUL"))) << e.description().toStdString();
        if (c.number == hr::InvalidArg) {  // the gateway's text is the caller's own statement
            EXPECT_FALSE(e.description().contains(QStringLiteral("top"))) << e.description().toStdString();
            EXPECT_FALSE(e.description().contains(QStringLiteral("cret"))) << e.description().toStdString();
        }
        EXPECT_EQ(snapshot(c.table), table);
    }
}

// A password never shows in a failure text, whatever the provider's message repeats of the
// statement: its literal, apostrophes doubled, reads '***'.
TEST(QuilletSecrets, FailureTextsMaskThePasswordLiterals)
{
    using quillet::maskSecretLiterals;
    const QString insert = QStringLiteral("insert into users values('a','s3cr''et','x') Error:near 's3cr''et'");
    EXPECT_EQ(maskSecretLiterals(insert, {QStringLiteral("s3cr'et")}),
              QStringLiteral("insert into users values('a','***','x') Error:near '***'"));
    EXPECT_EQ(maskSecretLiterals(QStringLiteral("password = 'new' and password = 'old'"),
                                 {QStringLiteral("new"), QStringLiteral("old")}),
              QStringLiteral("password = '***' and password = '***'"));
    // A text that is only part of a literal, or an empty secret, changes nothing.
    EXPECT_EQ(maskSecretLiterals(QStringLiteral("values('news')"), {QStringLiteral("new"), QString()}),
              QStringLiteral("values('news')"));
}

// Through the class: a refused over-long password (the declared length) or a broken key gives a
// failure that names no password.
TEST_F(QuilletHostileArgs, UsersFailuresNameNoPassword)
{
    ObjectPtr users = createObject(u"Quillet.Users");
    const QString longPassword = QStringLiteral("s3cr'et-").repeated(4);
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            users->call(u"Add", t("dup"), t("名"), longPassword, t("0101"), t("9"), kDay);
        } catch (const Error& e) {
            EXPECT_EQ(e.source(), QStringLiteral("Quillet.Users.1"));
            EXPECT_FALSE(e.description().contains(QStringLiteral("s3cr"))) << e.description().toStdString();
            return;
        }
    }
    ADD_FAILURE() << "the second Add of one login was not refused";
}

// Paging lists one row a call: n rows, the end message, a fresh start; independent lists.
#include "feeposttest.h"

using namespace feeposttest;

namespace {
// Steps through GetPatientInfo, GetItemInfo and Get_Bill_Info one call at a time against a small
// seeded database and compares each answer with an expected row or message. SetUp posts three
// vouchers, the patient, item and bill helpers turn a call into a pair of message and handed-out
// text, and row() and end() build the pairs to compare with. The object remembers where a list
// stands between calls, so the expectations in a test depend on the ones before them and cannot be
// reordered.
class Paging : public FeePost {
protected:
    void SetUp() override
    {
        FeePost::SetUp();
        // Z3 is already discharged and Z4 is admitted in March, outside the January range that
        // patient() asks for by default. X1 has a second alias of kind '1', which must not show up
        // as a name or as an extra row.
        rows("insert into patient_info values ('Z1','100','甲','2024-01-01 08:00:00',null,'K1'),"
             "('Z2','200','乙','2024-01-02 08:00:00',null,'K1'),('Z3','300','丙','2024-01-03 08:00:00','2024-01-09','K1'),"
             "('Z4','400','丁','2024-03-01 08:00:00',null,'K1');"
             "insert into hospital_dept values ('K1');"
             "insert into hospital_medi_item values ('X1','S1',null,'0'),('X2','S1',null,'0'),('XN','S1',null,'0');"
             "insert into hosp_medi_item_alias values ('X1','0','一号'),('X1','1','别名'),('X2','0','二号');");
        ASSERT_EQ(connect(), QString());
        // B1 and B2 get the same two lines, so X1 coming back after a row of B1 can mean a restart
        // with the other voucher.
        for (const char* pdh : {"B1", "B2"}) {
            call("Create_Bill", QString::fromLatin1(pdh), QStringLiteral("100"), at("2024-01-05T10:00:00"));
            call("Add_Item", QStringLiteral("X1"), QStringLiteral("K1"), 2.5f, 2.0f);
            call("Add_Item", QStringLiteral("X2"), QStringLiteral("K1"), 1.0f, 3.0f);
            EXPECT_EQ(call("Save_Bill"), QString());
        }
        // The missing alias does not stop the save, but it keeps this line out of both the item
        // list and the bill list below.
        call("Create_Bill", QStringLiteral("B3"), QStringLiteral("200"), at("2024-01-05T10:00:00"));
        call("Add_Item", QStringLiteral("XN"), QStringLiteral("K1"), 1.0f, 1.0f);  // no alias '0'
        EXPECT_EQ(call("Save_Bill"), QString());
    }

    // GetPatientInfo: the message and the inpatient number handed out.
    std::pair<QString, QString> patient(const char* bz, const char* from = "2024-01-01T00:00:00",
                                        const char* to = "2024-01-31T00:00:00")
    {
        // The list has to be a named variable, because the call writes its results back into the
        // arguments and args[3] is read afterwards.
        QVariantList args{at(from), at(to), QString::fromLatin1(bz), QString(), QString(), at("2000-01-01T00:00:00")};
        const QString m = object->call(u"GetPatientInfo", args).toString();
        return {m, args[3].toString()};
    }
    std::pair<QString, QString> item(const char* pdh)
    {
        QVariantList args{QString::fromLatin1(pdh), QString(), QString(), 0.0f, 0.0f, 0.0f};
        const QString m = object->call(u"GetItemInfo", args).toString();
        // The last number is the line total, 2.5 * 2 = 5 for X1. With a message, both text outputs
        // are joined instead, so that comparing with end() shows they are empty.
        return {m, m.isEmpty() ? args[1].toString() + u'|' + args[2].toString() + u'|' + QString::number(args[5].toFloat())
                              : args[1].toString() + args[2].toString()};
    }
    std::pair<QString, QString> bill(const char* zyh)
    {
        QVariantList args{QString::fromLatin1(zyh), QString(), QString(), QString(), 0.0f, 0.0f, 0.0f, QDateTime()};
        const QString m = object->call(u"Get_Bill_Info", args).toString();
        return {m, m.isEmpty() ? args[2].toString() + u'|' + args[3].toString() : args[1].toString() + args[2].toString()};
    }
};
using Answer = std::pair<QString, QString>;
Answer row(const char* value) { return {QString(), QString::fromUtf8(value)}; }
Answer end(const char* message) { return {QString::fromUtf8(message), QString()}; }
}  // namespace

TEST_F(Paging, PatientListsPageIndependently)
{
    const Answer over = end("已到上次查询的最后一条记录，正在清除上次数据");
    // List "1" holds those still in hospital, Z1 and Z2; list "3" adds the discharged Z3; list "2"
    // has Z3 alone.
    EXPECT_EQ(patient("1"), row("100"));
    EXPECT_EQ(patient("3"), row("100"));
    EXPECT_EQ(patient("1", "2030-01-01T00:00:00", "2030-02-01T00:00:00"), row("200"));  // the open list goes on
    EXPECT_EQ(patient("3"), row("200"));
    EXPECT_EQ(patient("1"), over);
    EXPECT_EQ(patient("3"), row("300"));
    EXPECT_EQ(patient("3"), over);
    EXPECT_EQ(patient("3"), row("100"));  // starts again
    EXPECT_EQ(patient("2"), row("300"));  // one row
    EXPECT_EQ(patient("2"), over);
    // The end message closed list 2, so this call reads its dates again and finds nobody in 2030.
    EXPECT_EQ(patient("2", "2030-01-01T00:00:00", "2030-02-01T00:00:00"),
              end("在翊岚医院系统中：在此时间段没有已出院的病人"));
    EXPECT_EQ(patient("1", "2030-01-01T00:00:00", "2030-02-01T00:00:00"),
              end("在翊岚医院系统中：在此时间段没有正在住院的病人"));
    EXPECT_EQ(patient("3", "2030-01-01T00:00:00", "2030-02-01T00:00:00"), row("200"));  // list 3 is open
    // Another p_bz: a message, nothing handed out, the date left as given.
    QVariantList args{at("2024-01-01T00:00:00"), at("2024-02-01T00:00:00"), QStringLiteral("4"), QStringLiteral("x"),
                      QStringLiteral("y"), at("2000-01-01T00:00:00")};
    EXPECT_FALSE(object->call(u"GetPatientInfo", args).toString().isEmpty());
    EXPECT_EQ(args[3].toString(), QString());
    EXPECT_EQ(args[5].toDateTime(), at("2000-01-01T00:00:00"));
}

TEST_F(Paging, ItemsOfAVoucher)
{
    EXPECT_EQ(item(" "), end("凭单号为空"));
    EXPECT_EQ(item("B1"), row("X1|一号|5"));
    EXPECT_EQ(item("B2"), row("X1|一号|5"));  // another voucher restarts
    EXPECT_EQ(item("B2"), row("X2|二号|3"));
    EXPECT_EQ(item("B2"), end("在翊岚医院系统中：凭单号B2已取完了所有的医疗项目"));
    EXPECT_EQ(item("B2"), row("X1|一号|5"));
    // B3 was saved, but its single item has no alias '0', so it looks the same as an unknown
    // voucher.
    EXPECT_EQ(item("B3"), end("在翊岚医院系统中：凭单号B3不存在"));
    EXPECT_EQ(item("NONE"), end("在翊岚医院系统中：凭单号NONE不存在"));
}

TEST_F(Paging, BillsOfAPatient)
{
    // 300 is refused as discharged, while 400 is in hospital and merely has no charges.
    EXPECT_EQ(bill("300"), end("在翊岚医院系统中：住院号300没有对应的正在住院的病人"));
    EXPECT_EQ(bill("400"), end("在翊岚医院系统中：住院号400还未发生费用"));
    EXPECT_EQ(bill("100"), row("X1|一号"));
    EXPECT_EQ(bill("Z1"), row("X2|二号"));  // the same patient by serial number goes on
    // The check runs on its own cursor and leaves the list where it was.
    EXPECT_EQ(call("Prepare_Chk_Bill", QStringLiteral("Z1")), QString());
    EXPECT_EQ(call("Prepare_Chk_Bill", QStringLiteral("400")), QStringLiteral(" 在翊岚医院系统中：住院号400还没有发生费用"));
    EXPECT_EQ(call("Prepare_Chk_Bill", QStringLiteral("300")),
              QStringLiteral("在翊岚医院系统中：住院号300没有对应的正在住院的病人"));
    // The list runs over both vouchers: X1 and X2 of B1 came before the checks, X1 and X2 of B2
    // follow.
    EXPECT_EQ(bill("100"), row("X1|一号"));  // B2's first line
    EXPECT_EQ(bill("100"), row("X2|二号"));
    EXPECT_EQ(bill("100"), end("在翊岚医院系统中：住院号100已取完了所有的费用"));
    EXPECT_EQ(bill("100"), row("X1|一号"));
    EXPECT_EQ(bill("200"), end("在翊岚医院系统中：住院号200还未发生费用"));  // another patient restarts
    // Once disconnected, each of the calls answers with the connection message instead of rows
    // from a list opened earlier.
    call("Disconnect_DB");
    EXPECT_EQ(bill("100"), end("尚未与数据库建立连接"));
    EXPECT_EQ(item("B1"), end("尚未与数据库建立连接"));
    EXPECT_EQ(patient("1"), end("尚未与数据库建立连接"));
    EXPECT_EQ(call("Prepare_Chk_Bill", QStringLiteral("100")), QStringLiteral("尚未与数据库建立连接"));
}

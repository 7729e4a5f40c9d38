// Each method's statement per argument combination, byte for byte, as the last statement of
// the call (the calls run on a demo data folder).
#include "marvessatest.h"

using namespace marvessatest;

namespace {
// The cases of a table run in order on the same data, so a case may build on rows that an earlier
// one stored.
struct Case {
    // Appears only in failure messages, where it tells apart several cases of the same method.
    const char* label;
    const char* method;
    // The order is that of the method's parameters, which is not always the order of the columns
    // in the statement. M keeps the place of an argument that is left out.
    QVariantList args;
    // Spacing and letter case count, including double spaces and a space at the end, so copy the
    // text exactly when a statement changes.
    const char* statement;
};

class MarvessaStatements : public ::testing::Test {
protected:
    // Runs once per test, not once per case: each TEST_F starts with a new demo folder, and its
    // cases then see one another's writes.
    void SetUp() override { platform::testing::makeDataFolder(true); }
    // Runs each case through a new object and compares the statement the service recorded last
    // with the expected one. Result sets are not looked at, so this proves the text of a statement
    // and not its effect.
    void check(const char* cls, const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.label);
            // The case is const, so the call gets a copy that it may change without touching the
            // table.
            QVariantList args = c.args;
            // An Error is reported as a failure and the loop goes on, so one refused call does not
            // hide the cases after it. The comparison below still runs and shows how far the call
            // came.
            try {
                make(cls)->call(QString::fromLatin1(c.method), args);
            } catch (const Error& e) {
                ADD_FAILURE() << e.description().toStdString();
            }
            // Only the last statement counts. For a numbering Add that is the insert, because the
            // number query runs before it.
            EXPECT_EQ(platform::service::lastStatement().toStdString(), std::string(c.statement));
        }
    }
};
}  // namespace

// Covers the text forms the other tests rely on: texts are quoted with inner quotes doubled
// (O'Neil becomes 'O''Neil'), numbers stand bare, and dates are written with their time. The two
// status updates differ only in the value they set, 1 or 2. FindRet leaves out both values, and
// FindVisitHistory asks for 2 alone.
TEST_F(MarvessaStatements, ClinicMaster)
{
    // The 27 values stand in the order of the insert's column list, so a value added or moved here
    // shifts all the following ones. The date 1899-12-30 is the zero point of automation dates; it
    // is written as an ordinary date and not as null.
    const QVariantList add = {s("R1"), kDay, i16(3), s("C01"), s("上午"), i16(2), s("P1"), s("O'Neil"), s("男"),
                              i16(40), s("干部"), s("自费"), s(""), s(""), s("单位"), i16(1), s("0101"), s("张三"),
                              i16(0), kMidnight, s("op"), QDateTime(QDate(1899, 12, 30), QTime(0, 0)), s(""), s("A1"),
                              s("普通号"), s("cough"), i16(0)};
    // FindRet always starts with its status condition and appends one "and" part for each argument
    // given. A missing argument adds nothing, while Empty and Null still add a comparison with ''.
    // Text is converted to the column's kind: "12" for the visit number becomes a bare 12, and
    // "2002-05-07" becomes midnight of that day. The spacing differs between parts: the number and
    // date of the visit registration are preceded by two spaces, the others by one.
    check("ClinicMaster",
          {
              {"Add", "Add", add,
               "Insert into outpadm.dbo.Clinic_Master( Regist_NO,visit_date, Visit_No, clinic_id, Time_Desc, "
               "Day_Of_Week,patient_id,  name, sex, age, Identity_descript, charge_type,  insurance_type, insurance_no, "
               "Unit_In_Contract, First_visit, visit_dept,  doctor, regist_status, regist_date,  Operator, "
               "returned_date, returned_operator, ACCT_NO,  Clinic_Type, Sympton, MR_PROVIDED_FLAG) "
               "values('R1','2002-05-07 08:30:00',3,'C01','上午',2,'P1','O''Neil','男',40,'干部','自费','','','单位',1,"
               "'0101','张三',0,'2002-05-07 00:00:00','op','1899-12-30 00:00:00','','A1','普通号','cough',0)"},
              {"Delete", "Delete", {s("R'1")}, "delete from outpadm.dbo.Clinic_Master where Regist_NO ='R''1'"},
              {"Find", "Find", {s("R1")}, "Select * From outpadm.dbo.Clinic_Master where Regist_NO ='R1'"},
              {"FindRet none", "FindRet", {M, M, M, M, M},
               "Select * From outpadm.dbo.Clinic_Master where regist_status not in(1,2)   "},
              {"FindRet all", "FindRet", {s("R1"), kDay, QVariant(7), s("C01"), s("0101")},
               "Select * From outpadm.dbo.Clinic_Master where regist_status not in(1,2)    and  Regist_NO='R1' and  "
               "visit_date='2002-05-07 08:30:00' and Visit_No =7 and clinic_id ='C01' and visit_dept ='0101'"},
              {"FindRet date, number as text", "FindRet", {M, s("2002-05-07"), s("12"), M, M},
               "Select * From outpadm.dbo.Clinic_Master where regist_status not in(1,2)    and  "
               "visit_date='2002-05-07 00:00:00' and Visit_No =12"},
              {"FindRet Empty and Null", "FindRet", {empty(), M, M, null(), M},
               "Select * From outpadm.dbo.Clinic_Master where regist_status not in(1,2)    and  Regist_NO='' and "
               "clinic_id =''"},
              {"UpdateStatus", "UpdateStatus", {s("R1")},
               "update outpadm.dbo.Clinic_Master set regist_status = 1 where Regist_NO ='R1'"},
              {"FindVisitHistory", "FindVisitHistory", {s("P1")},
               "Select * From outpadm.dbo.Clinic_Master where Patient_id ='P1' and regist_status = 2 Order By visit_date"},
              {"UpdateStatus2", "UpdateStatus2", {s("R1")},
               "update outpadm.dbo.Clinic_Master set regist_status = 2 where Regist_NO ='R1'"},
          });
}

// Shows how money is written: six decimals, a point and no quotes, so 12.5 becomes 12.500000 and
// -3.25 becomes -3.250000.
TEST_F(MarvessaStatements, ClinicDetail)
{
    // Delete needs both the registration and the row number, and -1 passes through as an ordinary
    // number. Find takes the registration alone and so returns all of its rows.
    check("ClinicDetail",
          {
              {"Add", "Add",
               {s("R1"), kDay, i16(3), s("C01"), s("挂号费"), s("Z"), s("110100001A"), s("挂号费"), s("/"), money(12.5),
                money(-3.25), i16(1)},
               "Insert into outpadm.dbo.Clinic_Detail(Regist_NO,Visit_Date,Visit_No,clinic_id,Charge_Item,Item_Class,"
               "Item_Code,Item_Name,Item_Spec,price,Costs, Sub_No) values('R1','2002-05-07 08:30:00',3,'C01','挂号费',"
               "'Z','110100001A','挂号费','/',12.500000,-3.250000,1)"},
              {"Delete", "Delete", {s("R1"), i16(-1)},
               "Delete From outpadm.dbo.Clinic_Detail Where Regist_NO='R1' and Sub_No = -1"},
              {"Find", "Find", {s("R1")}, "Select * From outpadm.dbo.Clinic_Detail where Regist_NO ='R1'"},
          });
}

// Both classes build Find from optional filters: the first one given brings "Where" and the next
// ones "And". When the leading filter is missing, "Where" follows two spaces instead of one, and
// the expected texts keep that difference.
TEST_F(MarvessaStatements, ClinicIndexAndChargeClassDict)
{
    // In Update the clinic id is the only filter and the department is a new value. Delete uses
    // the same two arguments as filters, so D01 changes a row in one method and selects it in the
    // other. FindClinicId takes the type first and the department second.
    check("ClinicIndex",
          {
              {"Add", "Add", {s("C01"), s("D01"), s("O'Neil"), s("主任"), s("专家号")},
               "Insert into outpadm.dbo.Clinic_index(CLinic_id,clinic_dept,doctor,doctor_title,clinic_type) "
               "values('C01','D01','O''Neil','主任','专家号')"},
              {"Update", "Update", {s("C01"), s("D01"), s("d"), s("t"), s("c")},
               "Update outpadm.dbo.Clinic_index Set Clinic_Dept='D01',Doctor='d',Doctor_Title='t',Clinic_Type='c' "
               "Where CLinic_id='C01'"},
              {"Find none", "Find", {M, M}, "Select * From outpadm.dbo.Clinic_index "},
              {"Find both", "Find", {s("C01"), s("D01")},
               "Select * From outpadm.dbo.Clinic_index Where CLinic_id='C01' And  Clinic_Dept ='D01'"},
              {"Find dept", "Find", {M, s("D01")}, "Select * From outpadm.dbo.Clinic_index  Where  Clinic_Dept ='D01'"},
              {"Delete", "Delete", {s("C01"), s("D01")},
               "Delete From outpadm.dbo.Clinic_index Where CLinic_id='C01' And  Clinic_Dept ='D01'"},
              {"FindClinicId", "FindClinicId", {s("普通号"), s("0101")},
               "Select * From outpadm.dbo.Clinic_index where Clinic_Type = '普通号' and Clinic_Dept = '0101'"},
          });
    // The first three arguments of Update choose the row and the last two are written, so 50 and 0
    // land in the Set part although they come last. Find takes its filters in the same order as
    // Update's first three: clinic type, charge item, charge type.
    check("ChargeClassDict",
          {
              {"Add", "Add", {s("T"), s("C"), i16(-1), i16(1)},
               "Insert into outpadm.dbo.Charge_Class_Dict(Clinic_Type,Charge_Type,Charge_Ratio,Is_Use) "
               "values('T','C',-1,1)"},
              {"Delete", "Delete", {s("T"), s("C")},
               "delete from outpadm.dbo.Charge_Class_Dict where Clinic_Type ='T' and Charge_Type ='C'"},
              {"Update", "Update", {s("T"), s("I"), s("C"), i16(50), i16(0)},
               "Update outpadm.dbo.Charge_Class_Dict Set Charge_Ratio=50,Is_Use=0 Where Clinic_Type='T' and "
               "Charge_Item='I' and Charge_Type='C'"},
              {"Find none", "Find", {M, M, M}, "Select * From outpadm.dbo.Charge_Class_Dict "},
              {"Find type and charge type", "Find", {s("T"), M, s("C")},
               "Select * From outpadm.dbo.Charge_Class_Dict Where Clinic_Type='T' And  Charge_Type ='C'"},
              {"Find item and charge type", "Find", {M, s("I"), s("C")},
               "Select * From outpadm.dbo.Charge_Class_Dict  Where  Charge_Item ='I' And  Charge_Type ='C'"},
              {"Find charge type", "Find", {M, M, s("C")},
               "Select * From outpadm.dbo.Charge_Class_Dict  Where  Charge_Type ='C'"},
          });
}

// Add has no argument for Sub_No, because the service works it out from the rows the clinic
// already has. The first case expects 1, as C'1 has no rows yet in the new folder.
TEST_F(MarvessaStatements, ClinicPrice)
{
    // Update finds its row by the first and third arguments, clinic and number; the charge item is
    // a new value there, but a filter in Delete and Find. A number given as the text "3" yields
    // the same bare 3 as a short does. Find without filters has no trailing space, unlike in the
    // classes above. GetClinicPrice reads the price from the price list, matched on item class,
    // code and specification together.
    check("ClinicPrice",
          {
              {"Add", "Add", {s("C'1"), s("挂号费"), s("Z"), s("110100001A"), s("挂号费"), s("/")},
               "Insert into outpadm.dbo.Outp_Adm_Charge_Dict(CLinic_id,Charge_Item,Sub_No,Item_Class,Item_Code,"
               "Item_Name,Item_Spec) values('C''1','挂号费',1,'Z','110100001A','挂号费','/')"},
              {"Update", "Update", {s("C1"), s("诊查费"), i16(2), s("Z"), s("X"), s("n"), s("/")},
               "Update outpadm.dbo.Outp_Adm_Charge_Dict Set Item_Class='Z', Charge_Item='诊查费', Item_Code='X', "
               "Item_Name='n', Item_Spec='/'  Where CLinic_id='C1' And Sub_No=2"},
              {"Delete clinic", "Delete", {s("C1"), M, M},
               "Delete From outpadm.dbo.Outp_Adm_Charge_Dict Where CLinic_id='C1'"},
              {"Delete charge and number", "Delete", {s("C1"), s("挂号费"), s("3")},
               "Delete From outpadm.dbo.Outp_Adm_Charge_Dict Where CLinic_id='C1' and Charge_Item='挂号费' and Sub_No =3"},
              {"Delete number", "Delete", {s("C1"), M, i16(3)},
               "Delete From outpadm.dbo.Outp_Adm_Charge_Dict Where CLinic_id='C1' and Sub_No =3"},
              {"Find none", "Find", {M, M}, "Select * From outpadm.dbo.Outp_Adm_Charge_Dict"},
              {"Find both", "Find", {s("C1"), s("挂号费")},
               "Select * From outpadm.dbo.Outp_Adm_Charge_Dict Where CLinic_id='C1' And Charge_Item='挂号费'"},
              {"Find charge", "Find", {M, s("挂号费")},
               "Select * From outpadm.dbo.Outp_Adm_Charge_Dict Where Charge_Item='挂号费'"},
              {"GetClinicPrice", "GetClinicPrice", {s("C1"), s("挂号费")},
               "select item.CLinic_id, Item.Charge_Item,Price.Item_Class,Price.item_Code,Price.Item_Spec ,price.price "
               "from outpadm.dbo.Outp_Adm_Charge_Dict Item,  hiscomm.dbo.Price_List Price where item.Item_Class = "
               "price.Item_Class and item.Item_Code = price.Item_code and item.Item_Spec = Price.Item_Spec and "
               "item.CLinic_id = 'C1' and item.Charge_Item = '挂号费'"},
          });
    // The numbering Add runs its number query first, on the same connection.
    platform::data::StatementRecording rec;
    // The recording is created just before this call, so the calls of the table above are not in
    // it.
    call("ClinicPrice", "Add", {s("C2"), s("挂号费"), s("Z"), s("A"), s("n"), s("/")});
    // Fatal, because the next check reads the first entry. The two statements are the number query
    // and the insert; no isolation statement appears on a data folder, while on the ODBC road the
    // same Add starts with one.
    ASSERT_EQ(rec.statements().size(), 2);
    // For a clinic without rows Max gives null, which isnull turns into 0, so numbering starts at
    // 0 + 1 = 1. With a highest number of 4 the next would be 5.
    EXPECT_EQ(rec.statements()[0], QStringLiteral("Select isnull(Max(Sub_No),0) + 1 As SubNo from "
                                                  "outpadm.dbo.Outp_Adm_Charge_Dict WHere CLinic_id='C2'"));
}

// The schedule of a day is keyed by date, clinic, period and weekday, in that argument order. Find
// can leave out any of them, Delete shows only the weekday left out, and the Update cases give all
// four.
TEST_F(MarvessaStatements, ClinicOfRegist)
{
    // After the four keys, Update takes the registration limit, appointment limit, current number,
    // registered count and appointment count, and sets only those given. The text has its own
    // order: with 30, 10 and 9 passed in that sequence, Current_No =9 comes first. Commas stand
    // only between columns that are set, as the single-column cases show. Delete quotes the
    // weekday as '2' while Find and Update write a bare 2. Between includes both ends, so
    // DeleteByDate also takes rows dated exactly at the upper bound.
    check("ClinicOfRegist",
          {
              {"Find none", "Find", {M, M, M, M}, "Select * From outpadm.dbo.Clinic_Of_Regist  "},
              {"Find all", "Find", {kMidnight, s("C1"), s("上午"), i16(2)},
               "Select * From outpadm.dbo.Clinic_Of_Regist   Where Clinic_Date='2002-05-07 00:00:00' And CLinic_id='C1' "
               "And Time_Desc='上午' And Day_Of_Week=2"},
              {"Find period and weekday", "Find", {M, M, s("上午"), s("2")},
               "Select * From outpadm.dbo.Clinic_Of_Regist   Where Time_Desc='上午' And Day_Of_Week=2"},
              {"Delete", "Delete", {kMidnight, s("C1"), s("上午"), M},
               "Delete From outpadm.dbo.Clinic_of_regist Where  Clinic_Date='2002-05-07 00:00:00' And  CLinic_id='C1' "
               "And  Time_Desc ='上午'"},
              {"Delete weekday", "Delete", {kMidnight, s("C1"), s("上午"), i16(2)},
               "Delete From outpadm.dbo.Clinic_of_regist Where  Clinic_Date='2002-05-07 00:00:00' And  CLinic_id='C1' "
               "And  Time_Desc ='上午' And  Day_Of_Week ='2'"},
              {"DeleteByDate", "DeleteByDate", {kMidnight, kDay, M},
               "Delete From outpadm.dbo.Clinic_of_regist Where Clinic_Date Between '2002-05-07 00:00:00' and "
               "'2002-05-07 08:30:00'"},
              {"DeleteByDate clinic", "DeleteByDate", {kMidnight, kDay, s("C1")},
               "Delete From outpadm.dbo.Clinic_of_regist Where Clinic_Date Between '2002-05-07 00:00:00' and "
               "'2002-05-07 08:30:00' and CLinic_id='C1'"},
              {"Update number", "Update", {kMidnight, s("C1"), s("上午"), i16(2), M, M, M, i16(5), M, M},
               "Update outpadm.dbo.Clinic_of_regist Set Regist_Num =5 Where Clinic_Date='2002-05-07 00:00:00' and "
               "CLinic_id ='C1' and Time_Desc ='上午' and Day_Of_Week =2"},
              {"Update both", "Update", {kMidnight, s("C1"), s("上午"), i16(2), M, M, i16(9), i16(5), M, M},
               "Update outpadm.dbo.Clinic_of_regist Set Current_No =9,Regist_Num =5 Where Clinic_Date='2002-05-07 "
               "00:00:00' and CLinic_id ='C1' and Time_Desc ='上午' and Day_Of_Week =2"},
              {"Update limits", "Update",
               {kMidnight, s("C1"), s("上午"), i16(2), i16(30), i16(10), i16(9), M, i16(4), money(5)},
               "Update outpadm.dbo.Clinic_of_regist Set Current_No =9,Regist_Limit =30,Appoint_Limit =10,Appoint_Num =4 "
               "Where Clinic_Date='2002-05-07 00:00:00' and CLinic_id ='C1' and Time_Desc ='上午' and Day_Of_Week =2"},
              {"Update limit alone", "Update", {kMidnight, s("C1"), s("上午"), i16(2), i16(30), M, M, M, M, M},
               "Update outpadm.dbo.Clinic_of_regist Set Regist_Limit =30 Where Clinic_Date='2002-05-07 00:00:00' and "
               "CLinic_id ='C1' and Time_Desc ='上午' and Day_Of_Week =2"},
              {"Add", "Add", {kMidnight, s("C1"), s("上午"), i16(2), i16(30), i16(10), i16(0), i16(0), i16(1)},
               "Insert into outpadm.dbo.Clinic_of_regist(Clinic_Date, CLinic_id, Time_Desc, Day_Of_Week,Regist_Limit,  "
               "Appoint_Limit,  Regist_Num,  Appoint_Num,  Current_No) values('2002-05-07 00:00:00','C1','上午',2,30,"
               "10,0,0,1)"},
          });
}

// Here the weekday comes before the period in the argument lists, the reverse of ClinicOfRegist,
// so the argument lists of the two classes cannot be swapped.
TEST_F(MarvessaStatements, ClinicSchedule)
{
    // The last two arguments of Add and Update are the limits, which Update writes while the first
    // three select the row. Delete with the clinic alone removes its whole schedule; weekday and
    // period narrow that down to one entry.
    check("ClinicSchedule",
          {
              {"Add", "Add", {s("C1"), i16(2), s("上午"), i16(30), i16(10)},
               "Insert into outpadm.dbo.CLINIC_SCHEDULE(CLinic_id,Day_Of_Week,Time_Desc,Regist_limits,Appoint_limits) "
               "values('C1',2,'上午',30,10)"},
              {"Update", "Update", {s("C'1"), i16(2), s("上午"), i16(30), i16(10)},
               "Update outpadm.dbo.CLINIC_SCHEDULE Set Regist_Limits=30,Appoint_Limits=10 Where CLinic_id='C''1' and "
               "Day_Of_Week=2 and Time_Desc='上午'"},
              {"Find none", "Find", {M, M, M}, "Select * From outpadm.dbo.CLINIC_SCHEDULE "},
              {"Find weekday and period", "Find", {M, i16(2), s("上午")},
               "Select * From outpadm.dbo.CLINIC_SCHEDULE Where Day_Of_Week=2 And Time_Desc='上午'"},
              {"Find all", "Find", {s("C1"), i16(2), s("上午")},
               "Select * From outpadm.dbo.CLINIC_SCHEDULE Where CLinic_id='C1' And Day_Of_Week=2 And Time_Desc='上午'"},
              {"Delete clinic", "Delete", {s("C1"), M, M}, "Delete From outpadm.dbo.CLINIC_SCHEDULE Where CLinic_id ='C1'"},
              {"Delete all", "Delete", {s("C1"), i16(2), s("上午")},
               "Delete From outpadm.dbo.CLINIC_SCHEDULE Where CLinic_id ='C1' and Day_Of_Week=2 and Time_Desc ='上午'"},
          });
}

// The three classes share one folder here but write to different tables, so their groups do not
// affect one another.
TEST_F(MarvessaStatements, ClinicTypeOutpCheckMasterOutpPatientMaster)
{
    // The order of the first two cases matters: the second Add gets 2 because the first one stored
    // 1 for the same type. Swapping them or running one alone would break the expected numbers.
    check("ClinicType",
          {
              {"Add", "Add", {s("急诊号")},
               "Insert into outpadm.dbo.Clinic_Type_Dict(Clinic_Type,Serial_No) values('急诊号',1)"},
              {"Add again", "Add", {s("急诊号")},
               "Insert into outpadm.dbo.Clinic_Type_Dict(Clinic_Type,Serial_No) values('急诊号',2)"},
              {"Find", "Find", {}, "Select * From outpadm.dbo.Clinic_Type_Dict "},
          });
    // The arguments begin with the operator, the date and the account number, but the columns
    // begin with number, date and operator, so the first and third values trade places. 70000 is
    // passed as a plain int because i16 would wrap it to 4464.
    check("OutpCheckMaster",
          {
              {"Add", "Add", {s("收费员"), kDay, s("A'1"), QVariant(7), QVariant(70000), money(12.5), money(0), money(-3.25)},
               "insert into Outpadm.dbo.Outp_Check_Master (ACCT_NO, ACCT_DATE, OPERATOR, TotalNums, TotalInNums, "
               "TOTAL_COSTS, TOTAL_INCOME, REFUND_COSTS) values ('A''1','2002-05-07 08:30:00','收费员',7,70000,"
               "12.500000,0.000000,-3.250000)"},
          });
    // Update sets only what is given, and its text depends on the combination, not just on the
    // column: the sign is written charge_up_sign='1' when alone but charge_up_sign = '0' after
    // other columns, and the record also gains a space after the equals sign when alone. An amount
    // given as the text "10.5" is written like money, as 10.500000.
    check("OutpPatientMaster",
          {
              {"Add", "Add", {s("P1"), i16(2), s("H1"), s("1"), money(12.5), money(12.5)},
               "Insert into outpadm.dbo.outp_patient_master(patient_id,diagnose_time,health_record_id,charge_up_sign,"
               "prepayments,prepaymentsuse) values('P1',2,'H1','1',12.500000,12.500000)"},
              {"Update sign", "Update", {s("P1"), M, M, M, s("1")},
               "update outpadm.dbo.outp_patient_master set  charge_up_sign='1' where patient_id='P1'"},
              {"Update use and record", "Update", {s("P1"), M, money(3), s("H'2"), M},
               "update outpadm.dbo.outp_patient_master set  prepaymentsuse=3.000000 , health_record_id='H''2' where "
               "patient_id='P1'"},
              {"Update all", "Update", {s("P1"), s("10.5"), money(3), s("H"), s("0")},
               "update outpadm.dbo.outp_patient_master set  prepayments=10.500000, prepaymentsuse=3.000000 , "
               "health_record_id='H' , charge_up_sign = '0' where patient_id='P1'"},
              {"Update record", "Update", {s("P1"), M, M, s("H"), M},
               "update outpadm.dbo.outp_patient_master set  health_record_id= 'H' where patient_id='P1'"},
              {"Find", "Find", {s("P1")}, "select * from outpadm.dbo.outp_patient_master where patient_id='P1'"},
              {"Find every", "Find", {s("")}, "select * from outpadm.dbo.outp_patient_master"},
          });
}

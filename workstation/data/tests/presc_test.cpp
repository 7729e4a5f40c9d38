// ClsPresc::AddPresc on a real data folder: statements, stock checks, the doctor's row, the
// failure path, and what reaches SQL from typed text.
#include "datafixture.h"

#include "platform/automation/error.h"
#include "platform/data/procedures.h"
#include "workstation/data/writer.h"

using namespace writertest;

namespace {

// Compared as a whole string with the first recorded statement, so the two spaces before the
// quoted name and the two at the end are part of what is pinned.
const QString kSequence = QStringLiteral("exec PhamstoreNew.dbo.Get_Sequence  'MZPresc'  ");

// Keeps the recorded statements that mention the stock table, in the order they ran, so a test can
// tell a check that ran and refused from one that never ran. The match is case-sensitive and
// relies on the lower-case table name the look-up is written with.
QStringList stockLookups(const QStringList& statements)
{
    QStringList out;
    for (const QString& s : statements)
        if (s.contains(u"pham_stock_table"))
            out << s;
    return out;
}

}  // namespace

using PrescSave = WriterTest;

// The recorded list is compared whole, so an extra, missing or reordered statement fails as surely
// as a changed character. For one drug line the order is number, master row, stock look-up, detail
// row, doctor's row look-up, doctor's row insert. Other tests here index into this order.
TEST_F(PrescSave, RunsThePartsStatementsInOrder)
{
    Save s;
    // A leftover value in the out argument: the check after the save then proves that AddPresc
    // overwrote it.
    QString no = QStringLiteral("old");
    platform::data::StatementRecording rec;
    ASSERT_TRUE(s.presc(no));
    EXPECT_EQ(no, u"1");
    // The master's totals are the ones the caller passes, not a sum over the lines: 12.5 goes into
    // Presc_Master while the single line carries 48 x 0.5 = 24. In the detail insert the line's 37
    // fields follow Presc_no in order, so field 0 is Presc_sno, 11 repetition, 13 amount, 14 price
    // and 18 costs. The tests below change fields by these positions.
    const QStringList expected = {
        kSequence,
        QStringLiteral(
            "insert into outpdoctor.dbo.Presc_Master (Presc_No,Regist_NO,Patient_Id,name,name_phonetic,sex,age,"
            "inentity,charge_type,unit_in_contract,visit_date,total_costs,total_charges,operator,rcpt_no,Order_dept,"
            "PrescFlag,Visit_no,CDrug_DJ,Cdrug_Memo,HCard_no,Diag) values ('1','R001','P001','张三','ZS','男',"
            "'30岁','','自费','',getdate(),12.5,12.5,'王医生','','D01','','1','0','饭后','C001','感冒')"),
        QStringLiteral(
            "select stock.pham_code,stock.pham_spec,name.pham_name,batch_time,stock.pham_unit,stock.pr_rate,"
            "package_spec,package_unit,Quantity/package_Amount as quantity,Quantity as MinQuantity,"
            "Usable_Quantity/package_Amount as Usable,usable_quantity,Retail_Price*Package_Amount as Retail,"
            "Retail_Price,purchase_price*package_Amount as Purchase,Purchase_price,Batch_No,Expire_Date,"
            "supply_Ind,firm_id,location from phamstorenew.dbo.pham_stock_table stock,"
            "phamstorenew.dbo.pham_name_dict name where stock.pham_code=name.pham_code and "
            "name.std_indicator=1 and storage='XY' and stock.pham_code='Y001' and pham_spec='0.25g*24' and "
            "batch_time='B1'"),
        QStringLiteral(
            "insert into outpdoctor.dbo.Presc_Detail (Presc_no,Presc_sno,item_class,rcpt_class,rcpt_on_inp_class,"
            "class_on_reckoning,item_code,item_name,item_spec,batch_no,package_spec,package_unit,repetition,"
            "performed_by,amount,price,units,order_dept,order_doctor,costs,charges,perform_stat,presctype,"
            "subj_code,package,Frequency,Dosage,Usage,order_no,order_sub_no,FREQ_DETAIL,daynum,"
            "PROVIDED_INDICATOR,perform_nurse,Skin_result,perform_result,tym,tymdm) values ('1',1,'A','西药',"
            "'西药','西药','Y001','阿莫西林','0.25g*24','B1','24','盒',1,'XY',48,0.5,'粒','D01','wys',24,24,"
            "'0',1,'','','tid','1','口服',1,1,'',3,1,'','','','','')"),
        QStringLiteral("select * from OutpDoctor.dbo.DoctorManagePat  where regist_no ='R001' and Order_Doctor ='王医生'"),
        QStringLiteral("insert into OutpDoctor.dbo.DoctorManagePat (Regist_NO,Patient_ID,Patient_Name,Order_Doctor,"
                       "Presc_no,PrescNumber,card_no) values ('R001','P001','张三','王医生','1',1,'C001')")};
    EXPECT_EQ(rec.statements(), expected);

    // the second drug save of the visit counts the doctor's row up
    rec.clear();
    // The same visit and doctor again: the look-up now finds the row the first save left, so the
    // last statement is an update instead of an insert.
    ASSERT_TRUE(s.presc(no));
    EXPECT_EQ(no, u"2");
    EXPECT_EQ(rec.statements().last(), QStringLiteral("update OutpDoctor.dbo.DoctorManagePat set "
                                                      "prescnumber=prescnumber+1 where regist_no='R001' and "
                                                      "Order_Doctor ='王医生'"));
    EXPECT_TRUE(session.messages().isEmpty());
    // Both saves must be there under their own numbers, and exam_no, which the insert does not
    // name, must stay Null; rows() shows that as <null>.
    EXPECT_EQ(rows(QStringLiteral("select Presc_No, Regist_NO, total_costs, Diag, exam_no from outpdoctor..presc_master "
                                  "order by Presc_No")),
              (std::vector<QStringList>{{"1", "R001", "12.5", "感冒", "<null>"}, {"2", "R001", "12.5", "感冒", "<null>"}}));
}

// Need = amount × repetition against usable_quantity: equal passes, one more fails; class
// letters in any case are checked, others are not.
TEST_F(PrescSave, StockCheckByClassAndQuantity)
{
    // One save and its expected outcome. The number of look-ups is kept apart from the result,
    // because a class that is not checked and a quantity that passes both end in a saved order.
    struct Case {
        const char* what;
        QString itemClass, amount, repetition;
        bool herbal;
        bool saved;
        int lookups;
    };
    // Y001 has 100 usable and the herbal row 44. 15 x 3 = 45 is refused and 22 x 2 = 44 passes, so
    // the repetition must be multiplied in; amounts of 15 or 22 alone would both pass. An amount
    // of 100.5 against 100 is refused, which would not happen if the need were cut to a whole
    // number. Class C goes through with 5000 and no look-up.
    const Case cases[] = {
        {"equal to the stock", "A", "100", "1", false, true, 1},
        {"one over", "A", "101", "1", false, false, 1},
        {"lower-case a", "a", "100", "1", false, true, 1},
        {"class C is not checked", "C", "5000", "1", false, true, 0},
        {"herbal 15 x 3 against 44", "B", "15", "3", true, false, 1},
        {"herbal 22 x 2 against 44", "b", "22", "2", true, true, 1},
        {"fractional need 33.5 x 1", "A", "100.5", "1", false, false, 1},
    };
    // The saves of earlier cases stay in the tables while the loop runs, so each case gets its own
    // visit number and the counts below filter on it.
    int regist = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Messages pile up in the session across cases; without this the check for exactly one
        // message would also count those of earlier refusals.
        session.clearRecords();
        Save s;
        s.regist = QStringLiteral("R%1").arg(++regist);
        QStringList line = drugLine(1, c.itemClass);
        // Points the line at the herbal stock row: code, name, specification, batch and, in field
        // 12, the storage. That field is both performed_by in the detail row and the storage the
        // stock look-up filters on, so it has to change with the code or no stock row is found.
        if (c.herbal) {
            line[5] = QStringLiteral("Y002");
            line[6] = QStringLiteral("甘草");
            line[7] = QStringLiteral("10g");
            line[8] = QStringLiteral("H1");
            line[12] = QStringLiteral("ZY");
        }
        line[13] = c.amount;
        line[11] = c.repetition;
        s.lines = linesOf({line});
        QString no = QStringLiteral("old");
        platform::data::StatementRecording rec;
        EXPECT_EQ(s.presc(no), c.saved);
        // A refused case still expects one look-up: the refusal comes from comparing with the row
        // read, not from a check made earlier.
        EXPECT_EQ(stockLookups(rec.statements()).size(), c.lookups);
        const QString where = QStringLiteral("regist_no = '%1'").arg(s.regist);
        if (c.saved) {
            EXPECT_FALSE(no.isEmpty());
            EXPECT_TRUE(session.messages().isEmpty());
            EXPECT_EQ(count(QStringLiteral("outpdoctor..presc_master"), where), 1);
        } else {
            // A failed save empties the number, so a caller cannot go on with the one from an
            // earlier order.
            EXPECT_EQ(no, u"");
            ASSERT_EQ(session.messages().size(), 1);
            EXPECT_EQ(session.messages()[0].title, u"药品库存");
            EXPECT_EQ(session.messages()[0].text, QStringLiteral("药品【%1】规格【%2】批次【%3】库存不足!")
                                                      .arg(line[6], line[7], line[8]));
            // The master row is inserted before the stock is looked up, so finding none here shows
            // that the refusal rolled back work already done and did not merely stop.
            EXPECT_EQ(count(QStringLiteral("outpdoctor..presc_master"), where), 0);
            EXPECT_EQ(count(QStringLiteral("outpdoctor..DoctorManagePat"), where), 0);
        }
    }
    // AddPresc only compares: the stock is as it was
    EXPECT_EQ(one(QStringLiteral("select usable_quantity from phamstorenew..pham_stock_table where pham_code='Y001'")),
              u"100");
}

// A stock row that does not exist is a different refusal from one with too little in it: it has
// its own text, which names the drug only.
TEST_F(PrescSave, NoStockRowRollsEverythingBack)
{
    Save s;
    // Same drug and specification as the first line, but a batch that the stock table does not
    // hold. The good first line makes sure that one bad line is enough to undo the whole order.
    QStringList missing = drugLine(2);
    missing[8] = QStringLiteral("B9");
    s.lines = linesOf({drugLine(1), missing});
    QString no = QStringLiteral("old");
    EXPECT_FALSE(s.presc(no));
    EXPECT_EQ(no, u"");
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].title, u"药品库存");
    EXPECT_EQ(session.messages()[0].text, u"药品【阿莫西林】无库存总帐记录!");
    // Checks the whole tables without a filter, which works because this test has saved nothing
    // before.
    for (const char* t : {"outpdoctor..presc_master", "outpdoctor..presc_detail", "outpdoctor..DoctorManagePat"})
        EXPECT_EQ(count(QString::fromLatin1(t)), 0) << t;
    // the number went back with the rollback: the next save takes it
    s.lines = linesOf({drugLine(1)});
    ASSERT_TRUE(s.presc(no));
    EXPECT_EQ(no, u"1");
}

TEST_F(PrescSave, DoctorRowCountsDrugSavesOnly)
{
    Save s;
    QString no;
    ASSERT_TRUE(s.presc(no));
    const QString where = QStringLiteral("regist_no='R001' and order_doctor='王医生'");
    // The first drug save creates the row with a count of 1 and with its own prescription number.
    EXPECT_EQ(rows(QStringLiteral("select PrescNumber, Presc_no, card_no, Patient_Name from outpdoctor..DoctorManagePat where ") + where),
              (std::vector<QStringList>{{"1", "1", "C001", "张三"}}));
    ASSERT_TRUE(s.presc(no));  // a second drug save
    EXPECT_EQ(one(QStringLiteral("select PrescNumber from outpdoctor..DoctorManagePat where ") + where), u"2");
    // Turns the save into a treatment order: non-drug lines, and the visit number "0" in place of
    // the default. Both change together, so this test does not show which of them keeps the count
    // at 2.
    s.lines = linesOf({itemLine(1), itemLine(2, QStringLiteral("D"))});
    s.visitNo = QStringLiteral("0");
    ASSERT_TRUE(s.presc(no));  // a treatment order leaves the count
    EXPECT_EQ(one(QStringLiteral("select PrescNumber from outpdoctor..DoctorManagePat where ") + where), u"2");
    // The treatment order must not have added a second row for the same visit and doctor either.
    EXPECT_EQ(count(QStringLiteral("outpdoctor..DoctorManagePat")), 1);
    // another doctor of the visit gets a row of their own
    s.doctor = QStringLiteral("李医生");
    // The lines and the visit number are still those of the treatment order. A doctor without a
    // row therefore gets one even from a save that would leave an existing count alone.
    ASSERT_TRUE(s.presc(no));
    EXPECT_EQ(count(QStringLiteral("outpdoctor..DoctorManagePat"), QStringLiteral("regist_no='R001'")), 2);
}

// A failure in the store itself, unlike the refusals above that the program decides on. The two
// lines before the repeated one are acceptable, so the empty tables show that the whole save is
// one transaction.
TEST_F(PrescSave, AFailingLastLineLeavesNothing)
{
    Save s;
    s.lines = linesOf({drugLine(1), itemLine(2), itemLine(1)});  // the last line repeats line number 1
    QString no = QStringLiteral("old");
    // The global is handed over as the out argument itself, so the save has to clear the caller's
    // own variable and not a copy of it.
    glbPublic::gLastPrescNo = QStringLiteral("old");
    EXPECT_FALSE(s.presc(glbPublic::gLastPrescNo));
    EXPECT_EQ(glbPublic::gLastPrescNo, u"");
    ASSERT_EQ(session.messages().size(), 1);
    // An error raised by the store is shown with the critical icon.
    EXPECT_EQ(session.messages()[0].icon, platform::seams::Icon::Critical);
    for (const char* t : {"outpdoctor..presc_master", "outpdoctor..presc_detail", "outpdoctor..DoctorManagePat"})
        EXPECT_EQ(count(QString::fromLatin1(t)), 0) << t;
}

// Number fields and totals: parsed and written as numbers; anything else refused before a
// statement runs, naming the line and the column.
TEST_F(PrescSave, NumberFieldsAreParsedOrRefused)
{
    // Positions of the line's fields that go into the insert without quotes: Presc_sno,
    // repetition, amount, price, costs, charges, presctype, order_no, order_sub_no, daynum and
    // PROVIDED_INDICATOR. As no quotes enclose them, parsing is what keeps typed text from
    // becoming part of the statement. A new unquoted field belongs in this list.
    const int numberFields[] = {0, 11, 13, 14, 18, 19, 21, 27, 28, 30, 31};
    // Pasted in as typed, "1,5" would become two values and shift the columns after it, and "1)--"
    // would close the value list and comment out the rest. "1e3" is a number to many parsers but
    // is refused here.
    const QString bad[] = {QString(), QStringLiteral(" "), QStringLiteral("abc"), QStringLiteral("1,5"),
                           QStringLiteral("1e3"), QStringLiteral("1)--")};
    for (int field : numberFields) {
        for (const QString& value : bad) {
            SCOPED_TRACE(QStringLiteral("field %1 = \"%2\"").arg(field).arg(value).toStdString());
            session.clearRecords();
            Save s;
            // The bad value sits in the second line behind a good one. This shows that the message
            // counts lines from 1, and that the lines are checked before anything is sent, not one
            // by one as they are written.
            QStringList second = itemLine(2);
            second[field] = value;
            s.lines = linesOf({itemLine(1), second});
            QString no = QStringLiteral("old");
            platform::data::StatementRecording rec;
            EXPECT_FALSE(s.presc(no));
            EXPECT_EQ(no, u"");
            // Not even the sequence call has run, so a refused field uses up no prescription
            // number.
            EXPECT_TRUE(rec.statements().isEmpty());
            ASSERT_EQ(session.messages().size(), 1);
            EXPECT_TRUE(session.messages()[0].text.startsWith(QStringLiteral("明细第2行 ")));
            // The text is quoted as typed, so an empty field shows as an empty pair of quotes and
            // a blank keeps its space.
            EXPECT_TRUE(session.messages()[0].text.contains(u'“' + value + u'”'));
        }
    }
    // A total belongs to the order and not to a line, so its message starts with the column's name
    // and has no line number in front.
    for (const QString& value : bad) {
        session.clearRecords();
        Save s;
        s.charges = value;
        QString no;
        EXPECT_FALSE(s.presc(no));
        ASSERT_EQ(session.messages().size(), 1);
        EXPECT_TRUE(session.messages()[0].text.startsWith(u"total_charges"));
    }
    // Covers the refused saves of both loops at once, which is why it has to stand before the
    // accepted save below.
    EXPECT_EQ(count(QStringLiteral("outpdoctor..presc_master")), 0);
    EXPECT_EQ(count(QStringLiteral("outpdoctor..presc_detail")), 0);

    // written as parsed
    Save s;
    // Leading zeros, a trailing zero and outer spaces are dropped, so the master insert gets 7.5;
    // total_charges keeps its default of 12.5.
    s.costs = QStringLiteral(" 007.50 ");
    QStringList line = drugLine(1);
    line[13] = QStringLiteral(" 48 ");
    line[14] = QStringLiteral("+.25");
    line[18] = QStringLiteral("3.");
    line[21] = QStringLiteral("-1");  // a type id, not a count: its sign is kept
    s.lines = linesOf({line});
    QString no;
    platform::data::StatementRecording rec;
    ASSERT_TRUE(s.presc(no));
    // With a single drug line, statement 1 is the master insert and statement 3 the detail insert;
    // 0 is the sequence call and 2 the stock look-up.
    EXPECT_TRUE(rec.statements()[1].contains(u",getdate(),7.5,12.5,"));
    EXPECT_TRUE(rec.statements()[3].contains(u",'XY',48,0.25,'粒','D01','wys',3,24,"));
    EXPECT_EQ(rows(QStringLiteral("select amount, price, costs, presctype from outpdoctor..presc_detail")),
              (std::vector<QStringList>{{"48", "0.25", "3", "-1"}}));
}

// The typed-number forms of every writer: each text's literal, or its refusal (number and
// message, naming the field and quoting the text as typed); a field's name is made for a
// refusal only.
TEST(TypedNumbers, LiteralsAndRefusals)
{
    using outpdata::Sign;
    // A places value of -1 sets no limit on the decimals; 0 or more is the largest number of
    // decimals allowed.
    struct Case {
        const char* text;
        Sign sign;
        int places;
        const char* literal;  // null: refused
        qint32 error;
        const char* message;
    };
    // Zeros at the end are dropped before decimals are counted, so 12.5000 passes with one place
    // and -.000 with none. A minus on zero is dropped before the sign is judged. The sign is
    // judged before the places: -0.5 with no decimals allowed is reported as negative. One line
    // break straight after the number is accepted; two, or one after a space, are not. A
    // full-width digit is not a digit here. Error 13 goes with text that is not a number, 5 with a
    // number outside the limits.
    const Case cases[] = {
        {"5", Sign::Any, -1, "5", 0, nullptr},
        {" 007.50 ", Sign::Any, -1, "7.5", 0, nullptr},
        {"+.25", Sign::Any, -1, "0.25", 0, nullptr},
        {"3.", Sign::Any, -1, "3", 0, nullptr},
        {"000", Sign::Any, -1, "0", 0, nullptr},
        {"-007.50", Sign::Any, -1, "-7.5", 0, nullptr},
        {"-0", Sign::NonNegative, -1, "0", 0, nullptr},
        {"-.000", Sign::NonNegative, 0, "0", 0, nullptr},
        {"12.5000", Sign::NonNegative, 1, "12.5", 0, nullptr},
        {"5\n", Sign::Any, -1, "5", 0, nullptr},
        {"", Sign::Any, -1, nullptr, 13, "f 不是数字：“”"},
        {" ", Sign::Any, -1, nullptr, 13, "f 不是数字：“ ”"},
        {".", Sign::Any, -1, nullptr, 13, "f 不是数字：“.”"},
        {"-", Sign::Any, -1, nullptr, 13, "f 不是数字：“-”"},
        {"+-5", Sign::Any, -1, nullptr, 13, "f 不是数字：“+-5”"},
        {"1,5", Sign::Any, -1, nullptr, 13, "f 不是数字：“1,5”"},
        {"1e3", Sign::Any, -1, nullptr, 13, "f 不是数字：“1e3”"},
        {"1.2.3", Sign::Any, -1, nullptr, 13, "f 不是数字：“1.2.3”"},
        {"\t5", Sign::Any, -1, nullptr, 13, "f 不是数字：“\t5”"},
        {"5 \n", Sign::Any, -1, nullptr, 13, "f 不是数字：“5 \n”"},
        {"5\n\n", Sign::Any, -1, nullptr, 13, "f 不是数字：“5\n\n”"},
        {"５", Sign::Any, -1, nullptr, 13, "f 不是数字：“５”"},
        {"1)--", Sign::Any, -1, nullptr, 13, "f 不是数字：“1)--”"},
        {"-5", Sign::NonNegative, -1, nullptr, 5, "f 不能为负数：“-5”"},
        {"-0.5", Sign::NonNegative, 0, nullptr, 5, "f 不能为负数：“-0.5”"},
        {"0.125", Sign::NonNegative, 2, nullptr, 5, "f 最多2位小数：“0.125”"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        int named = 0;
        // Counts its own calls, so the test can tell that an accepted number never asks for the
        // name and that a refusal asks for it once.
        const auto name = [&] {
            ++named;
            return QStringLiteral("f");
        };
        QString literal;
        qint32 error = 0;
        QString message;
        try {
            literal = outpdata::DecimalLiteral(text, name, c.sign, c.places);
        } catch (const platform::automation::Error& e) {
            error = e.number();
            message = e.description();
        }
        if (c.literal) {
            EXPECT_EQ(error, 0) << message.toStdString();
            EXPECT_EQ(literal, QString::fromUtf8(c.literal));
            EXPECT_EQ(named, 0);
        } else {
            EXPECT_EQ(error, c.error);
            EXPECT_EQ(message, QString::fromUtf8(c.message));
            EXPECT_EQ(named, 1);
        }
        // the form that takes the name as it is answers alike
        try {
            // Neither outcome can slip through. If this form accepted a text the first one
            // refused, its result would be compared with an empty literal; if it refused an
            // accepted one, its description would be compared with an empty message.
            EXPECT_EQ(outpdata::DecimalLiteral(text, QStringLiteral("f"), c.sign, c.places), literal);
        } catch (const platform::automation::Error& e) {
            EXPECT_EQ(e.description(), message);
        }
    }
}

// A count or an amount below zero is refused before any statement (amount -5 passed the stock
// check and was charged); a number past its column's digits is the store's refusal, shown
// without the statement's values; nothing is kept of either.
TEST_F(PrescSave, CountsBelowZeroAndNumbersPastTheirColumnAreRefused)
{
    // The unquoted fields without 21 and 31: presctype may be negative, as the test above stores
    // -1, and PROVIDED_INDICATOR is not tried here.
    for (int field : {0, 11, 13, 14, 18, 19, 27, 28, 30}) {
        SCOPED_TRACE(field);
        session.clearRecords();
        Save s;
        QStringList line = drugLine(1);
        line[field] = QStringLiteral("-5");
        s.lines = linesOf({line});
        QString no;
        platform::data::StatementRecording rec;
        EXPECT_FALSE(s.presc(no));
        EXPECT_TRUE(rec.statements().isEmpty());
        ASSERT_EQ(session.messages().size(), 1);
        EXPECT_TRUE(session.messages()[0].text.startsWith(QStringLiteral("明细第1行 "))) << messages()[0].toStdString();
        EXPECT_TRUE(session.messages()[0].text.contains(u"不能为负数：“-5”")) << messages()[0].toStdString();
    }
    // Goes through the two order totals by pointer to member, so both get the same check.
    for (QString Save::*total : {&Save::costs, &Save::charges}) {
        session.clearRecords();
        Save s;
        s.*total = QStringLiteral("-5");
        QString no;
        EXPECT_FALSE(s.presc(no));
        ASSERT_EQ(session.messages().size(), 1);
        EXPECT_TRUE(session.messages()[0].text.contains(u"不能为负数")) << messages()[0].toStdString();
    }
    // "-0" is zero
    {
        Save s;
        QStringList line = itemLine(1);
        line[18] = QStringLiteral("-0");
        s.lines = linesOf({line});
        QString no;
        ASSERT_TRUE(s.presc(no)) << messages().join(u'|').toStdString();
        EXPECT_EQ(one(QStringLiteral("select costs from outpdoctor..presc_detail where presc_no='") + no + u'\''), "0");
        // The save just made was meant to succeed. Its rows have to go, because the counts at the
        // end of this test expect the three tables to be empty.
        run(QStringLiteral("outpdoctor"), QStringLiteral("delete from presc_master; delete from presc_detail; delete from "
                                                         "DoctorManagePat"));
    }
    // Field position and the column that the store's message must name. The value is a well-formed
    // number that is not negative, so it passes the program's own checks and first fails in the
    // database.
    const std::pair<int, const char*> past[] = {{14, "price"}, {18, "costs"}, {0, "Presc_sno"}};
    for (const auto& [field, column] : past) {
        SCOPED_TRACE(column);
        session.clearRecords();
        Save s;
        QStringList line = itemLine(1);
        line[field] = QStringLiteral("99999999999999999999999");
        s.lines = linesOf({line});
        QString no;
        EXPECT_FALSE(s.presc(no));
        ASSERT_EQ(session.messages().size(), 1);
        const QString text = session.messages()[0].text;
        EXPECT_TRUE(text.startsWith(u"Arithmetic overflow error converting")) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("column %1.").arg(QLatin1StringView(column)))) << text.toStdString();
        // The item name from the test line is part of the failing insert, so its absence shows
        // that the message does not carry the statement along.
        EXPECT_FALSE(text.contains(u"血常规")) << text.toStdString();  // the statement's values are not shown
    }
    // The same overflow in the master row's total; the three counts below then cover this save and
    // the overflowing lines together.
    Save costs;
    costs.costs = QStringLiteral("99999999999999999999999");
    QString no;
    EXPECT_FALSE(costs.presc(no));
    EXPECT_EQ(count(QStringLiteral("outpdoctor..presc_master")), 0);
    EXPECT_EQ(count(QStringLiteral("outpdoctor..presc_detail")), 0);
    EXPECT_EQ(count(QStringLiteral("outpdoctor..DoctorManagePat")), 0);
}

// Every text argument reaches its column exactly, apostrophes and SQL included; values fit
// their columns' declared lengths (the store refuses longer ones).
TEST_F(PrescSave, TextsAreStoredVerbatim)
{
    // Placed between quotes without doubling its apostrophes, this would end the text and add a
    // condition that is true for each row.
    const QString hostile = QStringLiteral("x' or '1'='1");
    Save s;
    s.regist = QStringLiteral("R'1");
    s.patient = hostile;
    s.name = QStringLiteral("O'张");
    s.phonetic = hostile;
    s.sex = QStringLiteral("'");
    s.age = QStringLiteral("3'岁");
    s.identity = QStringLiteral("a'b");
    s.chargeType = hostile;
    s.unit = hostile + QStringLiteral("单位");
    s.doctor = QStringLiteral("王'医生");
    s.rcpt = hostile;
    s.dept = QStringLiteral("D'1");
    s.flag = QStringLiteral("'");
    s.visitNo = QStringLiteral("1'");
    s.card = hostile;
    s.dj = QStringLiteral("'");
    s.memo = hostile + QStringLiteral("，饭后");
    s.diag = QStringLiteral("感冒' --");
    QStringList line = drugLine(1);
    // The quoted text fields except item class, code, name, specification, batch, package
    // specification and storage, or those given longer texts below. Code, specification, batch and
    // storage have to keep the fixture's values, since the stock look-up must still find its row
    // for the save to go through.
    for (int f : {2, 3, 4, 10, 15, 16, 20, 22, 25, 29, 32, 33, 34, 36})
        line[f] = QStringLiteral("'");
    line[17] = hostile;
    line[23] = hostile;
    line[24] = QStringLiteral("一日'一次");
    line[26] = hostile;
    line[35] = hostile + QStringLiteral("通用名");
    s.lines = linesOf({line});
    QString no;
    ASSERT_TRUE(s.presc(no)) << messages().join(u'\n').toStdString();
    // The expected values follow the order of this select, where the card number comes after the
    // memo, and not the order in which they were set above.
    EXPECT_EQ(rows(QStringLiteral("select Regist_NO, Patient_Id, name, name_phonetic, sex, age, inentity, charge_type, "
                                  "unit_in_contract, operator, rcpt_no, Order_dept, PrescFlag, Visit_no, CDrug_DJ, "
                                  "Cdrug_Memo, HCard_no, Diag from outpdoctor..presc_master")),
              (std::vector<QStringList>{{s.regist, s.patient, s.name, s.phonetic, s.sex, s.age, s.identity,
                                         s.chargeType, s.unit, s.doctor, s.rcpt, s.dept, s.flag, s.visitNo, s.dj,
                                         s.memo, s.card, s.diag}}));
    // Reads the row by position: column 0 is Presc_no, so field f of the line is found in column f
    // + 1. This needs the table's columns to stand in the same order as the line's fields.
    const auto detail = rows(QStringLiteral("select * from outpdoctor..presc_detail"));
    ASSERT_EQ(detail.size(), 1u);
    for (int f : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 15, 16, 17, 20, 22, 23, 24, 25, 26, 29, 32, 33, 34, 35, 36})
        EXPECT_EQ(detail[0][f + 1], line[f]) << "field " << f;
    // The doctor's row is written by a separate insert, so its texts need their own check.
    EXPECT_EQ(rows(QStringLiteral("select Regist_NO, Patient_ID, Patient_Name, Order_Doctor, card_no from "
                                  "outpdoctor..DoctorManagePat")),
              (std::vector<QStringList>{{s.regist, s.patient, s.name, s.doctor, s.card}}));

    // a text past its column's length is the store's refusal, and nothing is kept
    session.clearRecords();
    // A new visit number keeps this save apart from the stored one, so the count below can expect
    // 0. The 12 characters put into sex are too long for that column.
    s.regist = QStringLiteral("R2");
    s.sex = hostile;
    EXPECT_FALSE(s.presc(no));
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_TRUE(session.messages()[0].text.contains(u"String or binary data would be truncated"));
    EXPECT_EQ(count(QStringLiteral("outpdoctor..presc_master"), QStringLiteral("regist_no='R2'")), 0);
}

// The name's pinyin, made by the program from the patient's name, keeps to its column: a long
// name saves its orders and requests with the first 20 characters of its syllables.
TEST_F(PrescSave, ALongNamesPinyinIsKeptToItsColumn)
{
    Save s;
    s.name = QStringLiteral("欧阳慕容晓明远航");
    // The first 20 characters end exactly after the fifth syllable: 2 + 4 + 2 + 4 + 4 letters and
    // four spaces. The name itself is stored whole.
    s.phonetic = QStringLiteral("OU YANG MU RONG XIAO MING YUAN HANG");
    // The two ways of saving as pointers to member functions, so orders and requests go through
    // the same checks.
    struct Road {
        const char* what;
        bool (Save::*save)(QString&) const;
    };
    for (const Road& road : {Road{"order", &Save::presc}, Road{"request", &Save::request}}) {
        SCOPED_TRACE(road.what);
        // Leaves only the row of the current save for the query below, which has no filter.
        run(QStringLiteral("outpdoctor"), QStringLiteral("delete from presc_master"));
        QString no;
        EXPECT_TRUE((s.*road.save)(no)) << messages().join(u'\n').toStdString();
        EXPECT_EQ(rows(QStringLiteral("select name, name_phonetic from outpdoctor..presc_master")),
                  (std::vector<QStringList>{{s.name, QStringLiteral("OU YANG MU RONG XIAO")}}));
    }
}

TEST_F(PrescSave, NoConnectionAndNoNumberFailTheSave)
{
    // With no connection the save fails before any number can be fetched, and the message's title
    // names the step that failed.
    withoutConnection();
    Save s;
    QString no = QStringLiteral("old");
    EXPECT_FALSE(s.presc(no));
    EXPECT_EQ(no, u"");
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].title, u"OpenAdoConnection()");
    EXPECT_EQ(session.messages()[0].text, u"不能创建ado连接对象");

    coretest::noOdbcConfiguration();
    const auto original = platform::data::findProcedure(QStringLiteral("phamstorenew"), QStringLiteral("Get_Sequence"));
    // Stands in for the number procedure with a result that has the right column but no row. The
    // call itself works, so this reaches the check for a missing number and not an error from the
    // database.
    platform::data::registerProcedure(QStringLiteral("phamstorenew.Get_Sequence"),
                                      [](platform::data::Connection&, const platform::data::ProcedureArguments&) {
                                          platform::data::FieldInfo f;
                                          f.name = QStringLiteral("SequenceNo");
                                          f.type = platform::data::FieldType::VarChar;
                                          return platform::data::Recordset::make({f});
                                      });
    session.clearRecords();
    EXPECT_FALSE(s.presc(no));
    // Put back right after the save and before the checks: a failing ASSERT leaves the test at
    // once and would skip it.
    platform::data::registerProcedure(QStringLiteral("phamstorenew.Get_Sequence"), original);
    EXPECT_EQ(no, u"");
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].text, u"未取得处方号");
    EXPECT_EQ(count(QStringLiteral("outpdoctor..presc_master")), 0);
    EXPECT_EQ(count(QStringLiteral("outpdoctor..presc_detail")), 0);
}

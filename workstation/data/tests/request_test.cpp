// ClsPresc::AddPrescSQD and Insertexamappoints: request numbers, the request's row, the failure
// path, and the appointment row.
#include "datafixture.h"

#include "workstation/data/tables.h"

using namespace writertest;

using RequestSave = WriterTest;

// Saves examination requests and appointments into a real data folder and checks what the writers
// leave behind: the returned prescription number, the global gLastRequestNo, the recorded
// statements and the stored rows. Save supplies a complete default request, so a test sets just
// the fields it is about and then calls request(). A request draws its own number from App_Master
// before it draws the prescription number, and both belong to the same transaction as the rows.
// The appointment test calls Insertexamappoints directly and covers quoting, a repeated key, bad
// amounts and a lost connection.
TEST_F(RequestSave, RequestNumbersByKindAndDepartment)
{
    // A request number is a letter for the kind, the trimmed department cut or filled with @ to
    // three characters, and a six-digit count. Department 12 gives J, 12@, 000001; ABCDE is cut to
    // ABC; the space inside "1 2" stays. appDept is the key in App_Master, which keeps the outer
    // spaces that the number drops.
    struct Case {
        QString kind, performBy, expected, appDept;
    };
    const Case cases[] = {
        {"检查", "7", "J7@@000001", "7"},          {"检查", "12", "J12@000001", "12"},
        {"化验", "0405", "H040000001", "040"},     {"手术", " 7 ", "S7@@000001", " 7 "},
        {"会诊", "ABCDE", "MABC000001", "ABC"},    {"检查", "1 2", "J1 2000001", "1 2"},
    };
    int regist = 0;
    // No two cases share both kind and department key, so every count starts at 000001.
    // Departments 7 and 12 of the same kind count separately.
    for (const Case& c : cases) {
        SCOPED_TRACE((c.kind + u' ' + c.performBy).toStdString());
        Save s;
        s.regist = QStringLiteral("R%1").arg(++regist);
        s.kind = c.kind;
        s.performBy = c.performBy;
        QString no;
        ASSERT_TRUE(s.request(no)) << messages().join(u'\n').toStdString();
        EXPECT_EQ(glbPublic::gLastRequestNo, c.expected);
        EXPECT_EQ(one(QStringLiteral("select exam_no from outpdoctor..presc_master where presc_no='%1'").arg(no)),
                  c.expected);
        // Up_AppMaster left the next number under the untrimmed first three characters
        EXPECT_EQ(one(QStringLiteral("select count(*) from hiscomm..App_Master where name='%1' and dept='%2'")
                          .arg(c.kind, c.appDept)),
                  u"1");
    }
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(RequestSave, StoredNumberAndTheRequestsRow)
{
    // The stored number has a space on both sides. The request must use it trimmed, and the number
    // after it is built from the trimmed text as well.
    run(QStringLiteral("hiscomm"), QStringLiteral("insert into App_Master (name, dept, app_no) values "
                                                  "('检查', '12', ' J12@000405 ');"));
    Save s;
    s.visitNo = QStringLiteral("7");
    s.lines = linesOf({itemLine(1, QStringLiteral("D")), drugLine(2, QStringLiteral("A"))});
    s.lines.set(8, 1, QStringLiteral("NO-STOCK"));  // a class "A" line is not checked in a request
    // A leftover value shows that the save overwrites the caller's number.
    QString no = QStringLiteral("old");
    // Recording starts after the App_Master row is inserted, so the list holds the statements of
    // the save alone.
    platform::data::StatementRecording rec;
    ASSERT_TRUE(s.request(no)) << messages().join(u'\n').toStdString();
    EXPECT_EQ(no, u"1");
    EXPECT_EQ(glbPublic::gLastRequestNo, u"J12@000405");
    const QStringList st = rec.statements();
    // Two statements for the request number, one for the prescription number, one master row, two
    // detail lines and two for the doctor's row make eight. Another order line would add one more.
    ASSERT_EQ(st.size(), 8);
    EXPECT_EQ(st[0], QStringLiteral("select * from hiscomm.dbo.App_Master where name ='检查' and dept='12'"));
    EXPECT_EQ(st[1], QStringLiteral(" Hiscomm.dbo.Up_AppMaster('检查','12','J12@000405')"));
    EXPECT_EQ(st[2], QStringLiteral("exec PhamstoreNew.dbo.Get_Sequence  'MZPresc'  "));
    // The save was given visit number 7, yet Visit_no is written as '0' in a request. The two
    // amounts go in unquoted, as numbers.
    EXPECT_EQ(st[3], QStringLiteral(
                         "insert into outpdoctor.dbo.Presc_Master (Presc_No,Regist_NO,Patient_Id,name,name_phonetic,"
                         "sex,age,inentity,charge_type,unit_in_contract,visit_date,total_costs,total_charges,operator,"
                         "rcpt_no,Order_dept,PrescFlag,Visit_no,CDrug_DJ,Cdrug_Memo,HCard_no,exam_no,diag,Exam_class,"
                         "Exam_BB,Exam_JJFlag,Exam_Demo) values ('1','R001','P001','张三','ZS','男','30岁','','自费',"
                         "'',getdate(),12.5,12.5,'王医生','','D01','','0','0','饭后','C001','J12@000405','感冒','CT',"
                         "'胸部','0','无')"));
    EXPECT_TRUE(st[4].startsWith(u"insert into outpdoctor.dbo.Presc_Detail (Presc_no,Presc_sno,"));
    EXPECT_TRUE(st[5].startsWith(u"insert into outpdoctor.dbo.Presc_Detail (Presc_no,Presc_sno,"));
    // The doctor's row is looked up by visit and doctor first. None exists yet, so an insert
    // follows.
    EXPECT_EQ(st[6], QStringLiteral("select * from OutpDoctor.dbo.DoctorManagePat  where regist_no ='R001' and "
                                    "Order_Doctor ='王医生'"));
    EXPECT_TRUE(st[7].startsWith(u"insert into OutpDoctor.dbo.DoctorManagePat "));
    // J12@000405 was used, so the row now holds the next one to hand out, 405 + 1.
    EXPECT_EQ(one(QStringLiteral("select app_no from hiscomm..App_Master where name='检查' and dept='12'")),
              u"J12@000406");
    EXPECT_EQ(rows(QStringLiteral("select Visit_no, exam_no, Diag, Exam_class, Exam_BB, Exam_JJFlag, Exam_Demo, PrescFlag "
                                  "from outpdoctor..presc_master")),
              (std::vector<QStringList>{{"0", "J12@000405", "感冒", "CT", "胸部", "0", "无", ""}}));
    EXPECT_EQ(count(QStringLiteral("outpdoctor..presc_detail"), QStringLiteral("presc_no='1'")), 2);

    // the second request takes the number Up_AppMaster left; the doctor's row stays at 1
    ASSERT_TRUE(s.request(no));
    EXPECT_EQ(glbPublic::gLastRequestNo, u"J12@000406");
    EXPECT_EQ(rows(QStringLiteral("select PrescNumber from outpdoctor..DoctorManagePat")),
              (std::vector<QStringList>{{"1"}}));
}

// A number drawn by a failed request is not used up: the rollback returns it, and the next request
// gets the same one.
TEST_F(RequestSave, AFailedSaveKeepsTheRequestNumberOnly)
{
    Save s;
    // Both lines carry line number 1, and this is what makes the save fail after the numbers are
    // drawn.
    s.lines = linesOf({itemLine(1), itemLine(1)});
    QString no = QStringLiteral("old");
    EXPECT_FALSE(s.request(no));
    // On failure the caller's number is emptied, but gLastRequestNo still shows the number that
    // was rolled back. A filled global is therefore no proof of a stored request; the return value
    // is.
    EXPECT_EQ(no, u"");
    EXPECT_EQ(glbPublic::gLastRequestNo, u"J12@000001");
    EXPECT_EQ(session.messages().size(), 1);
    EXPECT_EQ(count(QStringLiteral("hiscomm..App_Master")), 0);  // Up_AppMaster went back too
    for (const char* t : {"outpdoctor..presc_master", "outpdoctor..presc_detail", "outpdoctor..DoctorManagePat"})
        EXPECT_EQ(count(QString::fromLatin1(t)), 0) << t;
    // A default save now succeeds and draws J12@000001 again, since App_Master has no row left
    // from the failed one.
    ASSERT_TRUE((Save{}).request(no));
    EXPECT_EQ(glbPublic::gLastRequestNo, u"J12@000001");
}

TEST_F(RequestSave, ExamAppointmentRow)
{
    // One value per column, numbered by position, so that two swapped arguments would change the
    // statement compared below. The values replaced next need a certain form or carry quotes.
    QStringList v;
    for (int i = 0; i < 48; ++i)
        v << QStringLiteral("v%1").arg(i);
    v[0] = QStringLiteral("J12@0001");
    v[3] = QStringLiteral("O'张");
    v[6] = QStringLiteral("1990-01-02");
    v[40] = QStringLiteral("12.5");
    v[41] = QStringLiteral("12.5");
    // A lone quote is the shortest text that breaks a literal unless it is doubled.
    for (int i : {5, 39, 42, 43, 44, 47})
        v[i] = QStringLiteral("'");
    // The lambda holds v by reference, so later changes to v reach the next call. The last
    // argument, "dept", has no column: the statement ends with v[47].
    const auto call = [&v] {
        ClsPresc().Insertexamappoints(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12],
                                      v[13], v[14], v[15], v[16], v[17], v[18], v[19], v[20], v[21], v[22], v[23],
                                      v[24], v[25], v[26], v[27], v[28], v[29], v[30], v[31], v[32], v[33], v[34],
                                      v[35], v[36], v[37], v[38], v[39], v[40], v[41], v[42], v[43], v[44], v[45],
                                      v[46], v[47], QStringLiteral("dept"));
    };
    v[17] = v[28] = v[32] = v[34] = v[35] = QStringLiteral("2026-01-02 03:04:05");
    platform::data::StatementRecording rec;
    call();
    ASSERT_EQ(rec.statements().size(), 1);
    // The expected text doubles every quote, so O'张 is written as 'O''张'. Read back from the table
    // it has one quote again.
    QStringList escaped;
    for (const QString& x : v)
        escaped << QString(x).replace(QStringLiteral("'"), QStringLiteral("''"));
    EXPECT_EQ(rec.statements()[0], QStringLiteral("insert into exam.dbo.exam_appoints (") +
                                       outpdata::columns::ExamAppoints().join(u',') + QStringLiteral(" ) values  ('") +
                                       escaped.join(QStringLiteral("','")) + QStringLiteral("')"));
    EXPECT_TRUE(session.messages().isEmpty()) << messages().join(u'\n').toStdString();
    const auto row = rows(QStringLiteral("select exam_no, name, sex, Exam_Cancel_Flag from exam..exam_appoints"));
    EXPECT_EQ(row, (std::vector<QStringList>{{"J12@0001", "O'张", "'", "'"}}));

    // the same number again: the key refuses it, reported, nothing to roll back
    call();
    EXPECT_EQ(session.messages().size(), 1);
    EXPECT_EQ(count(QStringLiteral("exam..exam_appoints")), 1);
    // costs and charges are amounts: a text that is none, or one below zero, is refused
    for (const auto& [at, bad] : {std::pair{40, "abc"}, std::pair{41, "-5"}}) {
        session.clearRecords();
        // v is put back after each round, so the second round fails on its own field. The new
        // number J12@0002 rules out the repeated key as the cause of the refusal.
        QStringList kept = v;
        v[0] = QStringLiteral("J12@0002");
        v[at] = QString::fromUtf8(bad);
        call();
        v = kept;
        ASSERT_EQ(session.messages().size(), 1);
        EXPECT_TRUE(session.messages()[0].text.startsWith(at == 40 ? u"costs" : u"charges")) << messages()[0].toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("exam..exam_appoints")), 1);
    // The connection is taken away last, because the counts above still need it.
    withoutConnection();
    session.clearRecords();
    call();
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].text, u"不能创建ado连接对象");
}

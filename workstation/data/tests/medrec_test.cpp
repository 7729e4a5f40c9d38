// clsMedrec: records with their visit numbers and diagnosis lists, acceptance of a visit, and
// record templates.
#include "datafixture.h"

#include "workstation/data/clsmedrec.h"
#include "workstation/data/tables.h"

using namespace writertest;

namespace {

// The 32 arguments of AddMr (the last 30 are UpdateMr's after MRid), each a text of its own.
QStringList recordArgs(const QString& patient = QStringLiteral("P001"), const QString& regist = QStringLiteral("R001"))
{
    // Each text carries its own index and ends in a quote, such as t7'. An argument stored in the
    // wrong column or a quote that is not doubled therefore shows up in the row comparison.
    QStringList a;
    for (int i = 0; i < 32; ++i)
        a << QStringLiteral("t%1'").arg(i);
    a[0] = patient;
    a[1] = regist;
    a[3] = QStringLiteral("王医生");
    // Written without leading zeros on purpose of the comparison: the stored value is expected as
    // 2026-05-07 00:00:00. This argument must be a date, or the record is refused.
    a[19] = QStringLiteral("2026-5-7");
    a[25] = QStringLiteral("已婚");
    a[30] = QStringLiteral("120/80");
    a[31] = QStringLiteral("1");
    return a;
}

// Gives the new record's mr_id, or 0 when the record was refused. The default passes no diagnosis
// list at all, which is not the same argument as an empty list.
qint32 addMr(const QStringList& a, const DiagnosisSlots& d = std::nullopt)
{
    return clsMedrec().AddMr(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13],
                             a[14], a[15], a[16], a[17], a[18], a[19], a[20], a[21], a[22], a[23], a[24], a[25], a[26],
                             a[27], a[28], a[29], a[30], a[31], d);
}

qint32 updateMr(qint32 id, const QStringList& a, const DiagnosisSlots& d = std::nullopt)
{
    // Patient and registration, a[0] and a[1], are not passed on: an update cannot move a record
    // to another patient or visit. The same 32-element list can still serve both calls.
    return clsMedrec().UpdateMr(id, a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14],
                                a[15], a[16], a[17], a[18], a[19], a[20], a[21], a[22], a[23], a[24], a[25], a[26],
                                a[27], a[28], a[29], a[30], a[31], d);
}

// What the row's 33 insert columns should hold for the arguments.
QStringList expectedRow(const QStringList& a, const QString& visitId)
{
    // The visit number is no argument of AddMr, so it is put in at index 1 and the arguments from
    // a[2] to a[28] move one place up: a[4] is expected in row[5].
    QStringList row(33);
    row[0] = a[0];
    row[1] = visitId;
    row[2] = a[1];
    for (int i = 2; i <= 28; ++i)
        row[i + 1] = a[i];
    // Overwrites the raw a[19] that the loop placed here with its stored form. The text is fixed
    // for the date in recordArgs(), so a test with another date must replace this element itself.
    row[20] = QStringLiteral("2026-05-07 00:00:00");
    // The last columns do not follow the argument order: a[30], "120/80" in recordArgs(), comes
    // before a[29].
    row[31] = a[29];
    row[30] = a[30];
    row[32] = a[31];
    return row;
}

QString selectRecord(qint32 id)
{
    // Columns are read in the order of the shared OutpMedRec() list, and expectedRow() has to
    // build its elements in that same order.
    return QStringLiteral("select ") + outpdata::columns::OutpMedRec().join(u',') +
           QStringLiteral(" from outpdoctor..outp_med_rec where mr_id=%1").arg(id);
}

QStringList modelArgs()
{
    QStringList a;
    for (int i = 0; i < 32; ++i)
        a << QStringLiteral("m%1'").arg(i);
    // The property goes into the insert as a bare number, so it cannot be one of the quoted texts.
    a[5] = QStringLiteral("2");
    return a;
}

qint32 addModel(const QStringList& a)
{
    return clsMedrec().AddMrModel(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12],
                                  a[13], a[14], a[15], a[16], a[17], a[18], a[19], a[20], a[21], a[22], a[23], a[24],
                                  a[25], a[26], a[27], a[28], a[29], a[30], a[31]);
}

// The template's arguments in the order of its columns.
QStringList inColumnOrder(const QStringList& a)
{
    // The columns take arguments 18 to 20 before 12 to 17. Position 12 thus holds a[18] and
    // position 15 holds a[12]; from position 21 on, both orders agree again.
    const int order[32] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 18, 19, 20, 12,
                           13, 14, 15, 16, 17, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
    QStringList out;
    for (int i : order)
        out << a[i];
    return out;
}

void updateModel(const QString& id, const QStringList& a)
{
    // The id is passed as text, as the method takes it, and has to be a whole number;
    // RecordTemplates checks what happens otherwise.
    clsMedrec().UpdateMrModel(id, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12],
                              a[13], a[14], a[15], a[16], a[17], a[18], a[19], a[20], a[21], a[22], a[23], a[24], a[25],
                              a[26], a[27], a[28], a[29], a[30], a[31]);
}

}  // namespace

using MedicalRecord = WriterTest;

// Follows one insert statement by statement, then checks that visit numbers are counted for each
// patient separately.
TEST_F(MedicalRecord, AddMrNumbersThePatientsRecordsAndStoresEveryField)
{
    platform::data::StatementRecording rec;
    const QStringList first = recordArgs();
    const qint32 id = addMr(first);
    // The collected messages are printed on failure, since a refused insert reports its cause in a
    // message box and returns just 0.
    ASSERT_GT(id, 0) << messages().join(u'\n').toStdString();
    // Three statements are expected in this order: the next visit number, the insert, and the new
    // identity.
    ASSERT_EQ(rec.statements().size(), 3);
    EXPECT_EQ(rec.statements()[0], QStringLiteral("select VistId = ISNULL(MAX(visit_id), 0) + 1 from "
                                                  "OutpDoctor.dbo.outp_med_rec where patient_id='P001'"));
    EXPECT_TRUE(rec.statements()[1].startsWith(u"insert into OutpDoctor.dbo.outp_med_rec (Patient_ID,visit_id,"
                                               u"regist_no,dept_code,Doctor,patient_talk,"));
    EXPECT_TRUE(rec.statements()[1].contains(u",'2026-05-07 00:00:00',"));
    // @@Identity gives the last identity value made on the connection, so it has to be read on the
    // same connection directly after the insert.
    EXPECT_EQ(rec.statements()[2], u"Select ThisId = @@Identity");
    EXPECT_EQ(rows(selectRecord(id)), (std::vector<QStringList>{expectedRow(first, "1")}));

    // later records of the patient, whatever visit or doctor: the highest plus one
    QStringList other = recordArgs(QStringLiteral("P001"), QStringLiteral("R009"));
    other[3] = QStringLiteral("李医生");
    // Inserted directly to leave a gap: P001 now has visits 1 and 6, so the next must be 7.
    // Counting the rows would give 3.
    run(QStringLiteral("outpdoctor"), QStringLiteral("insert into outp_med_rec (Patient_ID, visit_id, regist_no) "
                                                     "values ('P001', 6, 'R000')"));
    const qint32 second = addMr(other);
    EXPECT_GT(second, id);
    EXPECT_EQ(one(QStringLiteral("select visit_id from outpdoctor..outp_med_rec where mr_id=%1").arg(second)), u"7");
    // P002 has no record yet, so ISNULL turns the missing maximum into 0 and the first number is
    // 1.
    EXPECT_EQ(one(QStringLiteral("select visit_id from outpdoctor..outp_med_rec where mr_id=%1")
                      .arg(addMr(recordArgs(QStringLiteral("P002"))))),
              u"1");

    // empty texts are stored as empty texts
    QStringList empty = recordArgs(QStringLiteral("P003"));
    for (int i : {2, 4, 5, 16, 28, 30})
        empty[i].clear();
    const qint32 third = addMr(empty);
    EXPECT_EQ(rows(selectRecord(third)), (std::vector<QStringList>{expectedRow(empty, "1")}));
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(MedicalRecord, OnsetDateMustBeADate)
{
    // An empty text, a word and a date with an impossible month and day are each refused with one
    // message and no row.
    for (const QString& bad : {QString(), QStringLiteral("明天"), QStringLiteral("2026-13-40")}) {
        // Empties the message list on each pass, so the count of one below belongs to the current
        // value alone.
        session.clearRecords();
        QStringList a = recordArgs();
        a[19] = bad;
        EXPECT_EQ(addMr(a), 0);
        EXPECT_EQ(session.messages().size(), 1);
        EXPECT_EQ(count(QStringLiteral("outpdoctor..outp_med_rec")), 0);
    }
    const qint32 id = addMr(recordArgs());
    ASSERT_GT(id, 0);
    QStringList a = recordArgs();
    // A second, valid change goes along with the missing date. If the update ran in part, the talk
    // text would no longer be the original checked at the end.
    a[4] = QStringLiteral("changed");
    a[19].clear();
    session.clearRecords();
    // Created after the successful insert, so it holds nothing but what the refused update sends.
    platform::data::StatementRecording rec;
    EXPECT_EQ(updateMr(id, a), 0);
    EXPECT_TRUE(rec.statements().isEmpty());  // refused before connecting
    EXPECT_EQ(session.messages().size(), 1);
    EXPECT_EQ(one(QStringLiteral("select patient_talk from outpdoctor..outp_med_rec")), recordArgs()[4]);
}

TEST_F(MedicalRecord, UpdateMrRewritesTheRecordAndCountsIt)
{
    const QStringList a = recordArgs();
    const qint32 id = addMr(a);
    ASSERT_GT(id, 0);
    QStringList b;
    // Cut to ten characters, the first text is u0'x' or ' with three quotes. Stored unchanged, it
    // proves that quotes inside a value cannot end the SQL text early.
    for (int i = 0; i < 32; ++i)
        b << QStringLiteral("u%1'x' or '1'='1").arg(i).left(10);
    // The update does not write patient and registration, so the expected row must keep the
    // original ones.
    b[0] = a[0];
    b[1] = a[1];
    // Slashes and a time without seconds: the statement must carry 2025-12-31 08:09:00.
    b[19] = QStringLiteral("2025/12/31 08:09");
    b[31] = QStringLiteral("0");
    platform::data::StatementRecording rec;
    EXPECT_EQ(updateMr(id, b), 1);
    ASSERT_EQ(rec.statements().size(), 2);
    // Doubles the quotes on a copy of the text, as the statement must show them; b itself stays as
    // it is for the row comparison.
    const auto esc = [](QString t) { return t.replace(QStringLiteral("'"), QStringLiteral("''")); };
    EXPECT_TRUE(rec.statements()[0].startsWith(QStringLiteral("update OutpDoctor.dbo.outp_med_rec set Dept_Code='") +
                                               esc(b[2]) + QStringLiteral("',doctor='") + esc(b[3]) + u'\''));
    EXPECT_TRUE(rec.statements()[0].contains(u"',fbrq='2025-12-31 08:09:00',jws='"));
    EXPECT_TRUE(rec.statements()[0].endsWith(QStringLiteral(",fzbz='0' where mr_id=%1").arg(id)));
    // @@RowCount describes the statement just before it, so nothing may run between the update and
    // this query. Its value is what UpdateMr returns.
    EXPECT_EQ(rec.statements()[1], u"Select ThisRow = @@RowCount");
    QStringList expected = expectedRow(b, "1");
    // expectedRow() fills in the date of recordArgs(), so the one sent here is set by hand.
    expected[20] = QStringLiteral("2025-12-31 08:09:00");
    EXPECT_EQ(rows(selectRecord(id)), (std::vector<QStringList>{expected}));

    // An id that matches no record gives 0 without a message. A refused date also gives 0, so only
    // the message tells the two apart.
    EXPECT_EQ(updateMr(id + 100, b), 0);
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(MedicalRecord, DiagnosisSlotsGoWithTheRecord)
{
    QList<DiagnosisSlot> ten;
    // A slot holds the code first and the name second. Both contain a quote, so escaping is
    // checked in the slot columns too.
    for (int i = 0; i < 10; ++i)
        ten << DiagnosisSlot{QStringLiteral("J%1'").arg(i), QStringLiteral("诊断'%1").arg(i)};
    const qint32 id = addMr(recordArgs(), ten);
    ASSERT_GT(id, 0);
    // Reads slots 0 to 3 and the last one, 9. The first slot has the unnumbered columns, and the
    // code of slot 2 is in diag_codet1, which breaks the pattern of its neighbours.
    const QString slotUpdate = QStringLiteral(
        "select diagnosis, diagnosis_code, diagnos1, diag_code1, diagnos2, diag_codet1, diagnos3, diag_code3, "
        "diagnos9, diag_code9 from outpdoctor..outp_med_rec where mr_id=%1").arg(id);
    EXPECT_EQ(rows(slotUpdate), (std::vector<QStringList>{{"诊断'0", "J0'", "诊断'1", "J1'", "诊断'2", "J2'", "诊断'3",
                                                      "J3'", "诊断'9", "J9'"}}));
    // an update with two: the rest are emptied
    EXPECT_EQ(updateMr(id, recordArgs(), QList<DiagnosisSlot>{ten[5], ten[6]}), 1);
    // Slots move up from the front: ten[5] lands in the first pair and ten[6] in the second. The
    // pairs left over must be emptied, or diagnoses of the earlier save would remain in the
    // record.
    EXPECT_EQ(rows(slotUpdate),
              (std::vector<QStringList>{{"诊断'5", "J5'", "诊断'6", "J6'", "", "", "", "", "", ""}}));
    // eleven are refused, with the record
    ten << DiagnosisSlot{QStringLiteral("X"), QStringLiteral("X")};
    // More than ten slots stop the whole record, not just the surplus one: P002 gets no row and
    // the count stays at 1.
    EXPECT_EQ(addMr(recordArgs(QStringLiteral("P002")), ten), 0);
    EXPECT_EQ(session.messages().size(), 1);
    EXPECT_EQ(count(QStringLiteral("outpdoctor..outp_med_rec")), 1);
}

// AddManageDoc is called for two doctors on the same visit, then for the first one again. The
// table must keep one row for each doctor, and the visit must end in status 4 each time.
TEST_F(MedicalRecord, AcceptingAVisitKeepsOtherDoctorsRows)
{
    run(QStringLiteral("outpadm"), QStringLiteral("insert into clinic_master (Regist_NO, patient_id, regist_status) "
                                                  "values ('R001', 'P001', 1)"));
    platform::data::StatementRecording rec;
    clsMedrec().AddManageDoc(QStringLiteral("P001"), QStringLiteral("R001"), QStringLiteral("O'张"),
                             QStringLiteral("C'1"), QStringLiteral("王医生"));
    // The status change is the last statement, after the doctor's row has been dealt with.
    EXPECT_EQ(rec.statements().last(), u"update outpadm.dbo.clinic_master set regist_status=4 where regist_no='R001'");
    // Sorted by doctor, so the expected rows do not depend on the order of insertion.
    const QString table = QStringLiteral(
        "select Regist_NO, Patient_ID, Patient_Name, Order_Doctor, Presc_no, PrescNumber, card_no from "
        "outpdoctor..DoctorManagePat order by Order_Doctor");
    EXPECT_EQ(rows(table), (std::vector<QStringList>{{"R001", "P001", "O'张", "王医生", "", "0", "C'1"}}));
    EXPECT_EQ(one(QStringLiteral("select regist_status from outpadm..clinic_master")), u"4");

    // another doctor: a row of their own, the first stays
    run(QStringLiteral("outpadm"), QStringLiteral("update clinic_master set regist_status = 5"));
    clsMedrec().AddManageDoc(QStringLiteral("P001"), QStringLiteral("R001"), QStringLiteral("O'张"),
                             QStringLiteral("C'1"), QStringLiteral("李医生"));
    // the first doctor again: no row added, none renamed, status 4 again
    run(QStringLiteral("outpdoctor"), QStringLiteral("update DoctorManagePat set PrescNumber = 3 where "
                                                     "Order_Doctor = '李医生'"));
    // Moved away from 4 again; otherwise the check below would pass even if the repeated call left
    // the status untouched.
    run(QStringLiteral("outpadm"), QStringLiteral("update clinic_master set regist_status = 5"));
    clsMedrec().AddManageDoc(QStringLiteral("P001"), QStringLiteral("R001"), QStringLiteral("O'张"),
                             QStringLiteral("C'1"), QStringLiteral("王医生"));
    // The 3 set by hand on the second doctor's row is still there, which shows that the repeated
    // call neither rewrote nor replaced that row.
    EXPECT_EQ(rows(table), (std::vector<QStringList>{{"R001", "P001", "O'张", "李医生", "", "3", "C'1"},
                                                     {"R001", "P001", "O'张", "王医生", "", "0", "C'1"}}));
    EXPECT_EQ(one(QStringLiteral("select regist_status from outpadm..clinic_master")), u"4");
    EXPECT_TRUE(session.messages().isEmpty());

    // With no connection the call must end in a single message whose title names the failed step,
    // and must not go on to further errors.
    withoutConnection();
    clsMedrec().AddManageDoc(QStringLiteral("P001"), QStringLiteral("R001"), QString(), QString(), QStringLiteral("x"));
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].title, u"OpenAdoConnection()");
}

TEST_F(MedicalRecord, RecordTemplates)
{
    const QStringList a = modelArgs();
    platform::data::StatementRecording rec;
    // The property is 2 here, and both calls pass identical arguments, so only the ids can tell
    // the two templates apart.
    const qint32 first = addModel(a);
    const qint32 second = addModel(a);  // same code and name: a template of its own
    ASSERT_GT(first, 0);
    EXPECT_GT(second, first);
    // The value list shows the shifted order that inColumnOrder() describes: m18 to m20 stand
    // before m12, and the property 2 has no quotes.
    EXPECT_EQ(rec.statements()[0], QStringLiteral("insert into outpdoctor.dbo.outp_mr_model (") +
                                       outpdata::columns::OutpMrModel().join(u',') +
                                       QStringLiteral(") values ('m0''','m1''','m2''','m3''','m4''',2,'m6''',"
                                                      "'m7''','m8''','m9''','m10''','m11''','m18''','m19''','m20''',"
                                                      "'m12''','m13''','m14''','m15''','m16''','m17''','m21''',"
                                                      "'m22''','m23''','m24''','m25''','m26''','m27''','m28''',"
                                                      "'m29''','m30''','m31''')"));
    EXPECT_EQ(rec.statements()[1], u"Select ThisId = @@Identity");
    const QString select = QStringLiteral("select ") + outpdata::columns::OutpMrModel().join(u',') +
                           QStringLiteral(" from outpdoctor..outp_mr_model where model_id=%1");
    EXPECT_EQ(rows(select.arg(first)), (std::vector<QStringList>{inColumnOrder(a)}));

    // the update rewrites every column, owner and sharing included
    QStringList b = a;
    for (int i = 0; i < 32; ++i)
        b[i] = QStringLiteral("n%1'").arg(i);
    // Blanks around the number are accepted, and the column then holds 0. That is why b[5] is set
    // to "0" before the rows are compared.
    b[5] = QStringLiteral(" 0 ");
    rec.clear();
    updateModel(QString::number(first), b);
    // A template update is a single statement; no row count is read after it, unlike UpdateMr.
    ASSERT_EQ(rec.statements().size(), 1);
    EXPECT_TRUE(rec.statements()[0].startsWith(u"update outpdoctor.dbo.outp_mr_model set model_code='n0''',"));
    // The update lists its columns in an order of its own and ends with argument 17, so the
    // insert's order cannot be used to check it.
    EXPECT_TRUE(rec.statements()[0].endsWith(QStringLiteral(",diagnos2='n17''' where model_id=%1").arg(first)));
    b[5] = QStringLiteral("0");
    EXPECT_EQ(rows(select.arg(first)), (std::vector<QStringList>{inColumnOrder(b)}));
    // The second template had the same code and name as the first. That it is unchanged shows the
    // update goes by model_id alone.
    EXPECT_EQ(rows(select.arg(second)), (std::vector<QStringList>{inColumnOrder(a)}));
    updateModel(QStringLiteral("999"), b);  // no such template: nothing, no message
    EXPECT_TRUE(session.messages().isEmpty());

    // property and id must be whole numbers
    QStringList bad = a;
    // Three refusals follow, each with one message: an insert with a word as property, an update
    // with an id that is no number, and an update with a valid id but the bad property.
    bad[5] = QStringLiteral("全院");
    EXPECT_EQ(addModel(bad), 0);
    // The id stands unquoted in the where clause, so a text like this one would match every
    // template if it were passed through.
    updateModel(QStringLiteral("1 or 1=1"), b);
    updateModel(QString::number(second), bad);
    EXPECT_EQ(session.messages().size(), 3);
    EXPECT_EQ(count(QStringLiteral("outpdoctor..outp_mr_model")), 2);
    EXPECT_EQ(rows(select.arg(second)), (std::vector<QStringList>{inColumnOrder(a)}));
}

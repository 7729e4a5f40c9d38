// The visit-state procedures of Common on a real data folder.
#include "datafixture.h"

#include "workstation/core/database.h"
#include "workstation/data/visitstate.h"

using namespace writertest;

using VisitState = WriterTest;

// Checks the procedures of Common that read or change the state of a visit: its status, the start
// of the visit list, audit marks, contact data, charge type, admission flag and responsible
// doctor. The tests put rows in with run(), call one procedure and read the tables back. Message
// boxes are collected in session, so an empty list means that nothing was reported, and
// clearRecords() starts a new count. Several procedures also work through glbPublic values, which
// the tests set beforehand.
TEST_F(VisitState, StatusByStoredValueAndDoctorRows)
{
    struct Case {
        const char* what;
        QString stored;  // SQL literal
        QStringList doctors;
        qint32 expected;
        bool reported;
    };
    // Stored values 0 to 3 come back unchanged, whatever doctors are listed. For 4 and 5 the
    // doctor rows decide: 2 if there are none or one is this doctor's, 3 if they are all
    // another's. So 5 with 李医生 and 王医生 gives 2, and with 李医生 alone 3. 王医生X counts as another
    // doctor because the whole name is compared. A null or non-numeric status gives 0 and one
    // message.
    const Case cases[] = {
        {"0 unchanged", "0", {}, 0, false},
        {"1 unchanged", "1", {"王医生"}, 1, false},
        {"2 unchanged", "2", {"李医生"}, 2, false},
        {"3 unchanged", "3", {}, 3, false},
        {"4, no doctor row", "4", {}, 2, false},
        {"4, this doctor", "4", {"王医生"}, 2, false},
        {"4, another doctor", "4", {"李医生"}, 3, false},
        {"4, this doctor's name in another case", "4", {"王医生X"}, 3, false},
        {"5, another doctor and this one", "5", {"李医生", "王医生"}, 2, false},
        {"5, another doctor", "5", {"李医生"}, 3, false},
        {"Null status", "null", {}, 0, true},
        {"status not a number", "'x'", {}, 0, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session.clearRecords();
        // A new visit for each case keeps the doctor rows of earlier cases out of the result.
        const QString regist = QStringLiteral("R%1").arg(++n);
        // The status goes in as a bare SQL literal, so null arrives as a real null and 'x' as
        // text.
        QString script = QStringLiteral("insert into clinic_master (Regist_NO, regist_status) values ('%1', %2);")
                             .arg(regist, c.stored);
        run(QStringLiteral("outpadm"), script);
        for (const QString& d : c.doctors)
            run(QStringLiteral("outpdoctor"),
                QStringLiteral("insert into DoctorManagePat (Regist_NO, Order_Doctor) values ('%1', '%2');").arg(regist, d));
        // A name left from an earlier call must be cleared even where the status is returned
        // unchanged; otherwise the caller would show the wrong doctor.
        glbPublic::gVisitOtherDoctor = QStringLiteral("前一次");
        EXPECT_EQ(Common::GetVisitStatus(regist, QStringLiteral("王医生")), c.expected);
        EXPECT_EQ(session.messages().size(), c.reported ? 1 : 0);
        // The other doctor is named only when the visit is another's.
        EXPECT_EQ(glbPublic::gVisitOtherDoctor, c.expected == 3 && !c.doctors.isEmpty() ? c.doctors.first() : QString());
    }
    session.clearRecords();
    platform::data::StatementRecording rec;
    // R5 is the fifth case, status 4 without a doctor row. The second query filters by visit
    // alone, so the doctor's name is compared in the code and not in SQL.
    EXPECT_EQ(Common::GetVisitStatus(QStringLiteral("R5"), QStringLiteral("王医生")), 2);
    EXPECT_EQ(rec.statements(), (QStringList{"select * from outpadm.dbo.clinic_master where regist_no='R5'",
                                             "select * from outpdoctor.dbo.DoctorManagePat where  regist_no='R5'"}));
    // The quotes stay part of the visit number, so no visit matches. An unknown visit gives 0
    // without a message, unlike a null status, which gives 0 with one.
    EXPECT_EQ(Common::GetVisitStatus(QStringLiteral("nope' or '1'='1"), QStringLiteral("王医生")), 0);
    EXPECT_TRUE(session.messages().isEmpty());
}

// The result tells whether a visit was updated. An unknown visit returns false with no message, so
// the caller has to look at the result.
TEST_F(VisitState, SettingTheStatus)
{
    run(QStringLiteral("outpadm"), QStringLiteral("insert into clinic_master (Regist_NO, regist_status) values ('R1', 4)"));
    platform::data::StatementRecording rec;
    EXPECT_TRUE(Common::SetRegistStatus(QStringLiteral("5"), QStringLiteral("R1")));
    EXPECT_EQ(rec.statements().first(), u"update outpadm.dbo.clinic_master set regist_status='5'  where regist_no='R1'");
    EXPECT_EQ(one(QStringLiteral("select regist_status from outpadm..clinic_master")), u"5");
    EXPECT_FALSE(Common::SetRegistStatus(QStringLiteral("5"), QStringLiteral("R2")));
    EXPECT_TRUE(session.messages().isEmpty());
}

// The list starts at midnight, the set number of days before the server's date, and one day
// earlier in emergency mode.
TEST_F(VisitState, VisitListStartDate)
{
    const QDate today = Common::GetServerDate(true).date();
    struct Case {
        QString days, emergency;
        int back;
    };
    // Days that are empty or not a number count as 1, so "" with emergency "1" goes back 1 + 1 = 2
    // days. A plain 0 stays 0, spaces around a number are ignored, and an empty emergency setting
    // adds nothing.
    const Case cases[] = {{"1", "0", 1}, {"1", "1", 2}, {"0", "0", 0}, {"0", "1", 1},
                          {"3", "", 3},  {"abc", "0", 1}, {"", "1", 2}, {" 2 ", "0", 2}};
    for (const Case& c : cases) {
        glbPublic::gVisitListDays = c.days;
        glbPublic::gEmergencyMode = c.emergency;
        EXPECT_EQ(Common::GetVisitListStartDate(), QDateTime(today.addDays(-c.back), QTime(0, 0)))
            << c.days.toStdString() << " / " << c.emergency.toStdString();
    }
}

TEST_F(VisitState, AuditMarks)
{
    Save s;
    s.flag = QStringLiteral("I");
    // The save writes its number straight into the global that the next calls read.
    ASSERT_TRUE(s.presc(glbPublic::gLastPrescNo));
    const QString first = glbPublic::gLastPrescNo;
    // The last prescription belongs to R001, so a call for another visit changes nothing and keeps
    // the number.
    EXPECT_FALSE(Common::ClearLastPrescAuditFlag(QStringLiteral("R999"), QStringLiteral("unused")));
    EXPECT_EQ(glbPublic::gLastPrescNo, first);
    EXPECT_TRUE(Common::ClearLastPrescAuditFlag(QStringLiteral("R001")));
    EXPECT_EQ(glbPublic::gLastPrescNo, u"");
    EXPECT_EQ(one(QStringLiteral("select PrescFlag from outpdoctor..presc_master where presc_no='%1'").arg(first)), u"");
    // The call before emptied the global, so a repeat finds nothing to clear.
    EXPECT_FALSE(Common::ClearLastPrescAuditFlag(QStringLiteral("R001")));

    // a save that asked for no audit: nothing to clear, the number stays
    s.flag.clear();
    ASSERT_TRUE(s.presc(glbPublic::gLastPrescNo));
    const QString second = glbPublic::gLastPrescNo;
    EXPECT_FALSE(Common::ClearLastPrescAuditFlag(QStringLiteral("R001")));
    EXPECT_EQ(glbPublic::gLastPrescNo, second);

    for (const char* flag : {"T", "C", "I"}) {
        s.flag = QString::fromLatin1(flag);
        // A local number keeps gLastPrescNo at the second prescription, which the check after the
        // loop relies on.
        QString no;
        ASSERT_TRUE(s.presc(no));
        EXPECT_EQ(Common::ClearPrescAuditFlag(no), s.flag == u"I") << flag;
        EXPECT_EQ(one(QStringLiteral("select PrescFlag from outpdoctor..presc_master where presc_no='%1'").arg(no)),
                  s.flag == u"I" ? QString() : s.flag);
    }
    EXPECT_EQ(glbPublic::gLastPrescNo, second);
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(VisitState, PatientContact)
{
    // All five contact values contain a quote and must be stored exactly as given.
    const auto save = [] {
        return Common::SavePatientContact(QStringLiteral("R1"), QStringLiteral("P1"), QStringLiteral("王医生"),
                                          QStringLiteral("138'0"), QStringLiteral("x' or '1'='1 路"),
                                          QStringLiteral("110'"), QStringLiteral("220'"), QStringLiteral("代'理"));
    };
    // Without a doctor's row for the visit the save returns false: it updates a row and does not
    // create one.
    EXPECT_FALSE(save());
    // Two doctors share the visit and the patient, so the update must also match the doctor's
    // name. 李医生's row has to stay null.
    run(QStringLiteral("outpdoctor"), QStringLiteral("insert into DoctorManagePat (Regist_NO, Patient_ID, Order_Doctor) "
                                                     "values ('R1', 'P1', '王医生'), ('R1', 'P1', '李医生')"));
    platform::data::StatementRecording rec;
    EXPECT_TRUE(save());
    // The update is followed by a query for its row count, which is what tells a saved contact
    // from a missing row.
    EXPECT_EQ(rec.statements().last(), u"select thisRow= @@RowCount");
    EXPECT_EQ(rows(QStringLiteral("select Order_Doctor, Phone, address, Hzid_no, Dbid_no, dbr_name from "
                                  "outpdoctor..DoctorManagePat order by Order_Doctor")),
              (std::vector<QStringList>{{"李医生", "<null>", "<null>", "<null>", "<null>", "<null>"},
                                        {"王医生", "138'0", "x' or '1'='1 路", "110'", "220'", "代'理"}}));
    EXPECT_TRUE(session.messages().isEmpty());
}

// The charge type is kept in two places, the visit and the patient, and both change in one
// transaction. gOneCardMode selects the patient table: 0 is medrec patient_master by patient_id, 1
// is outp_patient_master by personno.
TEST_F(VisitState, ChargeTypeInBothModes)
{
    // The triggers add a log row for each updated row, even if the value stays the same, so the
    // log shows whether an update touched the row at all. The visit's type starts as null, which a
    // plain "not equal" condition would not match.
    run(QStringLiteral("outpadm"),
        QStringLiteral("insert into clinic_master (Regist_NO, charge_type) values ('R1', null);"
                       "insert into outp_patient_master (personno, charge_type) values (77, '自费');"
                       "create table upd_log (t text);"
                       "create trigger upd_clinic after update on clinic_master begin insert into upd_log values "
                       "('clinic'); end;"
                       "create trigger upd_patient after update on outp_patient_master begin insert into upd_log "
                       "values ('patient'); end;"));
    run(QStringLiteral("medrec"), QStringLiteral("insert into patient_master (patient_id, charge_type) values ('P1', null);"));
    const auto log = [] { return count(QStringLiteral("outpadm..upd_log")); };

    glbPublic::gOneCardMode = 0;
    Common::UpdateChargeType(QStringLiteral(" 医保 "), QStringLiteral(" P1 "), QStringLiteral(" R1 "));
    EXPECT_EQ(one(QStringLiteral("select charge_type from medrec..patient_master")), u"医保");
    EXPECT_EQ(one(QStringLiteral("select charge_type from outpadm..clinic_master")), u"医保");
    // One entry, from the visit. The patient row changed too, but medrec has no trigger.
    EXPECT_EQ(log(), 1);
    Common::UpdateChargeType(QStringLiteral("医保"), QStringLiteral("P1"), QStringLiteral("R1"));
    EXPECT_EQ(log(), 1);  // the type it already has: no row changed

    glbPublic::gOneCardMode = 1;
    Common::UpdateChargeType(QStringLiteral("公费"), QStringLiteral("77"), QStringLiteral("R1"));
    EXPECT_EQ(one(QStringLiteral("select charge_type from outpadm..outp_patient_master")), u"公费");
    EXPECT_EQ(one(QStringLiteral("select charge_type from outpadm..clinic_master")), u"公费");
    EXPECT_EQ(one(QStringLiteral("select charge_type from medrec..patient_master")), u"医保");
    // The earlier entry plus one for the patient and one for the visit in this mode.
    EXPECT_EQ(log(), 3);
    EXPECT_TRUE(session.messages().isEmpty());

    // a failing second statement takes the first back with it
    run(QStringLiteral("outpadm"), QStringLiteral("create trigger no_clinic before update on clinic_master begin "
                                                  "select raise(abort, 'refused'); end;"));
    // The patient row is updated first and the visit second, where the new trigger refuses it. The
    // patient must be back at 公费, with one message for the whole failure.
    Common::UpdateChargeType(QStringLiteral("自费"), QStringLiteral("77"), QStringLiteral("R1"));
    EXPECT_EQ(session.messages().size(), 1);
    EXPECT_EQ(one(QStringLiteral("select charge_type from outpadm..outp_patient_master")), u"公费");
    // The mode is global, so it is set back for whatever runs next.
    glbPublic::gOneCardMode = 0;
}

TEST_F(VisitState, AdmitFlagAndResponsibleDoctor)
{
    // R1 has records by two doctors. The flag goes by patient and visit, so both are marked while
    // R2 stays at 0.
    run(QStringLiteral("outpdoctor"),
        QStringLiteral("insert into outp_med_rec (Patient_ID, regist_no, Doctor) values ('P1', 'R1', '王医生'), "
                       "('P1', 'R1', '李医生'), ('P1', 'R2', '王医生');"));
    EXPECT_TRUE(Common::SetRecordAdmitFlag(QStringLiteral(" P1 "), QStringLiteral("R1 ")));
    EXPECT_EQ(rows(QStringLiteral("select regist_no, zyflag from outpdoctor..outp_med_rec order by mr_id")),
              (std::vector<QStringList>{{"R1", "1"}, {"R1", "1"}, {"R2", "0"}}));
    // No record matches R3: the result is false, but nothing is reported.
    EXPECT_FALSE(Common::SetRecordAdmitFlag(QStringLiteral("P1"), QStringLiteral("R3")));

    // A failed update is the gateway's: its source and text in the box.
    run(QStringLiteral("outpdoctor"), QStringLiteral("create trigger no_admit before update on outp_med_rec begin "
                                                     "select raise(abort, 'admission refused'); end;"));
    EXPECT_FALSE(Common::SetRecordAdmitFlag(QStringLiteral("P1"), QStringLiteral("R2")));
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].title, u"Quillet.SQLExcute.1");
    EXPECT_TRUE(session.messages()[0].text.contains(u"admission refused")) << session.messages()[0].text.toStdString();
    EXPECT_EQ(one(QStringLiteral("select zyflag from outpdoctor..outp_med_rec where regist_no='R2'")), u"0");
    // The trigger and the recorded message are removed, so the checks that follow count messages
    // from zero.
    run(QStringLiteral("outpdoctor"), QStringLiteral("drop trigger no_admit"));
    session.clearRecords();

    // M1 has spaces around the name, which are trimmed. A null doctor and an unknown card both
    // give an empty text without a message.
    run(QStringLiteral("member"), QStringLiteral("insert into member_master (cardNo, ZrDoctor) values ('M1', ' 张医生 '), "
                                                 "('M2', null);"));
    EXPECT_EQ(Common::GetResponsibleDoctor(QStringLiteral("M1")), u"张医生");
    EXPECT_EQ(Common::GetResponsibleDoctor(QStringLiteral("M2")), u"");
    EXPECT_EQ(Common::GetResponsibleDoctor(QStringLiteral("M9' or '1'='1")), u"");
    EXPECT_TRUE(session.messages().isEmpty());
    // This comes last because the test has no database afterwards. The result is empty here as
    // well, so only the message tells a lost connection from a member without a doctor.
    withoutConnection();
    EXPECT_EQ(Common::GetResponsibleDoctor(QStringLiteral("M1")), u"");
    EXPECT_EQ(session.messages().size(), 1);
}

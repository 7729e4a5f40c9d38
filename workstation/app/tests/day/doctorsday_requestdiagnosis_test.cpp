// The request tabs after a record written through its diagnosis grid: each request carries the
// record's first diagnosis without the doctor typing it again.
#include "workstation/app/tests/day/dayfixture.h"

using namespace day;

TEST_F(DoctorsDay, RequestsCarryTheRecordsFirstDiagnosis)
{
    QString registNo;
    ASSERT_NO_FATAL_FAILURE(openVisitWithRecord(&registNo));
    ASSERT_TRUE(requestExamination(d, QStringLiteral("放射"), QStringLiteral("胸部"), d.home() + QStringLiteral("/exam.pdf")));
    EXPECT_EQ(d.shownText(QStringLiteral("txtClin_diag")), kFirstDiagnosis);
    ASSERT_TRUE(requestLaboratory(d, QStringLiteral("血液"), d.home() + QStringLiteral("/lab.pdf")));
    EXPECT_EQ(d.shownText(QStringLiteral("TxtClindiag")), kFirstDiagnosis);

    // both requests stored with it, the examination first
    EXPECT_EQ(d.rows(QStringLiteral("select substr(exam_no, 1, 1), diag from outpdoctor.dbo.presc_master "
                                    "where regist_no = '%1' and coalesce(exam_no, '') <> '' "
                                    "order by cast(presc_no as integer)")
                         .arg(registNo)),
              (QList<QStringList>{{QStringLiteral("J"), kFirstDiagnosis}, {QStringLiteral("H"), kFirstDiagnosis}}));
}

#pragma once
// The consultation screen offscreen on the workstation of one test, with one accepted visit:
// R1 of patient P1 (张三丰, male, 30, self-paying, card C1) seen by the doctor 张三 (zhangs) of
// department 0101. A fixture adds its own data, installs the tabs it tests, then makes the
// screen and opens the visit on it.
#include "workstation/consultation/frmcf.h"
#include "workstation/testing/workstation.h"

#include "platform/desktop/mygroupbox.h"
#include "workstation/core/globals.h"

#include <QLabel>
#include <QLineEdit>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace workstationtest {

class ScreenTest : public WorkstationTest {
public:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        acceptVisit();
    }

    // The visit in the data folder and its doctor logged in.
    void acceptVisit()
    {
        run(QStringLiteral("outpadm"),
            QStringLiteral("insert into clinic_master (Regist_NO, patient_id, name, sex, age, charge_type, HCard_no, "
                           "regist_status, visit_date) values ('R1', 'P1', '张三丰', '男', '30岁', '自费', 'C1', 4, "
                           "'2026-12-27 08:00:00');"));
        glbPublic::gUserName = QStringLiteral("张三");
        glbPublic::gLoginId = QStringLiteral("zhangs");
        glbPublic::gUserDeptCode = QStringLiteral("0101");
    }

    // The screen with the tabs installed so far; the tab factories are reset afterwards.
    void makeScreen()
    {
        cf = std::make_unique<frmCF>();
        cf->setAttribute(Qt::WA_DeleteOnClose, false);
        Consultation::tabFactories() = {};
    }

    // The visit open on the screen as choosing it from the queue leaves it: the keys and the
    // patient's labels.
    void openVisit()
    {
        Consultation::CFState& st = cf->state();
        st.mRegistNo = QStringLiteral("R1");
        st.mPatientId = QStringLiteral("P1");
        cf->lblVisitNo->setText(QStringLiteral("R1"));
        cf->lblPatientId->setText(QStringLiteral("P1"));
        cf->lblName->setText(QStringLiteral("张三丰"));
        cf->LblNamePy->setText(QStringLiteral("ZHANGSANFENG"));
        cf->lblSex->setText(QStringLiteral("男"));
        cf->lblAge->setText(QStringLiteral("30岁"));
        cf->lblChargeType->setText(QStringLiteral("自费"));
        cf->TxtCardNo->setText(QStringLiteral("C1"));
    }

    QStringList messages() const { return messageTexts(session); }

    std::unique_ptr<frmCF> cf;
};

}  // namespace workstationtest

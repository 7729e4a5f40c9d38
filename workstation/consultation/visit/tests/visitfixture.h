#pragma once
// A consultation screen with the visit panel and the record tab on a demo data folder of its
// own: the diagnosis grid laid out, the ICD-10 input file in the program folder, a logged-in
// doctor, message boxes and modal windows answered by the test session.
#include "workstation/consultation/visit/visit.h"

#include "platform/automation/classstore.h"
#include "platform/automation/object.h"
#include "platform/desktop/datepicker.h"
#include "platform/desktop/focus.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/mygroupbox.h"
#include "workstation/core/caches.h"
#include "workstation/core/globals.h"
#include "workstation/core/tests/corefixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace visittest {

using coretest::messageTexts;
using coretest::scalar;
using workstationtest::one;
using workstationtest::rows;

// The diagnosis grid's rows as "number|name|code".
inline QStringList gridRows(const platform::desktop::Grid* g)
{
    QStringList out;
    for (int r = 1; r < g->rows(); ++r)
        out << g->textMatrix(r, 0) + u'|' + g->textMatrix(r, 1) + u'|' + g->textMatrix(r, 2);
    return out;
}

inline QStringList pickerItems(const frmCF& cf)
{
    QStringList out;
    for (int i = 0; i < cf.CobDiag1->count(); ++i)
        out << cf.CobDiag1->itemText(i);
    return out;
}

class VisitTabs : public coretest::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        using namespace glbPublic;
        gUserName = QStringLiteral("王医生");
        gUserDeptCode = QStringLiteral("0101");
        gOneCardMode = 0;
        gGeneralPracticeMode = false;
        gAgeDisplayMode = 0;
        gCityInsShowHistory = false;
        gVisitListDays = QStringLiteral("3");
        gEmergencyMode.clear();
        Common::gCnDiagnoses = {};
        cf = makeScreen();
        panel = static_cast<Consultation::PatientPanel*>(cf->visitPanel());
        record = static_cast<Consultation::MedicalRecordTab*>(cf->recordTab());
    }
    void TearDown() override
    {
        cf.reset();
        glbPublic::gOneCardMode = 0;
        glbPublic::gGeneralPracticeMode = false;
        glbPublic::gAgeDisplayMode = 0;
        glbPublic::gCityInsShowHistory = false;
        Common::gCnDiagnoses = {};
        CoreTest::TearDown();
    }

    static std::unique_ptr<frmCF> makeScreen()
    {
        Consultation::InstallVisitTabs();
        auto screen = std::make_unique<frmCF>();
        Consultation::tabFactories() = {};
        screen->setAttribute(Qt::WA_DeleteOnClose, false);
        screen->vsXYZD->setFormatString(QStringLiteral("序号|<诊断名称|<诊断代码"));
        screen->vsXYZD->setRows(2);
        screen->vsFc->setCols(46);
        screen->vsFc->setRows(2);
        screen->vsFcClinicS->setCols(23);
        screen->vsFcClinicS->setRows(2);
        screen->CobHy->addItems({QStringLiteral("未婚"), QStringLiteral("已婚"), QStringLiteral("离婚"),
                                 QStringLiteral("丧偶"), QStringLiteral("其他")});
        screen->CobChargeType->addItems({QStringLiteral("自费"), QStringLiteral("医保"), QStringLiteral("公费")});
        return screen;
    }

    // The ICD-10 input file the look-ups read.
    static void exportIcd10()
    {
        platform::automation::createObject(u"Pellary.LocalDiagnosisICD10")->call(u"ExportPym", Fennrow::programFolder());
    }

    // A visit open on the screen without a database round: the keys and the panel's ids.
    void openVisit(const QString& registNo, const QString& patientId)
    {
        cf->state().mRegistNo = registNo;
        cf->state().mPatientId = patientId;
        cf->lblVisitNo->setText(registNo);
        cf->lblPatientId->setText(patientId);
    }

    // The grid's diagnosis rows, each "name|code".
    void setGrid(const QStringList& rowsText)
    {
        auto* g = cf->vsXYZD;
        g->setRows(1);
        g->setRows(int(rowsText.size()) + 1);
        for (int r = 1; r <= rowsText.size(); ++r) {
            const QStringList f = rowsText[r - 1].split(u'|');
            g->setTextMatrix(r, 0, QString::number(r));
            g->setTextMatrix(r, 1, f.value(0));
            g->setTextMatrix(r, 2, f.value(1));
        }
    }

    QStringList texts() const { return messageTexts(session); }

    std::unique_ptr<frmCF> cf;
    Consultation::PatientPanel* panel = nullptr;
    Consultation::MedicalRecordTab* record = nullptr;
};

}  // namespace visittest

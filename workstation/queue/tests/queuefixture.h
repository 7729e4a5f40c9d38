#pragma once
// A workstation of one queue test: the demo data folder without ODBC, the department cache,
// a logged-in doctor of 内科, the main window with the queue's windows and the real
// consultation screen registered by name, and the seams answered and recorded.
#include "platform/data/connection.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/twips.h"
#include <QTest>
#include "platform/seams/testsession.h"
#include "workstation/consultation/ports/screen.h"
#include "workstation/consultation/ports/tabs.h"
#include "workstation/core/caches.h"
#include "workstation/shell/forms.h"
#include "workstation/shell/frmmain.h"
#include "workstation/core/globals.h"
#include "workstation/core/tests/corefixture.h"
#include "workstation/queue/queueforms.h"

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

#include <memory>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace queuetest {

using coretest::messageTexts;
using platform::desktop::Grid;

inline QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
inline QString daysAgo(int n) { return QDate::currentDate().addDays(-n).toString(QStringLiteral("yyyy-MM-dd")); }

// A named child of a form (the consultation screen's controls are reached so).
template <class W = QWidget>
W* child(QWidget* form, const char* name)
{
    W* w = form ? form->findChild<W*>(QString::fromLatin1(name)) : nullptr;
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// The column of a grid whose header (row 0) reads `header`; -1 when none.
inline int columnOf(const Grid& g, const QString& header)
{
    for (int c = 0; c < g.cols(); ++c)
        if (g.textMatrix(0, c) == header)
            return c;
    return -1;
}

// The data rows of a grid, each its cells from..to joined with "|".
inline QStringList gridRows(const Grid& g, int from, int to, int firstRow = 1)
{
    QStringList out;
    for (int r = firstRow; r < g.rows(); ++r) {
        QStringList cells;
        for (int c = from; c <= to; ++c)
            cells << g.textMatrix(r, c);
        out << cells.join(u'|');
    }
    return out;
}

class QueueTest : public coretest::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        using namespace glbPublic;
        gUserName = QStringLiteral("王医生");
        gUserDeptCode = QStringLiteral("0101");
        gUserDeptName = QStringLiteral("内科");
        gQueryLevel = QStringLiteral("0");
        gOneCardMode = 0;
        gGeneralPracticeMode = false;
        gVisitListDays = QStringLiteral("3");
        gWestPharmacyCode = QStringLiteral("RX");
        gChinesePharmacyCode = QStringLiteral("RZ");
        LoadDeptCache();
        Consultation::RegisterForms();
        Consultation::InstallVisitTabs();
        Consultation::InstallPrescriptionTab();
        Queue::RegisterForms();
        session.setDefaultMessageAnswer(7);  // "no" to any question a visit load asks
        main = std::make_unique<frmMain>();
        main->resize(1200, 800);
        main->show();
    }
    void TearDown() override
    {
        for (QWidget* w : Forms::loadedForms(main->mdiArea))
            delete w;
        main.reset();
        Consultation::tabFactories() = {};
        glbPublic::gOneCardMode = 0;
        glbPublic::gGeneralPracticeMode = false;
        CoreTest::TearDown();
    }

    // Statements in T-SQL on the data folder.
    void sql(const QString& statements)
    {
        platform::data::Connection c;
        c.openFolder(platform::data::defaultDataFolder());
        for (const QString& s : statements.split(u';', Qt::SkipEmptyParts))
            if (!s.trimmed().isEmpty())
                c.execute(s);
    }

    // A registered visit.
    void visit(const QString& no, const QString& patientId, const QString& name, const QString& sex,
               const QString& date, const QString& dept = QStringLiteral("0101"), int status = 0,
               const QString& clinicType = QStringLiteral("普通号"), const QString& doctor = QString(),
               const QString& age = QStringLiteral("35岁"))
    {
        sql(QStringLiteral("insert into outpadm.dbo.clinic_master (Regist_NO, patient_id, name, sex, age, visit_date, "
                           "visit_dept, regist_status, Clinic_Type, doctor, charge_type) values ('%1','%2','%3','%4','%5',"
                           "'%6','%7',%8,'%9','%10','自费')")
                .arg(no, patientId, name, sex, age, date, dept)
                .arg(status)
                .arg(clinicType, doctor));
    }

    // A prescription master: number, visit, patient, ordinal, operator, flag, date.
    void presc(const QString& no, const QString& registNo, const QString& patientId, int ordinal,
               const QString& op = QStringLiteral("王医生"), const QString& flag = QString(),
               const QString& date = QString(), const QString& dept = QStringLiteral("0101"))
    {
        sql(QStringLiteral("insert into outpdoctor.dbo.presc_master (Presc_No, Regist_NO, Patient_Id, Visit_no, operator, "
                           "PrescFlag, visit_date, Order_dept, name, sex, age, unit_in_contract, total_costs, total_charges, "
                           "Cdrug_Memo, Diag) values ('%1','%2','%3',%4,'%5','%6','%7','%8','张一','女','35岁',' 单位甲 ',"
                           "12.5,12.5,'饭后','感冒')")
                .arg(no, registNo, patientId)
                .arg(ordinal)
                .arg(op, flag, date.isEmpty() ? today() + QStringLiteral(" 09:30:00") : date, dept));
    }
    // A drug line: prescription, line number, class, name, amount, package size, price.
    void line(const QString& prescNo, int sno, const QString& cls, const QString& name, double amount,
              const QString& packageSpec, double price, const QString& dept = QStringLiteral("RX"))
    {
        sql(QStringLiteral("insert into outpdoctor.dbo.presc_detail (Presc_no, Presc_sno, item_class, item_code, item_name, "
                           "item_spec, package, package_spec, package_unit, amount, price, dosage, frequency, usage, "
                           "charges, performed_by, units, order_no, order_sub_no, PROVIDED_INDICATOR, daynum) values "
                           "('%1',%2,'%3','C%2','%4','规格%2','包装%2',%5,'盒',%6,%7,'1','tid','口服',%8,'%9','粒',1,%2,'1',3)")
                .arg(prescNo)
                .arg(sno)
                .arg(cls, name, packageSpec.isEmpty() ? QStringLiteral("null") : packageSpec)
                .arg(amount)
                .arg(price)
                .arg(amount * price)
                .arg(dept));
    }

    QStringList messages() const { return messageTexts(session); }

    std::unique_ptr<frmMain> main;
};

}  // namespace queuetest

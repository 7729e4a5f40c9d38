// A consultation screen with the real prescription tab over a data folder whose pharmacies
// "XF" (western) and "ZF" (Chinese) hold batches of several drugs, the stock procedures,
// the pickers answered through the modal seam, and frequency and usage caches of its own.
#pragma once
#include "platform/desktop/focus.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/mygroupbox.h"
#include "workstation/consultation/frmcf.h"
#include "workstation/consultation/prescription/prescriptiontab.h"
#include "workstation/core/caches.h"
#include "workstation/core/globals.h"
#include "workstation/data/tests/lookupfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace druggridtest {

using Consultation::PrescriptionTabImpl;
using platform::desktop::Grid;
namespace DrugCol = Consultation::DrugCol;

struct Frequency {
    const char* desc;
    QVariant counter, interval;
    const char* unit;
};

// Replaces the frequency cache with these entries, in order.
inline void setFrequencies(std::initializer_list<Frequency> entries)
{
    auto& t = glbPublic::gFrequencies;
    t.preserveColumns(-1);
    int i = 0;
    for (const Frequency& f : entries) {
        t.preserveColumns(i);
        t.at(1, i) = QString::fromUtf8(f.desc);
        t.at(2, i) = f.counter;
        t.at(3, i) = f.interval;
        t.at(4, i) = QString::fromUtf8(f.unit);
        ++i;
    }
}

inline void setAdministrations(const QStringList& names)
{
    auto& t = glbPublic::gAdministrations;
    t.preserveColumns(-1);
    for (int i = 0; i < names.size(); ++i) {
        t.preserveColumns(i);
        t.at(1, i) = names.at(i);
    }
}

class DrugGrid : public lookuptest::LookupTest {
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        glbPublic::gEmergencyMode.clear();
        glbPublic::gDtJk.clear();
        setFrequencies({{"每日三次", 3, 1, "日"}, {"每日两次", 2, 1, "日"}, {"每8小时", 1, 8, "小时"},
                        {"每周一次", 1, 7, "周"}});
        setAdministrations({QStringLiteral("口服"), QStringLiteral("静滴"), QStringLiteral("外用")});
        Consultation::InstallPrescriptionTab();
        cf = std::make_unique<frmCF>();
        cf->setAttribute(Qt::WA_DeleteOnClose, false);
        Consultation::tabFactories() = {};
        tab = static_cast<PrescriptionTabImpl*>(cf->prescriptionTab());
        g = cf->vsFc;
        tab->FormatDrugGrid();
    }
    void TearDown() override
    {
        cf.reset();
        setFrequencies({});
        setAdministrations({});
        glbPublic::gEmergencyMode.clear();
        glbPublic::gDeptList.redim(0);
        LookupTest::TearDown();
    }

    QString cell(int r, int c) const { return g->textMatrix(r, c); }
    void put(int r, int c, const QString& text) { g->setTextMatrix(r, c, text); }

    // A drug row as the entry fills it: code, category, package amount, smallest dose,
    // usable stock and form.
    void drugRow(int r, const QString& category, const QString& pack = QStringLiteral("24"),
                 const QString& smallest = QStringLiteral("0.25"), const QString& usable = QStringLiteral("480"),
                 const QString& form = QStringLiteral("片剂"))
    {
        if (g->rows() <= r)
            g->setRows(r + 1);
        put(r, DrugCol::Code, QStringLiteral("D%1").arg(r));
        put(r, DrugCol::Name, QStringLiteral("药%1").arg(r));
        put(r, DrugCol::Category, category);
        put(r, DrugCol::PackAmount, pack);
        put(r, DrugCol::MinDose, smallest);
        put(r, DrugCol::Usable, usable);
        put(r, DrugCol::Form, form);
    }

    // Opens the editor on a cell, types the text and commits it as Enter would: true when
    // the edit was taken.
    bool commit(int r, int c, const QString& text)
    {
        g->select(r, c);
        if (!g->editCell())
            return false;
        g->setEditText(text);
        return g->finishEditing();
    }

    std::unique_ptr<frmCF> cf;
    PrescriptionTabImpl* tab = nullptr;
    Grid* g = nullptr;
};

}  // namespace druggridtest

// A workstation for one template test: the embedded demo data folder (with its templates of
// every scope), the real pickers and the template windows installed, the seams answered and
// recorded, and the doctor zhangs of the internal-medicine department (0101) logged in.
#pragma once
#include "platform/data/connection.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/tabstrip.h"
#include "platform/seams/testsession.h"
#include "platform/testing/datafolder.h"
#include "workstation/core/caches.h"
#include "workstation/shell/frmcode.h"
#include "workstation/core/globals.h"
#include "workstation/core/tests/corefixture.h"
#include "workstation/data/stockprocedures.h"
#include "workstation/pickers/pickerforms.h"
#include "workstation/pickers/pickerwindow.h"
#include "workstation/consultation/ports/consultationscreen.h"
#include "workstation/templates/templateforms.h"
#include "workstation/templates/templatewindow.h"

#include <QApplication>
#include <QDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include "platform/desktop/focus.h"
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace templatetest {

using platform::desktop::Grid;

// The consultation screen as the pickers use it: real grids, a memo box and a tab strip;
// every call is recorded. The imports place one row per template (drugs: column 38 the id;
// sheets: columns 18 and 20).
class RecordingScreen : public QWidget, public Templates::ConsultationScreen {
public:
    RecordingScreen()
    {
        fc.setCols(39);
        fc.setRows(1);
        clinicS.setCols(21);
        clinicS.setRows(1);
        tabs.setCaptions({QStringLiteral("门诊病历"), QStringLiteral("诊疗项目"), QStringLiteral("门诊处方")});
    }
    Grid* vsFc() override { return &fc; }
    QLineEdit* TxtCMemo() override { return &memo; }
    bool FindSetSamePhamZsd(const QString& id) override
    {
        calls << QStringLiteral("FindSetSamePhamZsd ") + id;
        for (int r = 1; r < fc.rows(); ++r)
            if (fc.textMatrix(r, 38) == id)
                return true;
        return false;
    }
    void SelectPhamList(const QString& lRow, const QString& id, const QString& dept, const QString& name) override
    {
        calls << QStringLiteral("SelectPhamList %1 %2 %3 %4").arg(lRow, id, dept, name);
        if (!fc.textMatrix(fc.rows() - 1, 38).isEmpty() || fc.rows() == 1)
            fc.setRows(fc.rows() + 1);
        fc.setTextMatrix(fc.rows() - 1, 37, name);
        fc.setTextMatrix(fc.rows() - 1, 38, id);
    }
    void RefreshWin() override { calls << QStringLiteral("RefreshWin"); }
    Grid* vsFcClinicS() override { return &clinicS; }
    bool FindSetSameZsd(const QString& id) override
    {
        calls << QStringLiteral("FindSetSameZsd ") + id;
        for (int r = 1; r < clinicS.rows(); ++r)
            if (clinicS.textMatrix(r, 20) == id)
                return true;
        return false;
    }
    void SelectSheetList(const QString& lRow, const QString& id, const QString& dept, const QString& name) override
    {
        calls << QStringLiteral("SelectSheetList %1 %2 %3 %4").arg(lRow, id, dept, name);
    }
    void SelectSheetListMaster(const QString& lRow, const QString& id, const QString& dept, const QString& name) override
    {
        calls << QStringLiteral("SelectSheetListMaster %1 %2 %3 %4").arg(lRow, id, dept, name);
        const int r = lRow.toInt();
        clinicS.setTextMatrix(r, 18, QStringLiteral("item"));
        clinicS.setTextMatrix(r, 20, id);
    }
    void FillGridCliTZSd(qint32& lRow, const QString& dept, const QString& name, const QString& id,
                         const QString& split) override
    {
        calls << QStringLiteral("FillGridCliTZSd %1 %2 %3 %4 %5").arg(lRow).arg(dept, name, id, split);
        lRow = clinicS.rows() - 1;
        clinicS.setTextMatrix(lRow, 18, id);
        clinicS.setTextMatrix(lRow, 20, id);
    }
    platform::desktop::TabStrip* TabStrWork() override { return &tabs; }

    Grid fc, clinicS;
    QLineEdit memo;
    platform::desktop::TabStrip tabs;
    QStringList calls;
};

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        coretest::noOdbcConfiguration();
        folder = platform::testing::makeDataFolder(true);
        coretest::clearLoginState();
        outpdata::RegisterStockProcedures();
        Pickers::RegisterForms();
        Templates::RegisterForms();
        glbPublic::gLoginId = QStringLiteral("zhangs");
        glbPublic::gUserDeptCode = QStringLiteral("0101");
        glbPublic::gWestPharmacyCode = QStringLiteral("0201");
        glbPublic::gChinesePharmacyCode = QStringLiteral("0202");
        glbPublic::LoadDeptCache();
    }
    void TearDown() override { coretest::clearLoginState(); }

    void run(const QString& database, const QString& script) { platform::testing::runOn(folder, database, script); }
    static QVariant scalar(const QString& sql) { return coretest::scalar(sql); }
    // Rows of a statement, each as its fields joined by "|" (Null as empty).
    static QStringList rows(const QString& sql)
    {
        platform::data::Connection c;
        c.openFolder(platform::data::defaultDataFolder());
        auto rs = c.execute(sql);
        QStringList out;
        if (!rs->isOpen())
            return out;
        for (; !rs->eof(); rs->moveNext()) {
            QStringList f;
            for (int i = 0; i < rs->fieldCount(); ++i)
                f << (rs->value(i).isNull() ? QString() : rs->value(i).toString());
            out << f.join(u'|');
        }
        return out;
    }
    QStringList messages() const { return coretest::messageTexts(session); }

    // The texts of the tree's nodes, in order.
    static QStringList nodes(const Templates::TemplateWindow& w)
    {
        QStringList out;
        for (int i = 0; i < w.tvTreeView->topLevelItemCount(); ++i)
            out << w.tvTreeView->topLevelItem(i)->text(0);
        return out;
    }
    static QTreeWidgetItem* node(const Templates::TemplateWindow& w, const QString& text)
    {
        for (int i = 0; i < w.tvTreeView->topLevelItemCount(); ++i)
            if (w.tvTreeView->topLevelItem(i)->text(0) == text)
                return w.tvTreeView->topLevelItem(i);
        return nullptr;
    }
    static void select(Templates::TemplateWindow& w, const QString& text)
    {
        QTreeWidgetItem* n = node(w, text);
        ASSERT_NE(n, nullptr) << text.toStdString();
        w.tvTreeView->setCurrentItem(n);
        n->setSelected(true);
        w.tvTreeView_NodeClick(n);
    }
    // Column c of every line of the item grid.
    static QStringList column(const Grid& g, int c)
    {
        QStringList out;
        for (int r = 1; r < g.rows(); ++r)
            out << g.textMatrix(r, c);
        return out;
    }
    // Edits a cell as the user does: begin, type, commit. False when the commit was refused.
    static bool edit(Grid& g, int row, int col, const QString& text)
    {
        g.select(row, col);
        if (!g.editCell())
            return false;
        g.setEditText(text);
        return g.finishEditing();
    }
    // Answers the next batch or item picker by choosing its row (1 first), or closing it (0).
    void pickRow(int row)
    {
        session.answerModal([row](QDialog* d) {
            auto* p = dynamic_cast<pickers::PickerWindow*>(d);
            if (!p || row == 0)
                return int(QDialog::Rejected);
            p->vsPham->setRow(row);
            p->ChooseCurrentRow();
            return p->result();
        });
    }

    QString folder;
    platform::seams::TestSession session;
};

}  // namespace templatetest

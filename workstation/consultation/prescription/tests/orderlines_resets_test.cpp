// Emptying the drug grid and its rows, the pharmacy box, the prescription-type box behind
// the diagnosis picker, reloading a saved prescription, and the history tabs' buttons.
#include "workstation/consultation/prescription/tests/orderlines_fixture.h"

#include "platform/seams/testsession.h"

#include <QPushButton>

#include <algorithm>
#include <functional>

using namespace orderlinestest;

namespace {

class Resets : public OrderLinesTest {
protected:
    void SetUp() override
    {
        OrderLinesTest::SetUp();
        glbPublic::gDefaultPrescType.Name = QStringLiteral("普通处方");
    }

    // Every cell of a row, columns 0 to 45.
    QStringList rowCells(int row)
    {
        QStringList out;
        for (int c = 0; c < C::Count; ++c)
            out << cf().vsFc->textMatrix(row, c);
        return out;
    }

    // A prescription of the visit saved by the real writer; its number.
    QString savedPrescription(const QString& visitNo, const std::vector<Cells>& rows)
    {
        setDrugRows(rows);
        EXPECT_TRUE(tab().BuildOrderDetail(true));
        writertest::Save s;
        s.patient = QStringLiteral("P001");
        s.visitNo = visitNo;
        s.lines = cf().state().mOrderDetail;
        QString no;
        EXPECT_TRUE(s.presc(no));
        return no;
    }
};

}  // namespace

TEST_F(Resets, GridResets)
{
    makeScreen();
    struct Case {
        const char* what;
        int kind;
        std::function<void(Consultation::PrescriptionTabImpl&)> run;
        int rows;
        std::vector<int> emptied;  // columns of row `row` that must be empty
        std::vector<int> kept;     // columns of row `row` that keep their text
        int row;
    };
    std::vector<int> clearCols, keepCols, dataCols, otherCols;
    for (int c = C::Name; c <= C::DoseCount; ++c)
        clearCols.push_back(c);
    for (int c = 0; c < C::Count; ++c)
        if (c < C::Name || c > C::DoseCount)
            keepCols.push_back(c);
    dataCols = {C::Name, C::PackSpec, C::PackPrice, C::Dose, C::Quantity, C::Code, C::Batch, C::Pharmacy, C::Retail,
                C::PackAmount, C::PackUnit, C::OutpClass, C::InpClass, C::SubjClass, C::ReckClass, C::Usable};
    for (int c = 0; c < C::Count; ++c)
        if (std::find(dataCols.begin(), dataCols.end(), c) == dataCols.end())
            otherCols.push_back(c);
    const Case cases[] = {
        {"ClearDrugGrid", 1, [](auto& t) { t.ClearDrugGrid(); }, 2, clearCols, keepCols, 1},
        {"ClearDrugRow(3)", 1, [](auto& t) { t.ClearDrugRow(3); }, 5, clearCols, keepCols, 3},
        {"ClearDrugRowData(2)", 1, [](auto& t) { t.ClearDrugRowData(2); }, 5, dataCols, otherCols, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setKind(c.kind);
        setDrugRows({westernRow(1), westernRow(2), westernRow(3), westernRow(4)});
        cf().vsFc->setCol(C::Usage);
        cf().lblTotal->setText(QStringLiteral("100.00"));
        const QStringList before = rowCells(c.row);
        c.run(tab());
        EXPECT_EQ(cf().vsFc->rows(), c.rows);
        for (int col : c.emptied)
            EXPECT_EQ(cf().vsFc->textMatrix(c.row, col), "") << "column " << col;
        for (int col : c.kept)
            EXPECT_EQ(cf().vsFc->textMatrix(c.row, col), before[col]) << "column " << col;
        if (QByteArray(c.what) != "ClearDrugRowData(2)") {
            EXPECT_EQ(cf().vsFc->col(), C::Name);
        }
        EXPECT_EQ(cf().lblTotal->text(), QByteArray(c.what) == "ClearDrugGrid" ? "" : "100.00");
    }

    // A fresh row 1 of the current category; the kind buttons stay as they are.
    for (int kind : {1, 2, 3}) {
        SCOPED_TRACE(kind);
        setKind(kind);
        setDrugRows({westernRow(1), westernRow(2)});
        tab().ResetDrugGrid();
        EXPECT_EQ(cf().vsFc->rows(), 2);
        QStringList expected(C::Count);
        expected[C::Category] = kind == 1 ? QStringLiteral("西药") : QStringLiteral("中药");
        EXPECT_EQ(rowCells(1), expected);
        EXPECT_EQ(cf().opt1->value(), kind == 1);
        EXPECT_EQ(cf().opt2->value(), kind == 2);
        EXPECT_EQ(cf().opt3->value(), kind == 3);
    }
    // From the caption row alone, ClearDrugGrid gives an empty row 1.
    cf().vsFc->setRows(1);
    tab().ClearDrugGrid();
    EXPECT_EQ(cf().vsFc->rows(), 2);
    EXPECT_EQ(rowCells(1), QStringList(C::Count));
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(Resets, PharmacyBox)
{
    struct Case {
        const char* mode;
        const char* westName;
        bool shown;
        QStringList items;
        int current;
        const char* westernPharmacy;
    } cases[] = {
        {"0", "放射科", false, {}, -1, "0201"},
        {"", "放射科", false, {}, -1, "0201"},
        {"1", "放射科", true, {"检验科", "放射科"}, 1, "0302"},
        {"1", "无此科", true, {"检验科", "放射科"}, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " / " + c.westName);
        glbPublic::gEmergencyMode = QString::fromUtf8(c.mode);
        glbPublic::gWestPharmacyName = QString::fromUtf8(c.westName);
        makeScreen();  // the box is filled once, at start
        EXPECT_EQ(!cf().CobYJ->isHidden(), c.shown);
        EXPECT_EQ(!cf().Label17->isHidden(), c.shown);
        QStringList items;
        for (int i = 0; i < cf().CobYJ->count(); ++i)
            items << cf().CobYJ->itemText(i);
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(cf().CobYJ->currentIndex(), c.current);
        setKind(3);
        setDrugRows({westernRow(1), herbalRow(2)});
        ASSERT_TRUE(tab().BuildOrderDetail(true));
        EXPECT_EQ(field(F::performed_by, 0), QString::fromUtf8(c.westernPharmacy));
        EXPECT_EQ(field(F::performed_by, 1), "0202");
        EXPECT_TRUE(session.messages().isEmpty());
    }
}

TEST_F(Resets, TypeBoxComesBack)
{
    makeScreen();
    auto* picker = cf().CobDiagCF;
    ASSERT_FALSE(cf().CobPrescType->isHidden());
    for (int round = 0; round < 2; ++round) {
        picker->cmdSelect->click();  // the list opens
        ASSERT_TRUE(picker->isListOpen());
        EXPECT_TRUE(cf().CobPrescType->isHidden());
        picker->cmdSelect->click();  // and closes again
        ASSERT_FALSE(picker->isListOpen());
        EXPECT_FALSE(cf().CobPrescType->isHidden());
    }
    // The type box stays behind the picker.
    const QObjectList siblings = cf().CobPrescType->parentWidget()->children();
    EXPECT_EQ(siblings.indexOf(cf().CobPrescType), 0) << "lowest in the stacking order";
}

// The open list lies over the drug grid, whole, its 确定 and 取消 included: the picker widens to
// its bottom row, its row grows with it and comes to the front; both shrink back when it closes.
TEST_F(Resets, OpenDiagnosisListIsNotCutOff)
{
    makeScreen();
    auto* picker = cf().CobDiagCF;
    QWidget* row = picker->parentWidget();
    const QSize closedRow = row->size(), closedPicker = picker->size();
    for (int round = 0; round < 2; ++round) {
        picker->cmdSelect->click();
        ASSERT_TRUE(picker->isListOpen());
        EXPECT_TRUE(row->rect().contains(picker->geometry()));
        for (QWidget* w : {static_cast<QWidget*>(picker->cmdOK), static_cast<QWidget*>(picker->CmdCancel)})
            EXPECT_TRUE(picker->rect().contains(QRect(w->mapTo(picker, QPoint()), w->size()))) << w->objectName().toStdString();
        const QObjectList tab = row->parentWidget()->children();
        EXPECT_GT(tab.indexOf(row), tab.indexOf(cf().vsFc)) << "in front of the drug grid";
        picker->cmdSelect->click();
        ASSERT_FALSE(picker->isListOpen());
        EXPECT_EQ(row->size(), closedRow);
        EXPECT_EQ(picker->size(), closedPicker);
    }
}

TEST_F(Resets, LoadSavedPrescription)
{
    makeScreen();
    setKind(1);
    setDoseCount(QStringLiteral("1"));
    Cells second = westernRow(2);
    second[C::Quantity] = QStringLiteral("1.5");
    second[C::Amount] = QStringLiteral("18.75");
    const QString no = savedPrescription(QStringLiteral("1"), {westernRow(1), second});
    ASSERT_FALSE(no.isEmpty());
    cf().vsFc->setRows(1);
    tab().LoadSavedPrescription(no);
    EXPECT_TRUE(cf().state().mPrescSent);
    ASSERT_EQ(cf().vsFc->rows(), 3);
    struct Expect {
        int col;
        const char* row1;
        const char* row2;
    } cells[] = {
        {C::Category, "西药", "西药"}, {C::Name, "阿莫西林胶囊", "阿莫西林胶囊"}, {C::PackSpec, "0.25g*24粒", "0.25g*24粒"},
        {C::No, "1", "2"}, {C::GroupNo, "1", "2"}, {C::Days, "3", "3"}, {C::DoctorNote, "饭后", "饭后"},
        {C::Retail, "0.5208", "0.5208"}, {C::PackAmount, "24", "24"}, {C::PackUnit, "盒", "盒"},
        {C::Dose, "0.5", "0.5"}, {C::Frequency, "一日三次", "一日三次"}, {C::Usage, "口服", "口服"},
        {C::Quantity, "2", "1.5"}, {C::Amount, "25", "18.75"},
    };
    for (const Expect& e : cells) {
        SCOPED_TRACE(e.col);
        EXPECT_EQ(cf().vsFc->textMatrix(1, e.col), QString::fromUtf8(e.row1));
        EXPECT_EQ(cf().vsFc->textMatrix(2, e.col), QString::fromUtf8(e.row2));
    }
    EXPECT_EQ(cf().lblTotal->text(), "43.75");
    // The total stands beside its caption, which stays.
    EXPECT_EQ(cf().findChild<QLabel*>(QStringLiteral("lblTotalCaption"))->text(), "预计金额:");

    // No such prescription: one empty row of the current kind, total "0", one dose.
    cf().state().mPrescSent = false;
    setKind(2);
    setDoseCount(QStringLiteral("5"));
    tab().LoadSavedPrescription(QStringLiteral("x' or '1'='1"));
    EXPECT_FALSE(cf().state().mPrescSent);
    EXPECT_EQ(cf().vsFc->rows(), 2);
    EXPECT_EQ(cf().vsFc->textMatrix(1, C::Category), "中药");
    EXPECT_EQ(cf().vsFc->textMatrix(1, C::Name), "");
    // (the dose count's change handler may show the zero total in its own form)
    EXPECT_EQ(platform::runtime::Val(cf().lblTotal->text()), 0.0);
    EXPECT_FALSE(cf().lblTotal->text().isEmpty());
    EXPECT_EQ(cf().txtJS->text(), "1");
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(Resets, HistoryButtons)
{
    makeScreen();
    setKind(1);
    setDoseCount(QStringLiteral("1"));
    const QString drug = savedPrescription(QStringLiteral("1"), {westernRow(1)});
    cf().lblPatientId->setText(QStringLiteral("P001"));
    auto fill = [](platform::desktop::Grid* g) {
        g->setCols(std::max(g->cols(), 6));
        g->setRows(4);
        g->setTextMatrix(3, 0, QStringLiteral("old"));
    };

    // Refresh: both grids of the tab back to their caption rows, the number gone, the list read again.
    for (auto* g : {cf().vsFgPrMaster, cf().vsFgPhamhis})
        fill(g);
    cf().lblPreseNo->setText(QStringLiteral("earlier"));
    cf().CmdPhamClear->click();
    EXPECT_EQ(cf().lblPreseNo->text(), "");
    EXPECT_EQ(cf().vsFgPhamhis->rows(), 1);
    ASSERT_EQ(cf().vsFgPrMaster->rows(), 2);
    EXPECT_EQ(cf().vsFgPrMaster->textMatrix(1, 0), drug);
    EXPECT_EQ(cf().vsFgPrMaster->textMatrix(1, 2), "未收费");

    // Void with nothing picked only asks for a pick.
    cf().CmdPhamCancel->click();
    EXPECT_EQ(messageTexts(session), QStringList{"请双击选中要作废的项目。"});
    session.clearRecords();
    // Void of the picked one, then the list shows it void.
    cf().lblPreseNo->setText(drug);
    cf().CmdPhamCancel->click();
    EXPECT_EQ(messageTexts(session), QStringList{"作废成功！"});
    EXPECT_EQ(writertest::one(QStringLiteral("select prescflag from outpdoctor.dbo.presc_master where presc_no='") +
                              drug + u'\''),
              "C");
    EXPECT_EQ(cf().vsFgPrMaster->textMatrix(1, 2), "已作废");
    session.clearRecords();

    // The treatment orders' tab the same way.
    cf().vsFcClinic->setRows(2);
    const char* const item[] = {"", "1", "1", "针灸", "1", "次", "20", "次", "", "0104", "20", "",
                                "E", "", "", "", "", "", "T100", "", ""};
    for (int c = 0; c < 21; ++c)
        cf().vsFcClinic->setTextMatrix(1, c, QString::fromUtf8(item[c]));
    ASSERT_TRUE(tab().BuildOrderDetail(false));
    writertest::Save s;
    s.patient = QStringLiteral("P001");
    s.visitNo = QStringLiteral("0");
    s.lines = cf().state().mOrderDetail;
    QString order;
    ASSERT_TRUE(s.presc(order));
    for (auto* g : {cf().vsFcPrMaster, cf().vsFcHisClinic})
        fill(g);
    cf().lblPreseNo->setText(QStringLiteral("earlier"));
    cf().CmdCliClear->click();
    EXPECT_EQ(cf().lblPreseNo->text(), "");
    EXPECT_EQ(cf().vsFcHisClinic->rows(), 1);
    ASSERT_EQ(cf().vsFcPrMaster->rows(), 2);
    EXPECT_EQ(cf().vsFcPrMaster->textMatrix(1, 0), order);
    cf().lblPreseNo->setText(order);
    cf().CmdCliCancel->click();
    EXPECT_EQ(messageTexts(session), QStringList{"作废成功！"});
    EXPECT_EQ(cf().vsFcPrMaster->textMatrix(1, 2), "已作废");

    // ClearHISData runs both refreshes.
    for (auto* g : {cf().vsFgPrMaster, cf().vsFgPhamhis, cf().vsFcPrMaster, cf().vsFcHisClinic})
        fill(g);
    cf().lblPreseNo->setText(QStringLiteral("earlier"));
    cf().ClearHISData();  // the screen's public member
    EXPECT_EQ(cf().lblPreseNo->text(), "");
    EXPECT_EQ(cf().vsFgPhamhis->rows(), 1);
    EXPECT_EQ(cf().vsFcHisClinic->rows(), 1);
    EXPECT_EQ(cf().vsFgPrMaster->rows(), 2);
    EXPECT_EQ(cf().vsFcPrMaster->rows(), 2);
}

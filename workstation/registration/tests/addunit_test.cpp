// The contract-unit dialog: the proposed code, the type lists, the save and the input-code
// file in the shared folder and the workstation folder.
#include "deskfixture.h"

#include "workstation/registration/frmaddunit.h"

#include <QFile>
#include <QFileInfo>

namespace {

using namespace desktest;

class AddUnitTest : public DeskFixture {
protected:
    QString sharedFile() const { return QDir(pubTxt).filePath(QStringLiteral("UnitContract.txt")); }
    static QString localFile() { return QDir(Fennrow::programFolder()).filePath(QStringLiteral("UnitContract.TXT")); }
    static QString fileText(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QStringLiteral("<missing>");
    }
};

TEST_F(AddUnitTest, ProposedCodes)
{
    const std::pair<QVariant, QString> cases[] = {
        {QVariant(), "000001"},          {QVariant("000456"), "000457"}, {QVariant("000029"), "000030"},
        {QVariant("999999"), "1000000"}, {QVariant("A12"), "000A12"},    {QVariant("12"), "000013"},
    };
    for (const auto& [highest, next] : cases)
        EXPECT_EQ(frmAddUnit::ProposeCodeAfter(highest), next) << highest.toString().toStdString();

    frmAddUnit empty;
    EXPECT_EQ(empty.txtunitcode->text(), "000001");
    // The highest code in text order.
    run("hiscomm", "insert into Unit_In_Contract (Unit_code, Unit_Name) values ('9', 'a'), ('000456', 'b');");
    frmAddUnit some;
    EXPECT_EQ(some.txtunitcode->text(), "000010");
}

TEST_F(AddUnitTest, SaveWritesTheRowAndTheInputFile)
{
    auto f = std::make_unique<frmAddUnit>();
    showActive(f.get());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("新增单位名称"));
    EXPECT_EQ(focusName(), "cmdSave");
    EXPECT_EQ(f->CobTypeName->count(), 2);
    EXPECT_EQ(f->CobTypeName->itemText(0), QStringLiteral("企业"));
    EXPECT_EQ(f->CobTypeCode->itemText(1), "S");
    EXPECT_TRUE(QFileInfo::exists(sharedFile()));  // made at opening

    type(f.get(), "txtUnitName", QStringLiteral(" 新华'机械制造有限责任公司 "), "TxtAddress");
    EXPECT_EQ(f->txtInput->text(), "XHJXZZYX");
    f->TxtAddress->setText(QStringLiteral("x' or '1'='1"));
    f->CobTypeName->setCurrentIndex(1);
    const QString shot = qEnvironmentVariable("ADDUNIT_SHOT");
    if (!shot.isEmpty())
        f->grab().save(shot);
    click(f.get(), "cmdSave");
    EXPECT_EQ(messages(), QStringList{QStringLiteral("新增成功，输入法已生成！")});
    EXPECT_TRUE(f->Saved);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(rows("select Unit_code, Unit_Name, input_code, address, unit_type from hiscomm.dbo.Unit_In_Contract"),
              (std::vector<QStringList>{{"000001", QStringLiteral("新华'机械制造有限责任公司"), "XHJXZZYX",
                                         QStringLiteral("x' or '1'='1"), "S"}}));
    EXPECT_TRUE(fileText(sharedFile()).contains("000001"));
    EXPECT_EQ(fileText(localFile()), fileText(sharedFile()));
    EXPECT_EQ(QFileInfo(localFile()).lastModified(), QFileInfo(sharedFile()).lastModified());
}

// Enter moves from field to field in the focus order and closes nothing; Enter on the
// focused 保存 presses it. A key in the type box drops the chosen type; Enter keeps a type
// whose text the box holds.
TEST_F(AddUnitTest, EnterMovesThroughTheFields)
{
    auto f = std::make_unique<frmAddUnit>();
    showActive(f.get());
    f->txtUnitName->setFocus();
    const char* const order[] = {"txtInput", "txtunitcode", "TxtAddress", "CobTypeName"};
    for (const char* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(focusName(), next);
        EXPECT_TRUE(f->isVisible()) << next;
    }
    f->CobTypeName->setCurrentIndex(1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(focusName(), "cmdSave");
    EXPECT_EQ(f->CobTypeName->currentIndex(), 1);
    f->CobTypeName->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    EXPECT_EQ(f->CobTypeName->currentIndex(), -1);
    EXPECT_TRUE(session.messages().isEmpty());
    EXPECT_EQ(count("hiscomm.dbo.Unit_In_Contract"), 0);
}

TEST_F(AddUnitTest, RefusalsAndFailures)
{
    // An empty name is refused.
    auto f = std::make_unique<frmAddUnit>();
    showActive(f.get());
    QTest::keyClick(f->cmdSave, Qt::Key_Return);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("请输入单位名称！")});
    EXPECT_EQ(count("hiscomm.dbo.Unit_In_Contract"), 0);
    EXPECT_TRUE(f->isVisible());

    // Two dialogs propose the same code: the second save meets the key and stays open.
    auto g = std::make_unique<frmAddUnit>();
    f->txtUnitName->setText(QStringLiteral("甲"));
    g->txtUnitName->setText(QStringLiteral("乙"));
    session.clearRecords();
    click(f.get(), "cmdSave");
    click(g.get(), "cmdSave");
    EXPECT_EQ(count("hiscomm.dbo.Unit_In_Contract"), 1);
    ASSERT_EQ(session.messages().size(), 2);
    EXPECT_TRUE(session.messages()[1].text.contains(QStringLiteral(" Error:"))) << session.messages()[1].text.toStdString();
    EXPECT_FALSE(g->Saved);

    // No shared folder: reported, nothing written, and the save says the file was not made.
    glbPublic::gPubTxtPath.clear();
    session.clearRecords();
    frmAddUnit h;
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].icon, platform::seams::Icon::Critical);
    h.txtUnitName->setText(QStringLiteral("丙"));
    h.txtunitcode->setText("000002");
    session.clearRecords();
    h.cmdSave->click();
    EXPECT_EQ(messages().last(), QStringLiteral("新增成功，输入法文件未生成！"));
    EXPECT_EQ(count("hiscomm.dbo.Unit_In_Contract"), 2);
}

}  // namespace

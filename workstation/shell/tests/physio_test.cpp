/*
 * Checks the physiotherapy sheet from the global sheet values through to the report kit. The
 * values and a query for the prescription's rows go to the built-in kit, whose preview window is
 * captured at the modal seam, or to a library named in the settings, which logs its calls for the
 * tests to parse. The kit setting, the rights and the sheet values must be in place before
 * PrintPhysioSheet runs.
 */
#include "workstation/shell/reportmachine.h"

#include "workstation/core/tests/corefixture.h"
#include "platform/printing/report.h"
#include "platform/settings/appsettings.h"
#include "platform/text/gbk.h"

#include <QFile>
#include <QPdfDocument>

namespace {

using platform::printing::Item;
using platform::printing::ReportWindow;

// One call as the library logged it: the entry point, the owner number and the five byte strings
// that follow it.
struct KitRecord {
    QByteArray entry;
    int owner = 0;
    QList<QByteArray> args;  // connection, report, fields, query, values
};

class PhysioTest : public coretest::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // P1 has two rows that belong on the sheet, classes E and F, and one of class A that does
        // not. P2 has only classes A and C, so its sheet would be empty.
        run(QStringLiteral("outpdoctor"),
            QStringLiteral("insert into presc_detail (Presc_no, Presc_sno, item_class, item_name, amount, units, costs) values "
                           "('P1', 1, 'E', '中频治疗', 2, '次', 40),"
                           "('P1', 2, 'A', '阿莫西林', 1, '盒', 12),"
                           "('P1', 3, 'F', '针灸', 1, '次', 25),"
                           "('P2', 1, 'A', '阿莫西林', 1, '盒', 12),"
                           "('P2', 2, 'C', '血常规', 1, '次', 20);"));
        auto& v = reportMachine::PhysioSheetValues;
        // The values are global, so the reset keeps a field changed by one test from reaching the
        // next.
        v = {};
        v.Title = QStringLiteral("示范医院");
        v.Name = QStringLiteral("张三");
        v.Cfh = QStringLiteral("P1");
        v.Kdrq = QStringLiteral("2026年03月05日");
        v.Mzh = QStringLiteral("000123");
        v.Xb = QStringLiteral("男");
        v.Nl = QStringLiteral("45岁");
        v.Zb = QStringLiteral("汉族");
        v.kb = QStringLiteral("理疗科");
        v.fb = QStringLiteral("自费");
        // The semicolon here and the parentheses in ysqm are deliberate: the value list uses
        // semicolons as separators, and the tests check how both are replaced.
        v.zs = QStringLiteral("腰痛;颈椎病");
        // The amount matches the two printed rows: 40 + 25 = 65.
        v.je = QStringLiteral("65.00元");
        v.ysqm = QStringLiteral("李四(主任)");
        v.理疗次数 = QStringLiteral("3");
        log = platform::testing::homeDir() + QStringLiteral("/kit.log");
        // The library learns from this variable where to log, so it has to be set before a kit is
        // called.
        qputenv("FENNROW_REPORTKIT_LOG", log.toLocal8Bit());
    }
    void TearDown() override
    {
        glbPublic::gRights.clear();
        CoreTest::TearDown();
    }
    void useSiteKit(const QString& library = QStringLiteral(REPORTKIT_STANDIN))
    {
        // Without this setting the sheet goes to the built-in kit.
        platform::settings::saveSetting(QStringLiteral("Fennrow"), QStringLiteral("Setting"),
                                        QStringLiteral("ReportKit"), library);
    }
    QList<KitRecord> kitCalls()
    {
        QList<KitRecord> out;
        QFile f(log);
        // A missing log means that no kit was called, so it counts as an empty list and not as an
        // error.
        if (!f.open(QIODevice::ReadOnly))
            return out;
        const QByteArray all = f.readAll();
        qsizetype at = 0;
        auto line = [&] {
            const qsizetype end = all.indexOf('\n', at);
            const QByteArray l = all.mid(at, end - at);
            at = end + 1;
            return l;
        };
        while (at < all.size()) {
            KitRecord r;
            r.entry = line();
            r.owner = line().toInt();
            // Each argument is stored as length, colon, bytes and line end, so its bytes may
            // contain any character. For "5:mzlld" at position 0 the colon is at 1 and n is 5, and
            // the next argument starts at 1 + 1 + 5 + 1 = 8.
            for (int i = 0; i < 5; ++i) {
                const qsizetype colon = all.indexOf(':', at);
                const qsizetype n = all.mid(at, colon - at).toLongLong();
                r.args << all.mid(colon + 1, n);
                at = colon + 1 + n + 1;
            }
            out << r;
        }
        return out;
    }
    // The built-in kit's window, captured when it is shown.
    void captureWindow()
    {
        // The caption, the items and the PDF are taken while the window is shown, so the tests do
        // not need the window afterwards.
        session.answerModal([this](QDialog* d) {
            auto* w = qobject_cast<ReportWindow*>(d);
            EXPECT_TRUE(w);
            if (w) {
                caption = w->windowTitle();
                items = w->document().allItems();
                pages = w->document().pageCount();
                pdfWritten = w->document().writePdf(platform::testing::homeDir() + QStringLiteral("/physio.pdf"));
            }
            return 0;
        });
    }
    QStringList texts() const
    {
        QStringList out;
        // Only text items are returned; other kinds of drawing are passed over.
        for (const Item& i : items)
            if (i.kind == Item::Kind::Text)
                out << i.text;
        return out;
    }

    QString log;
    QString caption;
    std::vector<Item> items;
    int pages = 0;
    bool pdfWritten = false;
};

TEST_F(PhysioTest, TheBuiltInKitPreviewsTheSheetWithTheRowsOutsideABCD)
{
    for (const char* rights : {"", "Z"}) {  // the built-in kit has no designer: "Z" previews too
        glbPublic::gRights = QString::fromLatin1(rights);
        // Registered anew in each pass, because each print opens a window of its own.
        captureWindow();
        reportMachine::PrintPhysioSheet(0, QStringLiteral("P1"));
        ASSERT_EQ(session.modals().size(), 1) << rights;
        EXPECT_EQ(caption, QStringLiteral("理疗单"));
        EXPECT_EQ(pages, 1);
        const QStringList t = texts();
        // The diagnosis and the doctor are expected with full-width marks, although the values
        // were set with ASCII ones.
        for (const char16_t* expected : {u"示范医院理疗单", u"姓名:张三", u"性别:男", u"年龄:45岁", u"民族:汉族",
                                         u"门诊号:000123", u"处方号:P1", u"科别:理疗科", u"费别:自费",
                                         u"诊断:腰痛；颈椎病", u"金额:65.00元", u"理疗次数:3", u"医师:李四（主任）",
                                         u"日期:2026年03月05日", u"中频治疗", u"针灸", u"项目名称"})
            EXPECT_TRUE(t.contains(QString::fromUtf16(expected))) << QString::fromUtf16(expected).toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("阿莫西林")));
        EXPECT_TRUE(pdfWritten);
        EXPECT_TRUE(session.messages().isEmpty());
        // Resets the count of modal windows, so that the next pass again expects exactly one.
        session.clearRecords();
    }
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(platform::testing::homeDir() + QStringLiteral("/physio.pdf")), QPdfDocument::Error::None);
    EXPECT_EQ(pdf.pageCount(), 1);
    // PDF sizes are in points: 149 mm / 25.4 * 72 is about 422.4.
    EXPECT_NEAR(pdf.pagePointSize(0).width(), 149 / 25.4 * 72, 1);
    EXPECT_TRUE(pdf.getAllText(0).text().contains(QStringLiteral("中频治疗")));
}

TEST_F(PhysioTest, TheSiteKitGetsTheSixArgumentsByteExactDesignerOnlyForCapitalZ)
{
    useSiteKit();
    // The designer needs a capital Z somewhere in the rights; the lower-case "abz" further down
    // gets the preview.
    glbPublic::gRights = QStringLiteral("ABZ");
    reportMachine::PrintPhysioSheet(1234, QStringLiteral("P1"));
    glbPublic::gRights = QStringLiteral("abz");
    // The extra argument leaves no trace: the loop below expects the same five strings for both
    // calls.
    reportMachine::PrintPhysioSheet(99, QStringLiteral("P1"), QStringLiteral("ignored"));
    const QList<KitRecord> calls = kitCalls();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].entry, "RMDesigner");
    EXPECT_EQ(calls[0].owner, 1234);
    EXPECT_EQ(calls[1].entry, "RMPreview");
    EXPECT_EQ(calls[1].owner, 99);
    using platform::text::encodeGbk;
    for (const KitRecord& c : calls) {
        ASSERT_EQ(c.args.size(), 5);
        EXPECT_EQ(c.args[0], QByteArray("DSN=mssql;UID="));  // no password
        EXPECT_EQ(c.args[1], QByteArray("mzlld"));
        EXPECT_EQ(c.args[2], encodeGbk(u"Title;Name;Cfh;Kdrq;Mzh;Xb;Nl;Zb;kb;fb;zs;je;ysqm;理疗次数"));
        EXPECT_EQ(c.args[3], encodeGbk(u"Select * from outpdoctor..presc_detail where (item_class not in('C','D','A','B')) "
                                       u"and Presc_no ='P1'"));
        EXPECT_EQ(c.args[4], encodeGbk(u"示范医院;张三;P1;2026年03月05日;000123;男;45岁;汉族;理疗科;自费;腰痛；颈椎病;"
                                       u"65.00元;李四（主任）;3"));
        // Names and values are paired by position, so the value list must split into as many parts
        // as there are field names, which is 14.
        EXPECT_EQ(platform::text::decodeGbk(c.args[4]).split(u';').size(), 14);
    }
    EXPECT_TRUE(session.messages().isEmpty());
    EXPECT_TRUE(session.modals().isEmpty());
}

TEST_F(PhysioTest, ASemicolonInAnyValueKeepsFourteenValues)
{
    auto& v = reportMachine::PhysioSheetValues;
    v.Name = QStringLiteral("王;五");
    v.fb = QStringLiteral("医保;门诊");
    const QStringList values = reportMachine::ValueList(v).split(u';');
    ASSERT_EQ(values.size(), 14);
    // A semicolon inside a value becomes its full-width form. Left as it is, it would add a part
    // and move every later value to the wrong field.
    EXPECT_EQ(values[1], QStringLiteral("王；五"));
    EXPECT_EQ(values[9], QStringLiteral("医保；门诊"));
    EXPECT_EQ(values[10], QStringLiteral("腰痛；颈椎病"));
    EXPECT_EQ(values[12], QStringLiteral("李四（主任）"));
    EXPECT_EQ(values[0], QStringLiteral("示范医院"));  // parentheses elsewhere stay
    // Parentheses are replaced in the doctor's signature, index 12, but kept in the title.
    v.Title = QStringLiteral("(分院)");
    EXPECT_EQ(reportMachine::ValueList(v).split(u';')[0], QStringLiteral("(分院)"));
}

TEST_F(PhysioTest, NoRowsAndAnEscapedNumberShowNothingAndSayNothing)
{
    useSiteKit();
    // P2 has rows but none of a printable class, P9 has no rows, and the third is a number with
    // quotes that must match nothing. In each case the kit is not called.
    for (const char* number : {"P2", "P9", "P1' or '1'='1"}) {
        reportMachine::PrintPhysioSheet(0, QString::fromLatin1(number));
        EXPECT_TRUE(kitCalls().isEmpty()) << number;
    }
    // Each quote is doubled, so the whole input remains one string literal and the "or" never
    // becomes part of the condition.
    EXPECT_EQ(reportMachine::PhysioQuery(QStringLiteral("P1' or '1'='1")),
              QStringLiteral("Select * from outpdoctor..presc_detail where (item_class not in('C','D','A','B')) and "
                             "Presc_no ='P1'' or ''1''=''1'"));
    EXPECT_TRUE(session.messages().isEmpty());
    EXPECT_TRUE(session.modals().isEmpty());
}

TEST_F(PhysioTest, AKitThatCannotLoadIsReportedOnceWithItsSource)
{
    useSiteKit(platform::testing::homeDir() + QStringLiteral("/missing-kit.so"));
    reportMachine::PrintPhysioSheet(0, QStringLiteral("P1"));
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].title, QStringLiteral("reportMachine"));
    EXPECT_TRUE(session.messages()[0].text.contains(QStringLiteral("cannot be loaded")));
    // The failure is also written to the error log, which is GBK text and has to be decoded before
    // the search.
    QFile logFile(glbPublic::ErrorLogPath());
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(platform::text::decodeGbk(logFile.readAll()).contains(QStringLiteral("错误描述:reportMachine")));
}

}  // namespace

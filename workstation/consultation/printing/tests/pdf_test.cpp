/*
 * Prints a prescription, an infusion card, a request form and a preparation slip through one print
 * part, then checks the PDFs that come out. The fixture collects each print in shown in call
 * order, and the table of expected values is indexed by the same position. Screen grids and
 * database rows have to be filled before the print calls, because the prints take their content
 * from them.
 */
#include "cfprinting_fixture.h"

#include "platform/runtime/currency_ops.h"

#include <QImage>
#include <QPdfDocument>

using namespace printtest;
using platform::printing::pdftest::readPdf;

// One PDF per kind of print, read back for its page size and texts. With CFPRINT_PNG_DIR set
// the first page of each is also rendered there as PNG, to look at.
TEST_F(ConsultPrint, PdfPerKind)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Six drugs are one more than the first page holds: the fifth is expected on page 1 and the
    // sixth on page 2.
    for (int r = 1; r <= 6; ++r)
        westernDrug(r, QStringLiteral("阿莫西林胶囊%1").arg(r));
    setRow(cf->vsFc, 6, {{9, QStringLiteral("静滴")}});
    run(QStringLiteral("phamstorenew"),
        QStringLiteral("insert into Pham_ZJ_Master (Class_Code, Class_Name, Class_Memo) values ('ZJ1', '止咳合剂', "
                       "'每次10ml'); insert into Pham_ZJ_Detail (Class_Code, Class_Spec, pham_code, pham_name, "
                       "Quantity, Pham_Unit) values ('ZJ1', 'S', 'D1', '甘草', '10', 'g'), ('ZJ1', 'S', 'D2', "
                       "'桔梗', '0.5', 'g')"));
    setRow(cf->vsFgPhamhis, 1,
           {{3, QStringLiteral("止咳合剂")}, {6, QStringLiteral("1")}, {13, QStringLiteral("ZJ1")},
            {15, QStringLiteral("S")}, {19, QStringLiteral("8")}, {27, QStringLiteral("2")}});
    // Has to come before the prints: it announces four of them and names the folder for their
    // PDFs, which must exist until the last one is read.
    capture(4, dir.path());
    part->PrintPrescription(cf->vsFc, 1);
    part->PrintInfusionCard(cf->vsFc, 1);
    part->PrintRequestForm(QStringLiteral("HY01"), QStringLiteral("2026-12-27"), platform::runtime::CCur(30.0),
                           QStringLiteral("生化"), QStringLiteral("血清"), QStringLiteral("1"), QString(),
                           {{QStringLiteral("1"), QStringLiteral("肝功能")}});
    part->PrintPreparationPrescription(cf->vsFgPhamhis, 2, 1);
    // Fatal on purpose, since the loop below indexes shown[0] to shown[3].
    ASSERT_EQ(shown.size(), 4u) << messages().join(u'|').toStdString();

    struct Expect {
        int pages;
        double widthMm, heightMm;
        const char16_t* text;
    };
    const Expect expected[] = {{2, 149, 210, u"阿莫西林胶囊5"},
                               {1, 128, 190, u"门诊治疗执行单"},
                               {1, 149, 210, u"示范医院生化检验申请单"},
                               {1, 149, 210, u"配置和用法:每次10ml"}};
    const QByteArray png = qgetenv("CFPRINT_PNG_DIR");
    for (std::size_t k = 0; k < 4; ++k) {
        const auto pdf = readPdf(shown[k].pdf);
        ASSERT_TRUE(pdf.loaded) << k;
        EXPECT_EQ(pdf.pages, expected[k].pages) << k;
        // Millimetres to PDF points, 72 to the inch: 149 mm gives 422.4 and 210 mm gives 595.3,
        // compared within one point.
        EXPECT_NEAR(pdf.sizes[0].width(), expected[k].widthMm * 72 / 25.4, 1) << k;
        EXPECT_NEAR(pdf.sizes[0].height(), expected[k].heightMm * 72 / 25.4, 1) << k;
        EXPECT_TRUE(pdf.texts[0].contains(QString::fromUtf16(expected[k].text))) << k;
        EXPECT_EQ(platform::printing::pdftest::notExtractedAsPrinted(shown[k].items, shown[k].pages, shown[k].pdf), "")
            << k;
        if (!png.isEmpty()) {
            QPdfDocument doc;
            doc.load(shown[k].pdf);
            const QSizeF points = doc.pagePointSize(0);
            // Two pixels per point, so 144 dpi.
            doc.render(0, (points * 2).toSize())
                .save(QDir(QString::fromLocal8Bit(png)).filePath(QStringLiteral("print%1.png").arg(k)));
        }
    }
    EXPECT_TRUE(readPdf(shown[0].pdf).texts[1].contains(QStringLiteral("阿莫西林胶囊6")));
}

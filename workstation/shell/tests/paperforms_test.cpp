/*
 * Exercises the paper forms of the PDF printer and the dialog that stores paper size and margins.
 * Form sizes are in thousandths of a millimetre, and a form's place in the enumerated list,
 * counted from one, is the paper code that a document accepts. The form tests work through a
 * current printer name that their fixture sets before a test and clears after it. The dialog tests
 * run the dialog through the modal seam, read the saved values back from the settings, and catch
 * print requests in recording hooks.
 */
#include "workstation/shell/frmprintset.h"
#include "workstation/shell/modprintset.h"

#include "platform/files/folders.h"
#include "platform/printing/document.h"
#include "platform/seams/seams.h"
#include "platform/seams/testsession.h"
#include "platform/settings/appsettings.h"
#include "platform/testing/testenv.h"

#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace ModPrintSet;
namespace seams = platform::seams;

namespace {

class PaperForms : public ::testing::Test {
protected:
    // SelectPaperForm takes no printer argument and works on this process-wide name, so the name
    // has to be in place before a test body runs and must not leak into the next test.
    void SetUp() override { SetCurrentPrinterName(QString::fromLatin1(PdfPrinterName)); }
    void TearDown() override { SetCurrentPrinterName(QString()); }
    // Dereferences the result unchecked, so use it only where the PDF printer can be opened; the
    // test of unopenable names calls OpenPrinter itself.
    PrinterHandle pdf() { return *OpenPrinter(QString::fromLatin1(PdfPrinterName)); }
    seams::TestSession session;
};

TEST_F(PaperForms, StandardSizesStandAtTheirPaperCodes)
{
    // Codes count from 1 and the list from 0, hence the "- 1" in the indexes below: code 9 is
    // forms[8].
    const QList<PaperForm> forms = EnumForms(pdf());
    ASSERT_GE(forms.size(), 118);
    EXPECT_EQ(forms[9 - 1].size, (FormSize{210000, 297000}));   // A4
    EXPECT_EQ(forms[13 - 1].size, (FormSize{182000, 257000}));  // B5
    // Inches convert at 25.4 mm: 10 in is 254 mm or 254000, and 11 in is 279.4 mm or 279400.
    EXPECT_EQ(forms[45 - 1].size, (FormSize{254000, 279400}));  // 10 x 11 in
    EXPECT_EQ(forms[77 - 1].size, (FormSize{297000, 210000}));  // A4 rotated
    // An unused code keeps an entry with an empty name. Leaving it out would shift every later
    // form away from its code.
    EXPECT_TRUE(forms[48 - 1].name.isEmpty());                  // a code without a paper
    QString name;
    EXPECT_EQ(FindPaperForm(pdf(), {182000, 257000}, name), 13);
    EXPECT_EQ(name, forms[12].name);
    // 149 mm is one millimetre wider than A5, so a near size does not count as a match. The name
    // still holds the previous hit here, and a miss has to clear it.
    EXPECT_EQ(FindPaperForm(pdf(), {149000, 210000}, name), 0);
    EXPECT_TRUE(name.isEmpty());
}

TEST_F(PaperForms, AFormIsAddedOnceAndItsPositionIsAPaperCode)
{
    QString name = QStringLiteral("  HisCYCF");
    const qint16 pos = SelectPaperForm(name, 0, {149000, 210000});
    // Codes up to 118 belong to the standard forms, so an added form lands after them.
    EXPECT_GT(pos, 118);
    EXPECT_EQ(name, QStringLiteral("  HisCYCF"));  // the name found after the add
    ASSERT_TRUE(SelectedForm());
    // The form is kept without the leading blanks, while the caller's own string keeps them.
    EXPECT_EQ(SelectedForm()->name, QStringLiteral("HisCYCF"));

    QString again = QStringLiteral("HisCYCF");
    EXPECT_EQ(SelectPaperForm(again, 0, {149000, 210000}), pos);  // found, nothing added
    // The list ends at the form added first, which shows that the second call reused it.
    EXPECT_EQ(EnumForms(pdf()).size(), pos);

    QString card = QStringLiteral("HisCF");
    EXPECT_EQ(SelectPaperForm(card, 0, {128000, 190000}), pos + 1);
    EXPECT_TRUE(session.messages().isEmpty());

    // The position returned by SelectPaperForm goes straight into the document as its paper code.
    platform::printing::Document doc;
    ASSERT_TRUE(doc.setPaperSize(pos));
    EXPECT_EQ(doc.paperSizeMillimetres(), QSizeF(149, 210));
    // The page width is in 1/1440 inch: 149 / 25.4 * 1440 is about 8447.2, and the tolerance
    // allows for rounding to a whole unit.
    EXPECT_NEAR(doc.pageWidth(), 149 * 1440 / 25.4, 0.5);
    // The second form took pos + 1, so pos + 2 is the first position without a form.
    EXPECT_FALSE(doc.setPaperSize(pos + 2));  // no such form
}

TEST_F(PaperForms, AStandardSizeUnderAnotherNameIsSelectedByTheCallersName)
{
    QString name = QStringLiteral("mzA4");
    // The size decides the match: 210 x 297 mm is code 9 although no standard form is asked for by
    // name.
    EXPECT_EQ(SelectPaperForm(name, 0, {210000, 297000}), 9);
    EXPECT_EQ(name, QStringLiteral("mzA4"));  // not added, so not overwritten
    EXPECT_EQ(SelectedForm()->name, QStringLiteral("mzA4"));
    EXPECT_EQ(EnumForms(pdf()).size(), 118);

    // Each character takes two bytes, so the 20 characters make 40 bytes. Fifteen characters fill
    // 30 bytes, and a sixteenth would need bytes 31 and 32, so the cut falls before it and no
    // character is split.
    QString longName = QStringLiteral("处方纸张处方纸张处方纸张处方纸张处方纸张");  // 40 bytes
    SelectPaperForm(longName, 0, {210000, 297000});
    EXPECT_EQ(SelectedForm()->name, QStringLiteral("处方纸张处方纸张处方纸张处方纸"));  // 30 of 31 bytes
}

TEST_F(PaperForms, AnUnopenablePrinterGivesZeroSilently)
{
    SetCurrentPrinterName(QStringLiteral("NoSuchPrinter"));
    QString name = QStringLiteral("HisCYCF");
    // Zero is the result for failure as well as for "no such form", so a caller cannot tell the
    // two apart by the number.
    EXPECT_EQ(SelectPaperForm(name, 0, {149000, 210000}), 0);
    EXPECT_TRUE(session.messages().isEmpty());
    EXPECT_FALSE(OpenPrinter(QString()));
}

TEST_F(PaperForms, AListThatCannotBeWrittenIsAccessDenied)
{
    // A plain file stands where a folder is needed: nothing can be created below "blocker", so the
    // form list has no place to be written.
    const QString blocker = platform::testing::homeDir() + QStringLiteral("/blocker");
    {
        // The inner scope closes the file, so it exists on disk before the folder setting points
        // below it.
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    platform::files::setWorkstationFolder(blocker + QStringLiteral("/ws"));
    QString name = QStringLiteral("HisCYCF");
    EXPECT_EQ(SelectPaperForm(name, 0, {149000, 210000}), 0);
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].title, QStringLiteral("Access Denied!"));
    EXPECT_EQ(session.messages()[0].text, QStringLiteral("You do not have permissions to add a form to PDF"));
    EXPECT_EQ(session.messages()[0].icon, seams::Icon::Exclamation);
    // Called directly, the add reports its failure through the returned word "none".
    EXPECT_EQ(AddPaperForm(pdf(), {1, 2}, QStringLiteral("x")), QStringLiteral("none"));
}

TEST_F(PaperForms, TwoProcessesAddingFormsLoseNone)
{
    platform::files::workstationFolder();  // the children find the same folder in the settings
    // Both processes are started before either is waited for, so that their additions can overlap.
    QProcess a, b;
    // The arguments are the name prefix, the number of forms and a width offset. The offsets keep
    // the 50 widths distinct, for instance 103000 for A3 and 103500 for B3; equal sizes would be
    // found instead of added.
    a.start(QStringLiteral(PAPERFORM_ADDER), {QStringLiteral("A"), QStringLiteral("25"), QStringLiteral("0")});
    b.start(QStringLiteral(PAPERFORM_ADDER), {QStringLiteral("B"), QStringLiteral("25"), QStringLiteral("500")});
    ASSERT_TRUE(a.waitForFinished(60000));
    ASSERT_TRUE(b.waitForFinished(60000));
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
    const QList<PaperForm> forms = EnumForms(pdf());
    // If one process wrote back a list it had read before the other's addition, that addition
    // would vanish and the total would fall below 168.
    ASSERT_EQ(forms.size(), 118 + 50);
    for (int i = 0; i < 25; ++i) {
        for (const auto& [prefix, offset] : {std::pair{"A", 0}, std::pair{"B", 500}}) {
            QString name;
            // A result above 118 shows that an added form was matched. For i = 24 the widths
            // looked up are 124000 for A and 124500 for B.
            EXPECT_GT(FindPaperForm(pdf(), {100000 + offset + i * 1000, 200000}, name), 118);
            EXPECT_EQ(name, QString::fromLatin1(prefix) + QString::number(i));
        }
    }
}

TEST(PrintSetHelpers, AnsiZToStringAndVersionNames)
{
    EXPECT_EQ(AnsiZToString(nullptr), QString());
    // The literal goes on after its inner zero, but the text ends at the first one.
    EXPECT_EQ(AnsiZToString("HisCF\0rest"), QStringLiteral("HisCF"));
    // The bytes are read as GBK, two to a character, and not as Latin-1 or UTF-8.
    EXPECT_EQ(AnsiZToString("\xd6\xd0\xce\xc4"), QStringLiteral("中文"));
    const QByteArray unterminated(600, 'x');
    QByteArray padded = unterminated + '\0';
    // The first zero is at index 600. Text that does not end within the limit is dropped as a
    // whole, not cut to 512 characters.
    EXPECT_EQ(AnsiZToString(padded.constData()), QString());  // no zero within 512 bytes

    struct Case {
        int platformId, major, minor;
        const char* name;
    };
    // An unlisted version of platform 1 or 2 gives an empty name, as 4.3 and 10.0 do, while
    // platform 3 gives "Failed".
    const Case cases[] = {
        {1, 4, 0, "Win95"},     {1, 4, 10, "Win98"}, {1, 4, 90, "WinMe"},   {1, 4, 3, ""},
        {2, 3, 51, "WinNT3.51"}, {2, 4, 0, "WinNT4.0"}, {2, 5, 0, "Win2k"}, {2, 5, 1, "WinXP"},
        {2, 5, 2, "Win2003"},   {2, 6, 1, ""},       {2, 10, 0, ""},        {3, 1, 0, "Failed"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowsVersionName(c.platformId, c.major, c.minor), QString::fromLatin1(c.name))
            << c.platformId << " " << c.major << "." << c.minor;
    EXPECT_EQ(GetWindowsVersionName(), QString());
}

// ---- FrmPrintSet ---------------------------------------------------------------------------

struct PrintCall {
    // One recorded print request. The laboratory hook has no part argument, so its calls store
    // "-", which stays distinct from an examination call with an empty part.
    QString kind, prescNo, examType, zz, part;
};

class PrintSetTest : public ::testing::Test {
protected:
    // The hooks belong to the dialog class, not to one dialog, and these capture the fixture.
    // TearDown has to remove them, or they would outlive the object they write into.
    void SetUp() override
    {
        FrmPrintSet::setRequestPrinting(
            [this](const QString& n, const QString& t, const QString& z, const QString& p) {
                calls.push_back({QStringLiteral("exam"), n, t, z, p});
            },
            [this](const QString& n, const QString& t, const QString& z) {
                calls.push_back({QStringLiteral("lab"), n, t, z, QStringLiteral("-")});
            });
    }
    void TearDown() override { FrmPrintSet::setRequestPrinting({}, {}); }

    // Shows the dialog through the modal seam; `fill` runs on the shown dialog.
    int show(FrmPrintSet& dlg, const std::function<void(FrmPrintSet&)>& fill)
    {
        // The handler must be registered before showModal, which runs it on the shown dialog. The
        // cast relies on the dialog passed in being a FrmPrintSet.
        session.answerModal([&](QDialog* d) {
            fill(*static_cast<FrmPrintSet*>(d));
            return d->result();
        });
        return seams::showModal(&dlg);
    }
    QString stored(const char* section, const char* key)
    {
        return platform::settings::getSetting(QStringLiteral("Fennrow"), QString::fromLatin1(section),
                                              QString::fromLatin1(key), QStringLiteral("<none>"));
    }

    seams::TestSession session;
    std::vector<PrintCall> calls;
};

TEST_F(PrintSetTest, ANeverSavedSectionShowsTheDefaults)
{
    for (int type : {0, 1}) {
        FrmPrintSet dlg;
        dlg.printType = type;
        // The texts are collected inside the handler, in the order height, width, left, right,
        // top, bottom.
        QStringList shown;
        show(dlg, [&](FrmPrintSet& d) {
            for (QLineEdit* e : {d.TxtPaperHeight, d.TxtPaperWidth, d.TxtPaperLeft, d.TxtPaperRight, d.TxtPaperTop,
                                 d.txtPaperBottom})
                shown << e->text();
        });
        EXPECT_EQ(shown, (QStringList{"149", "210", "0", "0", "10", "10"})) << type;
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("打印设置"));
    }
    EXPECT_EQ(stored("Lab", "PPaperHeight"), QStringLiteral("<none>"));  // showing saves nothing
}

TEST_F(PrintSetTest, SavingTrimsEachBoxIntoItsSectionAndReloads)
{
    FrmPrintSet dlg;
    dlg.printType = 1;
    const int result = show(dlg, [](FrmPrintSet& d) {
        d.TxtPaperHeight->setText(QStringLiteral(" 140 "));
        d.TxtPaperWidth->setText(QStringLiteral("200"));
        d.TxtPaperLeft->setText(QStringLiteral("  5"));
        d.TxtPaperRight->setText(QStringLiteral("abc "));  // not checked as a number
        d.TxtPaperTop->setText(QStringLiteral("12"));
        d.txtPaperBottom->setText(QString());
        d.OKButton->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    // The section and key spellings differ in case from check to check, so these reads also show
    // that lookups ignore case.
    EXPECT_EQ(stored("Lab", "PpaperHeight"), QStringLiteral("140"));
    EXPECT_EQ(stored("lab", "PPaperWidth"), QStringLiteral("200"));
    EXPECT_EQ(stored("Lab", "PpaperLeft"), QStringLiteral("5"));
    EXPECT_EQ(stored("Lab", "pPaperRight"), QStringLiteral("abc"));
    EXPECT_EQ(stored("Lab", "pPaperTop"), QStringLiteral("12"));
    EXPECT_EQ(stored("Lab", "pPaperBottom"), QString());
    // Print type 1 writes to the laboratory section and leaves the examination section alone.
    EXPECT_EQ(stored("exam", "PPaperHeight"), QStringLiteral("<none>"));
    EXPECT_EQ(glbPublic::gReqPaperHeight, QStringLiteral("140"));
    EXPECT_EQ(glbPublic::gReqPaperRight, QStringLiteral("abc"));
    EXPECT_EQ(glbPublic::gReqPaperBottom, QString());  // stored empty, read back empty
    EXPECT_TRUE(calls.empty());  // no request number: nothing printed

    // A second dialog object can know the height only from what the first one saved.
    FrmPrintSet again;
    again.printType = 7;  // any value but 0 is the laboratory paper
    QString height;
    show(again, [&](FrmPrintSet& d) { height = d.TxtPaperHeight->text(); });
    EXPECT_EQ(height, QStringLiteral("140"));
}

TEST_F(PrintSetTest, ARequestNumberPrintsThroughTheHookAfterSaving)
{
    struct Case {
        int printType;
        const char* prescNo;
        const char* kind;  // "" = nothing printed
    };
    // A request number made of blanks counts as no number, so the third case saves without
    // printing.
    const Case cases[] = {{0, "A001", "exam"}, {1, "A002", "lab"}, {0, "   ", ""}};
    for (const Case& c : cases) {
        calls.clear();
        FrmPrintSet dlg;
        dlg.printType = c.printType;
        dlg.prescNo = QString::fromLatin1(c.prescNo);
        dlg.PrintTitle = QStringLiteral("B超");
        dlg.strZz = QStringLiteral("腹痛");
        dlg.ExamPart = QStringLiteral("unused");
        // Starts as true, so the check at the end passes only if a hook ran and saw the dialog
        // hidden.
        bool visibleAtPrint = true;
        // These hooks refer to locals of this pass, so they replace the fixture's; the next pass
        // installs its own, and TearDown removes the last pair.
        FrmPrintSet::setRequestPrinting(
            [&](const QString& n, const QString& t, const QString& z, const QString& p) {
                visibleAtPrint = dlg.isVisible();
                calls.push_back({QStringLiteral("exam"), n, t, z, p});
            },
            [&](const QString& n, const QString& t, const QString& z) {
                visibleAtPrint = dlg.isVisible();
                calls.push_back({QStringLiteral("lab"), n, t, z, QStringLiteral("-")});
            });
        show(dlg, [](FrmPrintSet& d) { d.OKButton->click(); });
        if (!*c.kind) {
            EXPECT_TRUE(calls.empty());
            continue;
        }
        ASSERT_EQ(calls.size(), 1u) << c.prescNo;
        EXPECT_EQ(calls[0].kind, QString::fromLatin1(c.kind));
        EXPECT_EQ(calls[0].prescNo, QString::fromLatin1(c.prescNo));
        EXPECT_EQ(calls[0].examType, QStringLiteral("B超"));
        EXPECT_EQ(calls[0].zz, QStringLiteral("腹痛"));
        // The examination hook gets an empty part even though ExamPart was filled in above.
        EXPECT_EQ(calls[0].part, c.printType == 0 ? QString() : QStringLiteral("-"));
        EXPECT_FALSE(visibleAtPrint);  // the dialog is gone before the request prints
        // No box was edited, so the stored 149 is the default that OK wrote.
        EXPECT_EQ(stored(c.printType == 0 ? "exam" : "Lab", "PPaperHeight"), QStringLiteral("149"));
    }
}

}  // namespace

// The document window: opening and filling each kind, the query, the store (keys, one row per
// key, template save in one transaction, refusals), export, printing and fields.
#include "workstation/records/tests/recordsfixture.h"

#include "platform/desktop/datepicker.h"
#include "platform/printing/printer.h"
#include "platform/richtext/fields.h"
#include "platform/richtext/rtf.h"
#include "platform/richtext/wordfile.h"
#include "platform/testing/testenv.h"
#include "workstation/shell/forms.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/mdlcommon.h"
#include "workstation/records/doctemplates.h"
#include "workstation/records/frmmode.h"
#include "workstation/records/mergefield.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPdfDocument>
#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace recordstest {
namespace {

namespace rich = platform::richtext;
using Records::FrmModeWindow;

// Adds template rows and two members to the base fixture's data, and opens document windows of a
// chosen kind: 0 is the health check sheet, 1 the observation record, 2 dialysis. One member has a
// single quote in both card number and name, so queries and saves with that member also exercise
// the escaping.
class DocumentWindow : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        // The rows carry a name but no word, so a window finds no stored template. They still have
        // to exist, because saving a template into a missing row fails.
        run(QStringLiteral("insert into big_model (mod_name) values ('体检表'), ('急诊留观'), ('透析');"));
        // In SQL the doubled quote stands for one, so the card is C'1. The spaces around the first
        // name are stored too, and the query test expects them gone.
        platform::testing::runOn(folder, QStringLiteral("member"),
                                 QStringLiteral("insert into member_master (cardNo, name, jkdano) values "
                                                "('C''1', ' 王''五 ', 'JK001'), ('C2', '王六', 'JK002');"));
    }
    // The kind travels through a global, so it is set before the window is built. The before
    // callback runs between construction and show: patient values assigned there are already in
    // the document when the window is returned.
    std::unique_ptr<FrmModeWindow> window(int kind, const std::function<void(FrmModeWindow&)>& before = {})
    {
        glbPublic::gDocFormKind = kind;
        auto w = std::make_unique<FrmModeWindow>();
        // The unique_ptr owns the window; with delete-on-close left on, closing it would free it a
        // second time.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        if (before)
            before(*w);
        w->show();
        return w;
    }
    // Gives the field texts in the order rich::fields lists them; the tests compare them by
    // position.
    static QStringList fieldTexts(const FrmModeWindow& w)
    {
        QStringList out;
        for (const auto& f : rich::fields(*w.TTxtMain->document()))
            out << f.text;
        return out;
    }
    // Hands over a patient as the caller of the window would. The visit number ends up as the tjnf
    // key of the stored row, and the complaint Brzs is blank but not empty, which the observation
    // test checks.
    static void visit(FrmModeWindow& w, const QString& visitNo)
    {
        w.patName = QStringLiteral("张一");
        w.Sex = QStringLiteral("女");
        w.Age = QStringLiteral("35岁");
        w.CardNO = QStringLiteral("C'1");
        w.mZH = visitNo;
        w.Brzs = QStringLiteral("  ");
        w.Doctor = QStringLiteral("张三");
    }
};

// No patient has been looked up yet, so the name and number fields still show their own names
// while the date field is already filled.
TEST_F(DocumentWindow, AHealthCheckSheetOpensFromTheDefaultTemplateFilled)
{
    auto w = window(0);
    EXPECT_EQ(w->windowTitle(), u"体检表填写");
    EXPECT_TRUE(QFile::exists(Fennrow::programFolder() + QStringLiteral("/tjb.rtf")));
    EXPECT_TRUE(QFile::exists(Fennrow::programFolder() + QStringLiteral("/jzlg.rtf")));
    // The expected date is read from the picker and not from the clock, so a run across midnight
    // still agrees with the window.
    const QString today = w->DTPTjrq->value().toString(QStringLiteral("yyyy年MM月dd日"));
    EXPECT_EQ(fieldTexts(*w), (QStringList{"姓名", "编号", today}));
    EXPECT_TRUE(w->TxtCardNo->isVisibleTo(w.get()) && w->CmdQuery->isVisibleTo(w.get()));
    EXPECT_FALSE(w->MnuAddField->isVisible());
    EXPECT_TRUE(messages().isEmpty());

    // A changed check date refills the date field.
    w->DTPTjrq->setValue(QDateTime(QDate(2025, 3, 4), QTime(9, 0)));
    // Filling works a second time on a field that already holds a value: the third field, index 2,
    // goes from today's date to the new one.
    w->Fill();
    EXPECT_EQ(fieldTexts(*w).value(2), u"2025年03月04日");
}

// Checks the key of a health check sheet: card number, year of the check date and type. Saving
// again under one key rewrites the row, and another year adds one.
TEST_F(DocumentWindow, QueryFindsThePatientAndTheSheetIsStoredOncePerYear)
{
    auto w = window(0);
    w->CmdQuery->click();
    EXPECT_EQ(messages(), QStringList{"请输入卡号、姓名或档案编号！"});
    // The name is searched as part of the stored one. The text 王' fits only the first member,
    // since 王六 holds no quote.
    w->txtName->setText(QStringLiteral("王'"));
    w->CmdQuery->click();
    EXPECT_EQ(w->patName, u"王'五");
    EXPECT_EQ(w->CardNO, u"C'1");
    EXPECT_EQ(w->TxtCardNo->text(), u"C'1");
    EXPECT_EQ(fieldTexts(*w).value(0), u"王'五");

    // The year of this date becomes the key 2026, while the full date and time go into tjrq.
    w->DTPTjrq->setValue(QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9)));
    ASSERT_TRUE(w->SaveCurrent(false));
    // A new cursor on a document stands at position 0, so the text lands at the very start, where
    // the startsWith checks look for it.
    QTextCursor(w->TTxtMain->document()).insertText(QStringLiteral("第二次"));
    ASSERT_TRUE(w->SaveCurrent(false));
    const QStringList stored = rows(QStringLiteral(
        "select card_no, tjnf, type, tjrq, Dept_code, operator from outpdoctor.outp_wd_rec"));
    // Two saves, one row: the second found the row of the first. The word read back below holds
    // the text typed between them, so it comes from the later save.
    EXPECT_EQ(stored, QStringList{"C'1|2026|tjb|2026-05-06 07:08:09|0101|张三"});
    QTextDocument back;
    rich::readRtf(scalar(QStringLiteral("select word from outpdoctor.outp_wd_rec")).toByteArray(), back);
    EXPECT_TRUE(back.toPlainText().startsWith(u"第二次"));
    EXPECT_FALSE(QFile::exists(Fennrow::programFolder() + QStringLiteral("/tjb_tmp.rtf")));  // copied, removed

    // Another year is another row; a new query loads the stored sheet.
    w->DTPTjrq->setValue(QDateTime(QDate(2027, 1, 2), QTime(0, 0)));
    ASSERT_TRUE(w->SaveCurrent(false));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from outpdoctor.outp_wd_rec")).toInt(), 2);
    // The day differs from the saved one but the year is 2026 again, so the query has to load the
    // first row and not the one of 2027.
    w->DTPTjrq->setValue(QDateTime(QDate(2026, 2, 2), QTime(0, 0)));
    w->CmdQuery->click();
    EXPECT_TRUE(w->TTxtMain->toPlainText().startsWith(u"第二次"));
}

// With the data source but not its user the open gives no connection and no message: each step
// of the store then says so in the program's box and its log, and stores nothing.
TEST_F(DocumentWindow, WithoutAConnectionEveryStoreStepIsReportedAndStoresNothing)
{
    auto w = window(0);
    w->txtName->setText(QStringLiteral("王六"));
    const QString file = platform::testing::homeDir() + QStringLiteral("/doc.rtf");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file exists and has content, so the save steps below cannot fail for want of a file.
    f.write("{\\rtf1 x}");
    f.close();
    const QString templateWord = QStringLiteral("select word from outpdoctor.big_model where mod_name = '体检表'");
    const QVariant before = scalar(templateWord);
    // The window was opened and the template word read before this call. The scalar helper still
    // reads the tables afterwards, which is how the end of the test can check that nothing
    // changed.
    workstationtest::withoutConnection();
    // Each step is reduced to a bool that must be false. LoadDocument gives no result, so its
    // lambda returns false itself and only the message and log count; FindMember is judged by the
    // card number staying empty.
    const std::pair<const char*, std::function<bool()>> steps[] = {
        {"FetchTemplate", [&] { return w->FetchTemplate(QStringLiteral("体检表")); }},
        {"SaveTemplate", [&] { return w->SaveTemplate(file, QStringLiteral("体检表")); }},
        {"LoadDocument", [&] { w->LoadDocument(QStringLiteral("2026"), QStringLiteral("C2")); return false; }},
        {"SaveDocument", [&] { return w->SaveDocument(QStringLiteral("2026"), QStringLiteral("C2"), file); }},
        {"FindMember", [&] { w->FindMember(); return !w->CardNO.isEmpty(); }},
    };
    for (const auto& [name, step] : steps) {
        session.clearRecords();
        // With the log removed before each step, opening it for reading below succeeds only if
        // this step wrote it. Clearing the messages does the same for the count of one.
        QFile::remove(glbPublic::ErrorLogPath());
        EXPECT_FALSE(step()) << name;
        ASSERT_EQ(session.messages().size(), 1) << name;
        EXPECT_EQ(session.messages()[0].title, Fennrow::programTitle()) << name;
        EXPECT_EQ(session.messages()[0].text, u"Object variable or With block variable not set") << name;
        QFile log(glbPublic::ErrorLogPath());
        EXPECT_TRUE(log.open(QIODevice::ReadOnly)) << name;
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from outpdoctor.outp_wd_rec")).toInt(), 0);
    EXPECT_EQ(scalar(templateWord), before);
}

// The save must treat the null type as 'tjb', find this row and update it. Matching on the bare
// type would miss it and leave two rows for one card and year.
TEST_F(DocumentWindow, AnOldRowWithoutTypeIsTheHealthCheckSheet)
{
    run(QStringLiteral("insert into outp_wd_rec (card_no, tjnf, type, word) values ('C2', '2026', null, X'00');"));
    auto w = window(0);
    w->CardNO = QStringLiteral("C2");
    // The year has to be 2026, the tjnf of the row inserted above, or the save would look for
    // another key.
    w->DTPTjrq->setValue(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    ASSERT_TRUE(w->SaveCurrent(false));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from outpdoctor.outp_wd_rec")).toInt(), 1);
    EXPECT_TRUE(scalar(QStringLiteral("select word from outpdoctor.outp_wd_rec")).toByteArray().startsWith("{\\rtf1"));
}

// Each kind has its own precondition: the sheet needs a patient, the record a visit number. The
// messages come in the order of the two saves.
TEST_F(DocumentWindow, SavesWithoutAPatientOrVisitAreRefused)
{
    auto sheet = window(0);
    EXPECT_FALSE(sheet->SaveCurrent(false));
    auto record = window(1);
    EXPECT_FALSE(record->SaveCurrent(false));
    EXPECT_EQ(messages(), (QStringList{"没有找到病人，不能保存！", "没有就诊号，不能保存！"}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from outpdoctor.outp_wd_rec")).toInt(), 0);
}

// An observation record takes its key from the visit number where the sheet takes the year. The
// test covers filling, saving, and which later windows find the saved text.
TEST_F(DocumentWindow, ObservationRecordIsFilledFromThePatientAndKeptPerVisit)
{
    // Set before the window opens, because the department is filled in on opening; it is expected
    // as the last field below.
    glbPublic::gUserDeptName = QStringLiteral("内科");
    auto w = window(1, [](FrmModeWindow& f) { visit(f, QStringLiteral("R1")); });
    EXPECT_EQ(w->windowTitle(), u"急诊留观病历填写");
    EXPECT_FALSE(w->TxtCardNo->isVisibleTo(w.get()));
    EXPECT_TRUE(w->cmdSave->isVisibleTo(w.get()));
    const QStringList texts = fieldTexts(*w);
    // An assertion and not an expectation, since the lines below index up to 14.
    ASSERT_EQ(texts.size(), 15);
    EXPECT_EQ(texts[0], u"张一");
    EXPECT_EQ(texts[2], u"35岁");
    // The two spaces given by visit appear as four, the same result RpStr gives for blank text.
    EXPECT_EQ(texts[8], u"    ");   // blank complaint
    EXPECT_EQ(texts[12], u"    ");  // no family history is ever handed over
    EXPECT_EQ(texts[14], u"内科");
    EXPECT_EQ(rich::fields(*w->TTxtMain->document())[0].type, 7);
    QTextCursor(w->TTxtMain->document()).insertText(QStringLiteral("留观记录"));
    ASSERT_TRUE(w->SaveCurrent(false));
    EXPECT_EQ(rows(QStringLiteral("select card_no, tjnf, type from outpdoctor.outp_wd_rec")),
              QStringList{"C'1|R1|lgbl"});

    // Three windows differ in one part of the key at a time. The same visit and kind loads the
    // saved text; visit R2 does not, and neither does kind 2 with visit R1, because the type is
    // part of the key.
    auto again = window(1, [](FrmModeWindow& f) { visit(f, QStringLiteral("R1")); });
    EXPECT_TRUE(again->TTxtMain->toPlainText().startsWith(u"留观记录"));
    auto next = window(1, [](FrmModeWindow& f) { visit(f, QStringLiteral("R2")); });
    EXPECT_FALSE(next->TTxtMain->toPlainText().startsWith(u"留观记录"));
    auto dialysis = window(2, [](FrmModeWindow& f) { visit(f, QStringLiteral("R1")); });
    EXPECT_FALSE(dialysis->TTxtMain->toPlainText().startsWith(u"留观记录"));
    // The global now holds 2 from the last window opened. That the first window still answers 1
    // shows it does not read the global anew.
    EXPECT_EQ(dialysis->kind(), 2);
    EXPECT_EQ(w->kind(), 1);  // each window keeps its kind
}

// A Z among the rights makes the user a designer. The same save button then writes to the template
// row in big_model, and no patient document is stored.
TEST_F(DocumentWindow, ADesignerSavesTheTemplateInOneTransaction)
{
    glbPublic::gRights = QStringLiteral("ABCZ");
    auto w = window(0);
    EXPECT_TRUE(w->MnuAddField->isVisible());
    EXPECT_EQ(fieldTexts(*w), (QStringList{"姓名", "编号", "体检日期"}));  // not filled for a designer
    QTextCursor(w->TTxtMain->document()).insertText(QStringLiteral("新模板"));
    w->cmdSave->click();
    EXPECT_EQ(messages(), QStringList{"保存成功!！"});
    const QByteArray stored =
        scalar(QStringLiteral("select word from outpdoctor.big_model where mod_name='体检表'")).toByteArray();
    // Read back as RTF and kept in a variable, because the failed save below must leave exactly
    // these bytes and the last part puts them back.
    EXPECT_TRUE(stored.startsWith("{\\rtf1"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from outpdoctor.outp_wd_rec")).toInt(), 0);

    // A copy that fails keeps the old template; a missing row is a failure.
    QFile empty(Fennrow::programFolder() + QStringLiteral("/empty.rtf"));
    // Opening and closing creates a file of zero bytes: it is there to be read but holds no
    // template, and SaveTemplate has to report that as a failure.
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    session.clearRecords();
    EXPECT_FALSE(w->SaveTemplate(empty.fileName(), QStringLiteral("体检表")));
    EXPECT_EQ(scalar(QStringLiteral("select word from outpdoctor.big_model where mod_name='体检表'")).toByteArray(),
              stored);
    // Without the row there is nothing to update, and the save must say so instead of adding a
    // row.
    run(QStringLiteral("delete from big_model where mod_name='体检表';"));
    w->cmdSave->click();
    // The records were cleared before the direct SaveTemplate call, so one message comes from the
    // empty file and the other from the button with the row gone.
    EXPECT_EQ(messages(), (QStringList{"保存失败！", "保存失败！"}));

    // The next window opens the stored template.
    glbPublic::gRights.clear();
    // Puts the row back with the saved bytes written as a hex blob. The rights were cleared first,
    // so the next window opens for an ordinary user.
    run(QStringLiteral("insert into big_model (mod_name, word) values ('体检表', X'") + QString::fromLatin1(stored.toHex()) +
        QStringLiteral("');"));
    auto next = window(0);
    EXPECT_TRUE(next->TTxtMain->toPlainText().startsWith(u"新模板"));
}

// Follows a field through a designer's hands: chosen in a dialog, inserted, typed next to, then
// shown with its id and text.
TEST_F(DocumentWindow, FieldsAreInsertedAndShownToADesigner)
{
    glbPublic::gRights = QStringLiteral("Z");
    auto w = window(2);
    EXPECT_TRUE(w->mnuOpen->isVisible() || !w->FrmButton->isVisibleTo(w.get()));
    // The answer has to be in place before the menu is triggered, because the modal dialog opens
    // inside that call. The number returned serves as the dialog's result.
    session.answerModal([](QDialog* d) {
        auto* chooser = qobject_cast<Records::Dialog*>(d);
        EXPECT_NE(chooser, nullptr);
        if (!chooser)
            return 0;
        // Index 9 is the entry 既往史, which the search below expects as the new field's text.
        chooser->CobField->setCurrentIndex(9);
        chooser->OKButton->click();
        return 1;
    });
    // The form brings fields of its own, so the insertion is checked as a difference of one.
    const int before = int(rich::fields(*w->TTxtMain->document()).size());
    w->MnuAddField->trigger();
    const auto fs = rich::fields(*w->TTxtMain->document());
    ASSERT_EQ(fs.size(), before + 1);
    // Looks at the edit value as well as the text, so that a field of the form showing the same
    // words is not taken for the new one.
    const auto added = std::find_if(fs.begin(), fs.end(), [](const rich::Field& f) { return f.text == u"既往史" && f.edit == 16; });
    ASSERT_NE(added, fs.end());
    EXPECT_EQ(added->type, 7);
    EXPECT_EQ(added->code, u"MERGEFIELD\t既往史");

    // Typing right after the field is ordinary text.
    const auto span = rich::fieldSpan(*w->TTxtMain->document(), added->id);
    QTextCursor at = w->TTxtMain->textCursor();
    // This position is the border of the field, where typed characters could be drawn into it.
    // After abc is typed the field must still read 既往史.
    at.setPosition(span->end);
    w->TTxtMain->setTextCursor(at);
    w->TTxtMain->setFocus();
    QTest::keyClicks(w->TTxtMain, QStringLiteral("abc"));
    EXPECT_EQ(rich::field(*w->TTxtMain->document(), added->id)->text, u"既往史");

    QString selected;
    // This handler only notes which entry the dialog opened with and returns 0, so no other field
    // is chosen.
    session.answerModal([&](QDialog* d) {
        selected = qobject_cast<Records::Dialog*>(d)->CobField->currentText();
        return 0;
    });
    w->ShowFieldInfo(added->id);
    EXPECT_TRUE(w->TXTextControl2->isVisibleTo(w.get()));
    EXPECT_EQ(w->TXTextControl2->toPlainText(),
              QStringLiteral("此处域id. %1.  文本内容是: 既往史").arg(added->id));
    EXPECT_EQ(selected, u"既往史");
}

// Covers a machine without the converter: RTF export still works, while exporting and opening Word
// files each give their own message.
TEST_F(DocumentWindow, ExportWritesRtfAndTheWordChoiceSaysItNeedsTheConverter)
{
    // The path points to a program that does not exist, so the result does not depend on what the
    // machine has installed.
    rich::setWordConverter(platform::testing::homeDir() + QStringLiteral("/no/soffice"));  // none installed
    auto w = window(1, [](FrmModeWindow& f) { visit(f, QStringLiteral("R1")); });
    const QString base = platform::testing::homeDir() + QStringLiteral("/report");
    // The file name decides the format. The bare name is written as RTF under exactly that name,
    // the one ending in .doc asks for Word and writes nothing.
    for (const QString& name : {base, base + QStringLiteral(".doc")}) {
        session.answerModal([name](QDialog* d) {
            auto* dialog = qobject_cast<QFileDialog*>(d);
            EXPECT_EQ(dialog->windowTitle(), u"导出为");
            EXPECT_EQ(dialog->nameFilters(), (QStringList{"Word文件 (*.doc)", "Rtf文件 (*.rtf)"}));
            dialog->selectFile(name);
            return int(QDialog::Accepted);
        });
        w->CmdExport->click();
    }
    QFile rtf(base);
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    QTextDocument back;
    EXPECT_TRUE(rich::readRtf(rtf.readAll(), back).ok);
    EXPECT_EQ(rich::fields(back).size(), 15);
    EXPECT_FALSE(QFile::exists(base + QStringLiteral(".doc")));
    // Two exports but one message, so the RTF one ran without any.
    EXPECT_EQ(messages(), QStringList{"没有安装Word文档转换程序，不能保存为Word文件。"});
    session.clearRecords();
    session.answerModal([base](QDialog* d) {
        qobject_cast<QFileDialog*>(d)->selectFile(base + QStringLiteral(".doc"));
        return int(QDialog::Accepted);
    });
    w->mnuOpen->trigger();
    EXPECT_EQ(messages(), QStringList{"没有安装Word文档转换程序，不能打开Word文件。"});
    // The converter setting is not tied to the window, so it is put back for the tests that run
    // after this one.
    rich::setWordConverter({});
}

// With the converter: the filled record exported as a Word file and opened again keeps its
// text, its fields and their values; a damaged Word file gives one message and leaves the
// document as it was.
TEST_F(DocumentWindow, AWordFileExportedOpensAgainWithItsFields)
{
    // Skipping leaves the test at once, so a machine without the converter does not count as a
    // failure.
    if (rich::wordConverter().isEmpty())
        GTEST_SKIP() << "the Word converter (soffice, libreoffice-writer-nogui) is not installed";
    auto w = window(1, [](FrmModeWindow& f) { visit(f, QStringLiteral("R1")); });
    const QString doc = platform::testing::homeDir() + QStringLiteral("/record.doc");
    const auto choose = [this](const QString& file) {
        session.answerModal([file](QDialog* d) {
            qobject_cast<QFileDialog*>(d)->selectFile(file);
            return int(QDialog::Accepted);
        });
    };
    // Taken before the export, as the values the reopened file has to give back in the same order.
    const QStringList filled = fieldTexts(*w);
    ASSERT_EQ(filled.size(), 15);
    EXPECT_EQ(filled.front(), u"张一");
    choose(doc);
    w->CmdExport->click();
    ASSERT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
    ASSERT_TRUE(QFile::exists(doc));

    // Empties the editor first, so the fields compared below can only come from the file.
    w->TTxtMain->clear();
    choose(doc);
    w->mnuOpen->trigger();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
    EXPECT_EQ(fieldTexts(*w), filled);
    QStringList names;
    for (const auto& f : rich::fields(*w->TTxtMain->document())) {
        EXPECT_EQ(f.type, rich::WordFieldType);
        // The code is split at tabs and the second part is the name: "MERGEFIELD\t既往史" gives 既往史.
        names << f.code.section(u'\t', 1, 1);
    }
    EXPECT_EQ(names, Mod_Field::gMergeFieldNames);
    EXPECT_TRUE(w->TTxtMain->toPlainText().contains(u"急诊留观病历"));

    const QString shown = w->TTxtMain->toPlainText();
    const QString damaged = platform::testing::homeDir() + QStringLiteral("/damaged.doc");
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file can be read but is no Word document, so the conversion itself has to fail. The text
    // noted above must survive, which means the editor may not be emptied before the conversion
    // has succeeded.
    f.write(QByteArray(4000, '\x11'));
    f.close();
    choose(damaged);
    w->mnuOpen->trigger();
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_TRUE(session.messages()[0].text.contains(u"Word文档转换失败")) << session.messages()[0].text.toStdString();
    EXPECT_EQ(w->TTxtMain->toPlainText(), shown);
}

TEST_F(DocumentWindow, ATruncatedDocumentOpensWhatItCanAndAFailedExportIsReported)
{
    QTextDocument full;
    QTextCursor c(&full);
    c.insertText(QStringLiteral("保存的留观记录，后面被截断了。"));
    // The extra lines make the text long enough that the cut at two thirds falls after the opening
    // sentence, which the window can then still show.
    for (int i = 0; i < 30; ++i)
        c.insertText(QStringLiteral(" 第%1行").arg(i));
    const QByteArray rtf = rich::writeRtf(full);
    // Card, key and type are those of visit R1 and kind 1, so the window opened next loads this
    // row. The bytes are cut before being written as hex, which keeps the SQL itself whole.
    run(QStringLiteral("insert into outp_wd_rec (card_no, tjnf, type, word) values ('C''1', 'R1', 'lgbl', X'") +
        QString::fromLatin1(rtf.left(rtf.size() * 2 / 3).toHex()) + QStringLiteral("');"));
    auto w = window(1, [](FrmModeWindow& f) { visit(f, QStringLiteral("R1")); });
    EXPECT_TRUE(w->TTxtMain->toPlainText().startsWith(u"保存的留观记录"));
    ASSERT_EQ(session.messages().size(), 1);
    // The readable part is shown and the user still gets one critical message, so the loss is not
    // silent.
    EXPECT_EQ(session.messages()[0].icon, platform::seams::Icon::Critical);

    session.clearRecords();
    // The folder does not exist, so the file cannot be created; the message has to name the path
    // that failed.
    const QString nowhere = platform::testing::homeDir() + QStringLiteral("/no/such/folder/out.rtf");
    session.answerModal([nowhere](QDialog* d) {
        qobject_cast<QFileDialog*>(d)->selectFile(nowhere);
        return int(QDialog::Accepted);
    });
    w->CmdExport->click();
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_TRUE(session.messages()[0].text.contains(nowhere));
}

// Checks how copies and page range multiply, then that a cancelled dialog leaves no output.
TEST_F(DocumentWindow, PrintingCopiesAndRangesOnePagePerSheet)
{
    auto w = window(0);
    QTextCursor c(w->TTxtMain->document());
    c.movePosition(QTextCursor::End);
    QTextBlockFormat broken;
    // Each inserted block starts a new page, so two more pages follow the form and the range 1 to
    // 3 exists.
    broken.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.insertBlock(broken);
    c.insertText(QStringLiteral("第二页"));
    c.insertBlock(broken);
    c.insertText(QStringLiteral("第三页"));
    // The sheets are copies times pages in the range: 2 copies of 1 to 3 make 6, 1 copy of 2 to 3
    // makes 2, and 3 copies of page 2 make 3.
    const struct {
        int copies, first, last, sheets;
    } cases[] = {{2, 1, 3, 6}, {1, 2, 3, 2}, {3, 2, 2, 3}};
    for (const auto& k : cases) {
        // The case's numbers are part of the file name, so no case can read the output of another.
        const QString pdf = platform::testing::homeDir() + QStringLiteral("/print%1%2%3.pdf").arg(k.copies).arg(k.first).arg(k.last);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        ASSERT_TRUE(w->PrintPages(printer, k.copies, k.first, k.last));
        QPdfDocument read;
        // The printer object is still alive here, so PrintPages has to finish the file before it
        // returns.
        ASSERT_EQ(read.load(pdf), QPdfDocument::Error::None);
        EXPECT_EQ(read.pageCount(), k.sheets) << k.copies << ' ' << k.first << '-' << k.last;
    }
    // A cancelled print dialog prints nothing.
    const QString pdf = platform::testing::homeDir() + QStringLiteral("/cancelled.pdf");
    // Sends the print button to a file, whose absence then proves that nothing was printed. The
    // setting is undone before the checks.
    platform::printing::setPdfPrinter(pdf);
    session.answerModal(int(QDialog::Rejected));
    w->CmdPrint->click();
    platform::printing::setPdfPrinter({});
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(DocumentWindow, ExitEndsTheProgramAndTheFormsAreRegistered)
{
    auto w = window(1, [](FrmModeWindow& f) { visit(f, QStringLiteral("R1")); });
    w->mnuExit->trigger();
    // The session records the request with its exit code 0, and the test process goes on.
    EXPECT_EQ(session.endRequests(), QList<int>{0});
    EXPECT_TRUE(Forms::isInstalled(QStringLiteral("FrmMode")));
    // RpStr turns blank text into four spaces and trims other text.
    EXPECT_EQ(FrmModeWindow::RpStr(QStringLiteral("  ")), u"    ");
    EXPECT_EQ(FrmModeWindow::RpStr(QStringLiteral(" a ")), u"a");
}

}  // namespace
}  // namespace recordstest

namespace recordstest {
namespace {

// Starts the saver program as a separate process and passes it the data folder, the number of
// saves and the template switch through its environment. The caller's owner object deletes the
// process. A count of 0 is used by the kill test, which expects saves to go on until it stops
// them.
QProcess* startWorkstation(const QString& folder, int saves, QObject* owner, bool asTemplate = false)
{
    // Each workstation has a home of its own (its own save files), on the one data folder.
    static std::atomic<int> homes{0};
    const QString home = platform::testing::homeDir() + QStringLiteral("/workstation%1").arg(++homes);
    QDir().mkpath(home);
    auto* p = new QProcess(owner);
    // Begins with the test's own environment, so the child keeps settings such as library paths
    // and only the entries below differ.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("FN_RECORDS_FOLDER"), folder);
    env.insert(QStringLiteral("FN_RECORDS_SAVES"), QString::number(saves));
    env.insert(QStringLiteral("FN_RECORDS_TEMPLATE"), asTemplate ? QStringLiteral("1") : QStringLiteral("0"));
    // A process receives its environment when it starts, so this has to come before start.
    p->setProcessEnvironment(env);
    p->start(QStringLiteral(RECORDS_SAVER), {});
    return p;
}

TEST_F(DocumentWindow, TwoWorkstationsSavingOneVisitLeaveOneRow)
{
    QObject owner;
    // Both processes are started before either is waited for, so their saves can overlap. Both
    // write one key, and either could find no row at first and add one.
    QProcess* a = startWorkstation(folder, 15, &owner);
    QProcess* b = startWorkstation(folder, 15, &owner);
    for (QProcess* p : {a, b}) {
        ASSERT_TRUE(p->waitForFinished(60000));
        const QByteArray out = p->readAllStandardOutput();
        EXPECT_EQ(p->exitCode(), 0) << out.toStdString();
        // Every save has to report success: a save refused because the other process was writing
        // would lower the count.
        EXPECT_EQ(out.count("saved"), 15) << out.toStdString();
    }
    // One row for the key after 30 saves, and the last column is 1 when its word is not empty.
    EXPECT_EQ(rows(QStringLiteral("select card_no, tjnf, type, length(word) > 0 from outpdoctor.outp_wd_rec")),
              QStringList{"C'1|R1|lgbl|1"});
}

// Alternates between documents on even rounds and templates on odd ones. The data folder is the
// same for all 100 rounds, so each starts from what the last kill left.
TEST_F(DocumentWindow, AKilledSaveLeavesTheOldOrTheNewDocumentNeverNone)
{
    for (int kill = 0; kill < 100; ++kill) {
        const bool asTemplate = kill % 2 == 1;
        QObject owner;
        QProcess* p = startWorkstation(folder, 0, &owner, asTemplate);
        // Killed after a varying number of finished saves, in the middle of the next one.
        const int after = (kill / 2) % 4;
        int seen = 0;
        // Runs until more than "after" saves are reported, so 0 still waits for one finished save
        // and there is a document to lose. It also ends when no output comes within 60 seconds.
        while (seen <= after && p->waitForReadyRead(60000))
            seen += int(p->readAll().count("saved"));
        p->kill();
        ASSERT_TRUE(p->waitForFinished(60000));
        const QString table = asTemplate ? QStringLiteral("outpdoctor.big_model where mod_name='急诊留观'")
                                         : QStringLiteral("outpdoctor.outp_wd_rec");
        // The count shows that no row was lost or doubled, the minimum that no row is left with an
        // empty word.
        ASSERT_EQ(rows(QStringLiteral("select count(*), min(word is not null and length(word) > 0) from ") + table),
                  QStringList{"1|1"})
            << kill;
        QTextDocument doc;
        // A length above zero could still be half a document, so the word is also parsed to its
        // end.
        EXPECT_TRUE(rich::readRtf(scalar(QStringLiteral("select word from ") + table).toByteArray(), doc).ok) << kill;
    }
}

}  // namespace
}  // namespace recordstest

namespace rich = platform::richtext;

// The default forms ship with the program: each holds the merge fields its window fills, and
// installing writes only the forms a folder lacks (any letter case counts as there).
TEST(DefaultTemplates, ShippedWithTheirFieldsAndInstalledWhereMissing)
{
    // Has to run first: the table below copies gMergeFieldNames when it is built.
    Mod_Field::BuildFieldList();
    const struct {
        const char* file;
        QStringList codes;
    } forms[] = {
        {"tjb.rtf", {"姓名", "编号", "体检日期"}},
        {"jzlg.rtf", Mod_Field::gMergeFieldNames},
        {"mztx.rtf", Mod_Field::gMergeFieldNames},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.file);
        const QByteArray rtf = Records::DefaultTemplate(QString::fromLatin1(form.file));
        ASSERT_FALSE(rtf.isEmpty());
        QTextDocument doc;
        ASSERT_TRUE(rich::readRtf(rtf, doc).ok);
        QStringList names;
        // A Word field carries its name as the second tab-separated part of its code; for other
        // fields the name is in data.
        for (const auto& f : rich::fields(doc))
            names << (f.type == rich::WordFieldType ? f.code.section(u'\t', 1, 1) : f.data);
        EXPECT_EQ(names, form.codes);
    }
    EXPECT_EQ(Mod_Field::gMergeFieldNames.size(), 15);

    QTemporaryDir dir;
    {
        // The inner block closes the file, so its content is on disk before the install looks at
        // the folder.
        QFile mine(dir.filePath("JZLG.RTF"));
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
        mine.write("{\\rtf1 mine}");
    }
    // The result lists the forms that could not be installed, so empty means success, also for the
    // one already there.
    EXPECT_TRUE(Records::InstallDefaultTemplates(dir.path()).isEmpty());
    // No jzlg.rtf appears beside JZLG.RTF: the upper-case name was accepted as the same form, and
    // only the other two were written.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"JZLG.RTF", "mztx.rtf", "tjb.rtf"}));
    QFile tjb(dir.filePath("tjb.rtf"));
    ASSERT_TRUE(tjb.open(QIODevice::ReadOnly));
    EXPECT_EQ(tjb.readAll(), Records::DefaultTemplate("tjb.rtf"));
    QFile mine(dir.filePath("JZLG.RTF"));
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    // The form found in the folder keeps its own content and is not replaced by the default.
    EXPECT_EQ(mine.readAll(), "{\\rtf1 mine}");
    // A folder that cannot be written: the forms it lacks are named.
    QFile blocker(dir.filePath("file"));
    // An ordinary file stands where the path needs a folder, so file/sub cannot be created
    // whatever rights the test runs with, and every form is reported.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(Records::InstallDefaultTemplates(dir.filePath("file/sub")), Records::DefaultTemplateFiles());
}

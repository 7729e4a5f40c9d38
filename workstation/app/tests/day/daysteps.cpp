/*
 * Works the workstation's screens through a Driver as a doctor would: the queue, the record,
 * prescriptions, requests, printing, and a restart in a second process. A step typically goes to
 * its tab, types and clicks, takes a picture and returns whether it got through. Answers to
 * expected boxes and windows are queued with answerBox or whenModal before the click or key that
 * brings them up, and modalsDone then gives the outcome. The steps build on each other: the
 * consultation has to be open and a patient accepted before a record or an order can be written.
 * Controls are found by object name, so renaming one in the program breaks its step.
 */
#include "workstation/app/tests/day/daysteps.h"

#include "platform/desktop/grid.h"

#include <QTreeWidget>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QHash>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QCoreApplication>
#include <QProcess>

namespace day {

bool openConsultation(Driver& d)
{
    d.beginStep(QStringLiteral("queue"));
    if (!d.triggerMenu(QStringLiteral("日常工作"), QStringLiteral("医生系统")))
        return false;
    // Both the patient tree and the form have to be there before the queue counts as open. The
    // picture is taken either way, so a failed start leaves one too.
    const bool shown = d.waitFor([&] { return d.find(QStringLiteral("tvTreeList")) && d.find(QStringLiteral("frmCF")); });
    d.shot(QStringLiteral("queue"));
    return shown;
}

// The texts of the top level only. A missing tree gives an empty list, just as an empty tree does.
QStringList visitEntries(Driver& d)
{
    QStringList out;
    if (auto* tree = d.find<QTreeWidget>(QStringLiteral("tvTreeList")))
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            out << tree->topLevelItem(i)->text(0);
    return out;
}

bool acceptPatient(Driver& d, const QString& name)
{
    d.beginStep(QStringLiteral("accept"));
    // The question contains the patient's name, so a box asking about another patient does not
    // have the expected text.
    d.answerBox(QStringLiteral("是否接诊当前病人【%1】 点【是】，接诊此病人！").arg(name), QStringLiteral("是"));
    // The bracket closes the name: 王小( does not occur in an entry that begins with 王小明(.
    if (!d.clickTreeItem(QStringLiteral("tvTreeList"), name + u'('))
        return false;
    const bool done = d.modalsDone();
    d.shot(QStringLiteral("accepted"));
    return done;
}

namespace {

// Into the diagnosis grid's name cell of a row: a click, the text typed, Enter.
void enterDiagnosis(Driver& d, int row, const QString& typed)
{
    d.clickCell(QStringLiteral("vsXYZD"), row, 1);
    d.type(typed);
    d.key(Qt::Key_Return);
}

}  // namespace

bool writeRecord(Driver& d)
{
    d.beginStep(QStringLiteral("record"));
    if (!d.clickTab(QStringLiteral("TabStrWork"), QStringLiteral("门诊病历")))
        return false;
    const std::pair<const char*, QString> boxes[] = {
        {"txtPatientTalk", kComplaint}, {"txtXbS", kPresentIllness}, {"txtExamSee", kExamination}};
    for (const auto& [box, text] : boxes) {
        d.click(QString::fromLatin1(box));
        d.type(text);
    }
    // Three ways to enter a diagnosis: by code, picked from a list, and by name. The first goes
    // into row 1; rows 2 and 3 are each added with CmdXYZDAdd before they are filled.
    enterDiagnosis(d, 1, kDiagnosisByCode);
    d.click(QStringLiteral("CmdXYZDAdd"));
    // Queued before the text is typed, since the Enter that ends enterDiagnosis is what brings up
    // the list. Down moves the choice one entry on before Enter takes it.
    d.whenModal(QStringLiteral("pellary::PickList"), [&d](QWidget*) {
        d.key(Qt::Key_Down);
        d.key(Qt::Key_Return);
    });
    enterDiagnosis(d, 2, kDiagnosisPicked);
    // The pick list has to be dealt with before the button adds the next row.
    d.modalsDone();
    d.click(QStringLiteral("CmdXYZDAdd"));
    enterDiagnosis(d, 3, kDiagnosisByName);
    d.shot(QStringLiteral("record"));
    d.answerBox(QStringLiteral("添加病例门诊成功！"), QStringLiteral("确定"));
    d.click(QStringLiteral("cmdAddMR"));
    return d.modalsDone();
}

// Fills the grid line by line with the keyboard and checks after each Enter where the cursor went.
// Columns used: 3 the drug's code, 6 the dose, 8 the frequency, 9 the usage, 10 the days, 11 the
// total. A line with a dose is given by dose and days, one without by its total alone.
bool writePrescription(Driver& d, const QString& kind, const QList<DrugLine>& drugs,
                       const std::function<void()>& beforeConfirmation)
{
    d.beginStep(QStringLiteral("prescription ") + kind);
    if (!d.clickTab(QStringLiteral("TabStrWork"), QStringLiteral("门诊处方")))
        return false;
    static const QHash<QString, QString> kinds = {
        {QStringLiteral("西药"), QStringLiteral("opt1")}, {QStringLiteral("中药"), QStringLiteral("opt2")},
        {QStringLiteral("成药"), QStringLiteral("opt3")}};
    // The kind must be one of the three in the table; for any other, value() gives an empty name
    // and there is no button to click.
    d.click(kinds.value(kind));
    // This field is filled only where the screen has it. Ctrl+A selects what stands in it, so the
    // typed diagnosis replaces the old text instead of adding to it.
    if (QWidget* diagnosis = d.find(QStringLiteral("CobDiagCF"), QStringLiteral("MyTxt"))) {
        d.click(diagnosis);
        d.key(Qt::Key_A, Qt::ControlModifier);
        d.type(kFirstDiagnosis);
    }
    auto* grid = d.find<platform::desktop::Grid>(QStringLiteral("vsFc"));
    if (!grid)
        return false;
    // Only the first line is reached by a click. The later ones depend on Enter having moved the
    // cursor there.
    d.clickCell(QStringLiteral("vsFc"), 1, 3);
    for (int i = 0; i < drugs.size(); ++i) {
        const DrugLine& line = drugs[i];
        // Taken from the cursor, not worked out from i, so the checks below follow the line that
        // is really being filled.
        const int row = grid->row();
        // the name cell: the code, Enter, the batch picked by Enter; the cursor goes on to the dose
        d.type(line.code);
        d.whenModal(QStringLiteral("frmPhamStock"), [&d](QWidget*) { d.key(Qt::Key_Return); });
        d.key(Qt::Key_Return);
        if (!d.modalsDone())
            return false;
        // The last line ends with its value typed and no Enter after it, so the cursor does not
        // move on to a further line.
        const bool last = i + 1 == drugs.size();
        if (!line.dose.isEmpty()) {
            if (grid->col() != 6)
                d.fail(QStringLiteral("line %1: the cursor is in column %2, not on the dose").arg(row).arg(grid->col()));
            d.type(line.dose);
            // Enter: the dose, the frequency and the usage (as they stand), then the total
            for (const int next : {8, 9, 11}) {
                // From the dose in column 6 three Enters must lead to 8, 9 and 11 in the same row.
                // At the first wrong stop the function gives up, because what is typed next would
                // land in the wrong cell.
                d.key(Qt::Key_Return);
                if (grid->row() != row || grid->col() != next) {
                    d.fail(QStringLiteral("line %1: Enter went to %2,%3, not to column %4")
                               .arg(row).arg(grid->row()).arg(grid->col()).arg(next));
                    return false;
                }
            }
            // Enter went from 9 straight to 11, so the days in column 10 have to be clicked.
            d.clickCell(QStringLiteral("vsFc"), row, 10);
            d.type(line.days);
            if (last)
                break;
            d.key(Qt::Key_Return);  // the total follows the days; the cursor goes to the next line
        } else {
            // Without a dose to enter, the cursor is expected on the total as soon as the batch is
            // picked.
            if (grid->col() != 11)
                d.fail(QStringLiteral("line %1: the cursor is in column %2, not on the total").arg(row).arg(grid->col()));
            d.type(line.total);
            if (last)
                break;
            d.key(Qt::Key_Return);  // to the doctor's note
            d.key(Qt::Key_Return);  // to the next line
        }
        // If the cursor stayed, the next drug's code would be typed into this finished line.
        if (grid->row() == row)
            d.fail(QStringLiteral("Enter on line %1 did not go to the next line").arg(row));
    }
    d.shot(QStringLiteral("prescription"));
    // The caller's chance to look at or change the filled grid before it is saved. It may be an
    // empty function.
    if (beforeConfirmation)
        beforeConfirmation();
    d.answerBox(QStringLiteral("处方保存成功"), QStringLiteral("确定"));
    d.click(QStringLiteral("cmdTrans"));
    return d.modalsDone();
}

bool addTreatment(Driver& d, const QString& inputCode)
{
    d.beginStep(QStringLiteral("treatment"));
    if (!d.clickTab(QStringLiteral("TabStrWork"), QStringLiteral("诊疗项目")))
        return false;
    d.clickCell(QStringLiteral("vsFcClinicS"), 1, 3);
    d.type(inputCode);
    // The Enter after the code opens the window with the matching items, and the queued Enter
    // takes the one it stands on.
    d.whenModal(QStringLiteral("FrmZlxm"), [&d](QWidget*) { d.key(Qt::Key_Return); });
    d.key(Qt::Key_Return);
    if (!d.modalsDone())
        return false;
    d.shot(QStringLiteral("treatment"));
    d.answerBox(QStringLiteral("处置保存成功"), QStringLiteral("确定"));
    d.click(QStringLiteral("cmdSaveCli"));
    return d.modalsDone();
}

namespace {
// Saves a request with its save button; the form it prints is previewed, printed and closed.
bool saveRequest(Driver& d, const QString& saveButton, const QString& pdfFile)
{
    // A file left by an earlier print must not be taken for this one.
    QFile::remove(pdfFile);
    d.printTo(pdfFile);
    // The preview opens from the save button's click, so its handler has to be waiting by then.
    // The handler queues a further answer of its own, for the question asked on leaving the
    // preview.
    d.whenModal(QStringLiteral("frmPrintPre"), [&d](QWidget* preview) { printAndClosePreview(d, preview); });
    d.click(saveButton);
    return d.modalsDone();
}
}  // namespace

bool requestExamination(Driver& d, const QString& examClass, const QString& bodyPart, const QString& pdfFile)
{
    d.beginStep(QStringLiteral("examination"));
    if (!d.clickTab(QStringLiteral("TabStrWork"), QStringLiteral("检查申请单")) ||
        !d.pickComboItem(QStringLiteral("CobExamType"), examClass))
        return false;
    d.clickCell(QStringLiteral("vsFGJcModel"), 1, 1, true);
    d.click(d.find(QStringLiteral("CobPart"), QStringLiteral("MyTxt")));
    d.type(bodyPart);
    d.shot(QStringLiteral("examination"));
    return saveRequest(d, QStringLiteral("CmdSaveJCSQD"), pdfFile);
}

bool requestLaboratory(Driver& d, const QString& specimen, const QString& pdfFile)
{
    d.beginStep(QStringLiteral("laboratory"));
    if (!d.clickTab(QStringLiteral("TabStrWork"), QStringLiteral("检验申请单")) ||
        !d.pickComboItem(QStringLiteral("CobSpeciman"), specimen))
        return false;
    // Read after the specimen is picked. An empty list gets its own message naming the specimen;
    // otherwise the first department will do, whichever it is.
    auto* departments = d.find<QComboBox>(QStringLiteral("CobPerformLab"));
    if (!departments || departments->count() == 0) {
        d.fail(QStringLiteral("no performing department for ") + specimen);
        return false;
    }
    if (!d.pickComboItem(QStringLiteral("CobPerformLab"), departments->itemText(0)))
        return false;
    d.click(QStringLiteral("CmdSelAllCli"));
    d.shot(QStringLiteral("laboratory"));
    return saveRequest(d, QStringLiteral("CmdSaveLab"), pdfFile);
}

bool endVisit(Driver& d)
{
    d.beginStep(QStringLiteral("end"));
    d.answerBox(QStringLiteral("结束当前病人就诊吗？点【是】结束就诊，否不结束。"), QStringLiteral("是"));
    d.click(QStringLiteral("CmdNxtPat"));
    return d.modalsDone();
}

// True means that the window opened and the query was started, not that it found anyone; what it
// lists is for the caller to check.
bool searchSeenPatients(Driver& d)
{
    d.beginStep(QStringLiteral("seen patients"));
    if (!d.triggerMenu(QStringLiteral("病人分类"), QStringLiteral("已诊病人")))
        return false;
    if (!d.waitFor([&] { return d.find(QStringLiteral("frmVisited")) != nullptr; }))
        return false;
    d.click(QStringLiteral("CmdQuery"));
    d.shot(QStringLiteral("seen"));
    return true;
}

bool reusePrescription(Driver& d)
{
    d.beginStep(QStringLiteral("reuse"));
    if (!d.clickTab(QStringLiteral("TabStrWork"), QStringLiteral("门诊处方")))
        return false;
    // All the work in the history window happens in this handler, which is queued before CmdUseHIs
    // is clicked: open the first prescription, tick all its drugs, import them.
    d.whenModal(QStringLiteral("frmHisPham"), [&d](QWidget*) {
        d.clickCell(QStringLiteral("vsFgPrMaster"), 1, 1, true);
        d.click(QStringLiteral("ChkAll"));
        d.shot(QStringLiteral("reuse"));
        d.click(QStringLiteral("CmdImp"));
    });
    d.click(QStringLiteral("CmdUseHIs"));
    return d.modalsDone();
}

void printAndClosePreview(Driver& d, QWidget* preview)
{
    d.shot(QStringLiteral("preview"));
    d.clickTool(QStringLiteral("tbToolsBar"), QStringLiteral("Print"));
    // Queued between Print and Exit, since it is Exit that asks the question.
    d.answerBox(QStringLiteral("是否退出打印预览?"), QStringLiteral("是"));
    d.clickTool(QStringLiteral("tbToolsBar"), QStringLiteral("Exit"));
    if (preview->isVisible())
        d.fail(QStringLiteral("the preview stayed open"));
}

// Prints the prescription in the given row of the history list and returns the PDF's text. The
// outcome of modalsDone is not passed on, so the caller judges by the text, which is empty when
// the tab could not be reached.
QString printPrescriptionSlip(Driver& d, int row, const QString& pdfFile)
{
    d.beginStep(QStringLiteral("prescription print"));
    // the tab, and a double click on it loads the list
    if (!d.clickTab(QStringLiteral("TabStrWork"), QStringLiteral("历史处方"), true))
        return {};
    d.clickCell(QStringLiteral("vsFgPrMaster"), row, 1, true);
    d.shot(QStringLiteral("history"));
    QFile::remove(pdfFile);
    d.printTo(pdfFile);
    d.whenModal(QStringLiteral("frmPrintPre"), [&d](QWidget* preview) { printAndClosePreview(d, preview); });
    d.click(QStringLiteral("CmdRePnt"));
    d.modalsDone();
    return Driver::pdfText(pdfFile);
}

QString printRecord(Driver& d, const QString& pdfFile)
{
    d.beginStep(QStringLiteral("record print"));
    QFile::remove(pdfFile);
    d.printTo(pdfFile);
    d.whenModal(QStringLiteral("frmPrintPre"), [&d](QWidget* preview) { printAndClosePreview(d, preview); });
    d.click(QStringLiteral("cmdMrPrivew"));
    d.modalsDone();
    return Driver::pdfText(pdfFile);
}

// The first row below the fixed header rows whose cell equals the text exactly; -1 when none does
// or there is no such grid.
int gridRowOf(Driver& d, const QString& gridName, int col, const QString& text)
{
    if (auto* g = d.find<platform::desktop::Grid>(gridName))
        for (int r = g->fixedRows(); r < g->rows(); ++r)
            if (g->textMatrix(r, col) == text)
                return r;
    return -1;
}

// Queues the whole import and opens the template window, but does not wait for the end: the caller
// still has to call modalsDone. The name and the count are therefore copied into the handler,
// which can outlive this call.
void importDrugTemplate(Driver& d, const QString& templateName, int drugCount)
{
    d.beginStep(QStringLiteral("drug template"));
    d.whenModal(QStringLiteral("frmPhamSelect"), [&d, templateName, drugCount](QWidget*) {
        const int row = gridRowOf(d, QStringLiteral("vsFgCliModel"), 5, templateName);
        // The window has to be closed here as well, or it would stay open over the rest of the
        // test.
        if (row < 0) {
            d.fail(QStringLiteral("no drug template ") + templateName);
            d.click(QStringLiteral("CmdExit"));
            return;
        }
        d.shot(QStringLiteral("drug templates"));
        // One queued Enter for each drug, as each brings a batch window of its own: with drugCount
        // 3, three handlers wait before the click that starts the import.
        for (int i = 0; i < drugCount; ++i)
            d.whenModal(QStringLiteral("frmPhamStockZSD"), [&d](QWidget*) { d.key(Qt::Key_Return); });
        d.clickCell(QStringLiteral("vsFgCliModel"), row, 1, true);
    });
    d.click(QStringLiteral("CmdPrModel"));
}

bool pickFromCellMenu(Driver& d, const QString& gridName, int row, int col, const QString& entry)
{
    auto* grid = d.find<platform::desktop::Grid>(gridName);
    if (!grid || !d.clickCell(gridName, row, col))
        return false;
    // The click goes to the widget that lies on top at the cell's centre, as a real one would, and
    // not to the grid beneath it. The point is converted to that widget's coordinates when the
    // button is pressed.
    const QPoint at = grid->cellRect(row, col).center();
    QWidget* target = grid->childAt(at) ? grid->childAt(at) : grid;
    // The menu runs its own loop: its entry is clicked from a timer once it shows.
    bool picked = false;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        // Stopped first, so that no further tick acts on the menu while the keys are being
        // handled.
        timer.stop();
        // Down to the entry, then Enter, as a person does in a menu that has the keyboard.
        int downs = 0;
        for (QAction* a : menu->actions()) {
            if (!a->isVisible() || a->isSeparator() || !a->isEnabled())
                continue;
            // Counts only entries the Down key stops at. With Copy, a separator, a greyed Paste
            // and Delete, reaching Delete takes two Downs.
            ++downs;
            if (a->text().remove(u'&') == entry) {
                picked = true;
                for (int i = 0; i < downs; ++i)
                    QTest::keyClick(menu, Qt::Key_Down);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        // Without the wanted entry the menu must still be closed, or its loop would never give
        // control back to the click that opened it.
        menu->close();
    });
    timer.start();
    QTest::mouseClick(target, Qt::RightButton, {}, target->mapFrom(grid, at));
    // The timer stops once a menu has been handled, so this waits up to three seconds for one that
    // is slow to show. If none comes, picked is still false and the failure is reported below.
    d.waitFor([&] { return !timer.isActive(); }, 3000);
    timer.stop();
    if (!picked)
        d.fail(QStringLiteral("no entry %1 in the menu of %2").arg(entry, gridName));
    return picked;
}

}  // namespace day

namespace day {

bool clickWindowMenu(Driver& d, QWidget* window, const QString& menu, const QString& entry)
{
    // Brings a caption down to its bare words: "打印设置(&P)" loses the & and then everything from the
    // bracket on, leaving "打印设置".
    const auto plain = [](QString text) { return text.remove(u'&').section(u'(', 0, 0); };
    // A null window and a window without a menu bar end in the same message.
    auto* bar = window ? window->findChild<QMenuBar*>() : nullptr;
    if (!bar) {
        d.fail(QStringLiteral("no menu bar"));
        return false;
    }
    for (QAction* top : bar->actions()) {
        if (!top->menu() || plain(top->text()) != menu)
            continue;
        d.click(bar, bar->actionGeometry(top).center());
        QMenu* popup = top->menu();
        // A menu opened from the bar does not hold up the click, so its appearance has to be
        // waited for before the entry's place is clicked.
        if (!d.waitFor([popup] { return popup->isVisible(); }, 3000)) {
            d.fail(QStringLiteral("menu %1 did not open").arg(menu));
            return false;
        }
        for (QAction* a : popup->actions())
            if (a->isVisible() && plain(a->text()) == entry) {
                d.click(popup, popup->actionGeometry(a).center());
                return true;
            }
        // Closes the open menu before the missing entry is reported, so that it does not catch the
        // next clicks.
        d.key(Qt::Key_Escape);
        break;
    }
    d.fail(QStringLiteral("no entry %1 in menu %2").arg(entry, menu));
    return false;
}

// Only queues the work; the dialog has to be opened afterwards by the caller. The file name is
// copied into the handler because that runs later.
void choosePdfInPrintDialog(Driver& d, const QString& pdfFile)
{
    d.whenModal(QStringLiteral("QPrintDialog"), [&d, pdfFile](QWidget* dialog) {
        d.pickComboItem(QStringLiteral("printers"), QStringLiteral("打印到文件(PDF)"));
        d.click(QStringLiteral("filename"));
        // The field may already hold a suggested name, so it is selected and typed over.
        d.key(Qt::Key_A, Qt::ControlModifier);
        d.type(pdfFile);
        d.shot(QStringLiteral("print setup"));
        // The button is found by its caption, with the & taken out. The handler returns right
        // after the click, since that ends the dialog.
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->isVisible() && button->text().remove(u'&').startsWith(QStringLiteral("打印"))) {
                d.click(button);
                return;
            }
        d.fail(QStringLiteral("no print button in the printer set-up"));
    });
}

bool choosePdfInPreview(Driver& d, QWidget* preview, const QString& pdfFile)
{
    // Queued first, because the menu entry clicked next opens the dialog. The result says only
    // that the entry was found and clicked.
    choosePdfInPrintDialog(d, pdfFile);
    return clickWindowMenu(d, preview, QStringLiteral("设置"), QStringLiteral("打印设置"));
}

// Unlike pickFromCellMenu it does not select the cell first, takes the entry with the mouse, and
// compares the caption as it stands, any & included.
bool rightClickCellEntry(Driver& d, const QString& gridName, int row, int col, const QString& entry)
{
    auto* grid = d.find<platform::desktop::Grid>(gridName);
    // Without a grid the rectangle is a default one, which is not valid, so the check below ends
    // the function before grid is used.
    const QRect cell = grid ? grid->cellRect(row, col) : QRect();
    if (!cell.isValid() || !grid->viewport()->rect().contains(cell.center())) {
        d.fail(QStringLiteral("cell %1,%2 of %3 is not on the screen").arg(row).arg(col).arg(gridName));
        return false;
    }
    // The menu runs its own loop: its entry is clicked from a timer once it shows.
    bool chosen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        // As in pickFromCellMenu, the timer is stopped before the entry is clicked, so that it
        // cannot act twice.
        poll.stop();
        for (QAction* a : menu->actions())
            if (a->isVisible() && a->text() == entry) {
                chosen = true;
                d.click(menu, menu->actionGeometry(a).center());
                return;
            }
        menu->close();
    });
    poll.start();
    QTest::mousePress(grid->viewport(), Qt::RightButton, {}, cell.center());
    QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, cell.center());
    d.waitFor([&] { return !poll.isActive(); }, 3000);
    poll.stop();
    if (!chosen)
        d.fail(QStringLiteral("no entry %1 in the menu of %2").arg(entry, gridName));
    return chosen;
}

// Enters one item in the given row and leaves it unsaved, so that several can be added before the
// caller saves; addTreatment does a single one and saves it.
bool pickTreatmentItem(Driver& d, int row, const QString& inputCode)
{
    if (!d.clickCell(QStringLiteral("vsFcClinicS"), row, 3))
        return false;
    d.type(inputCode);
    d.whenModal(QStringLiteral("FrmZlxm"), [&d](QWidget*) { d.key(Qt::Key_Return); });
    d.key(Qt::Key_Return);
    return d.modalsDone();
}

}  // namespace day

namespace day {

namespace {
// Carries the state to the second process: the home, the data folder, then the test's own values,
// one per line.
const char kRestart[] = "FENNROW_DAY_RESTART";
}  // namespace

// Ends the program through its menu, then runs the named test of this same executable in a new
// process, where takeOverRestartedDay picks up the home and the data. Gives true only if that test
// really ran and passed; the output is handed back in either case once the process was started.
bool restartInNewProcess(Driver& d, const QString& test, const QStringList& values, QString* output)
{
    if (!d.triggerMenu(QStringLiteral("系统"), QStringLiteral("退出")))
        return false;
    // Exactly one request to end, with code 0. None, a second one or another code counts as a
    // failure.
    if (d.session().endRequests() != QList<int>{0}) {
        d.fail(QStringLiteral("系统 → 退出 did not end the program"));
        return false;
    }
    // The workstation here is closed before the new process opens the same data folder.
    d.quit();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Joined by line breaks, so no value may contain one; it would arrive as two.
    env.insert(QString::fromLatin1(kRestart), (QStringList{d.home(), d.dataFolder()} + values).join(u'\n'));
    QProcess again;
    again.setProcessEnvironment(env);
    again.setProcessChannelMode(QProcess::MergedChannels);
    again.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
    const bool finished = again.waitForFinished(300000);
    if (!finished) {
        // After five minutes the process is killed and waited for, so that what it wrote so far
        // can still be read.
        again.kill();
        again.waitForFinished();
    }
    *output = QString::fromLocal8Bit(again.readAll());
    // Exit code 0 alone is not enough: a filter that matches no test can end with 0 too. The OK
    // line proves that the test ran.
    return finished && again.exitStatus() == QProcess::NormalExit && again.exitCode() == 0 &&
           output->contains(QStringLiteral("[       OK ] ") + test);
}

// In a first run the variable is unset and splits into one empty text, fewer than the two needed,
// so the result is empty and the driver stays untouched. A restart with no values of its own also
// returns an empty list, so a test that must tell the two apart has to hand over at least one.
QStringList takeOverRestartedDay(Driver& d)
{
    const QStringList handed = qEnvironmentVariable(kRestart).split(u'\n');
    if (handed.size() < 2)
        return {};
    d.useHome(handed[0], handed[1]);
    return handed.mid(2);
}

}  // namespace day

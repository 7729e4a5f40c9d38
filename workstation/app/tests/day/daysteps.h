#pragma once
// The steps of a doctor's day, each as a person does it (keys and clicks through the driver),
// shared by the day's tests, which check what each step left on the screen and in the data
// folder, and by the day's benchmark, which times them. Each returns whether the step could
// be walked; what went wrong on the way went to the driver's failure handler.
#include "workstation/app/tests/day/driver.h"

#include <functional>

namespace day {

// The consultation screen with its queue panel, opened from the main window's shortcut bar
// (日常工作 → 医生系统).
bool openConsultation(Driver& d);

// The visit entries of the queue panel's tree as shown: "name(registration number)".
QStringList visitEntries(Driver& d);

// The patient's visit clicked in the queue and accepted (是 to the accept prompt).
bool acceptPatient(Driver& d, const QString& name);

// What the doctor writes into the record.
inline const QString kComplaint = QStringLiteral("头痛三天");
inline const QString kPresentIllness = QStringLiteral("三天前受凉后头痛，无发热");
inline const QString kExamination = QStringLiteral("神清，咽部充血");
// The western diagnoses: by input code (one candidate: taken at once), by input code (two
// candidates: the second picked in the list by keys), by name.
inline const QString kDiagnosisByCode = QStringLiteral("GXY");
inline const QString kDiagnosisPicked = QStringLiteral("JX");
inline const QString kDiagnosisByName = QStringLiteral("头晕待查");
inline const QString kFirstDiagnosis = QStringLiteral("高血压");  // what kDiagnosisByCode finds

// On the accepted visit: the record tab, complaint, present illness and examination typed,
// the three western diagnoses entered into 西医诊断, 保存病历 and its confirmation.
bool writeRecord(Driver& d);

// 历史处方 (double-clicked, which loads the list): the prescription in row `row` double-clicked, 打印处方, the
// slip printed to the PDF file; the file's text.
QString printPrescriptionSlip(Driver& d, int row, const QString& pdfFile);

// 诊疗项目: a treatment item by input code into the entry grid, picked by Enter, 保存 and
// "处置保存成功".
bool addTreatment(Driver& d, const QString& inputCode);

// 检查申请单: the class chosen, its first template double-clicked, the body part typed, 保存;
// the request form previewed and printed to the PDF file.
bool requestExamination(Driver& d, const QString& examClass, const QString& bodyPart, const QString& pdfFile);

// 检验申请单: the specimen chosen, the first performing department, 全选, 保存; the request
// form previewed and printed to the PDF file.
bool requestLaboratory(Driver& d, const QString& specimen, const QString& pdfFile);

// 结束就诊 on the patient panel and 是.
bool endVisit(Driver& d);

// 已诊病人 from the shortcut bar, then 检索; true when the list shows.
bool searchSeenPatients(Driver& d);

// On the prescription tab: 历史处方 (the reuse window), the newest prescription double-clicked,
// 全选 and 导入.
bool reusePrescription(Driver& d);

// In a print preview that shows now: 打印 (to the printer the driver set), then the preview
// closed by its exit tool and 是.
void printAndClosePreview(Driver& d, QWidget* preview);

// 预览病历 on the record tab, printed to the PDF file; the file's text.
QString printRecord(Driver& d, const QString& pdfFile);

// A drug line as the doctor enters it: the input code, then for a western line the dose per
// time and the days, for an herbal or patent line the total quantity.
struct DrugLine {
    QString code;
    QString dose;
    QString days;
    QString total;
};
inline const QList<DrugLine> kWesternDrugs = {
    {QStringLiteral("AMXLJN"), QStringLiteral("2"), QStringLiteral("3"), {}},
    {QStringLiteral("BLFHSJN"), QStringLiteral("1"), QStringLiteral("3"), {}},
    {QStringLiteral("XBDPHSP"), QStringLiteral("1"), QStringLiteral("3"), {}},
};
inline const QList<DrugLine> kHerbalDrugs = {
    {QStringLiteral("HQ"), {}, {}, QStringLiteral("15")},
    {QStringLiteral("DG"), {}, {}, QStringLiteral("10")},
    {QStringLiteral("GC"), {}, {}, QStringLiteral("6")},
};
inline const QList<DrugLine> kPatentDrugs = {
    {QStringLiteral("BLGKL"), {}, {}, QStringLiteral("1")},
    {QStringLiteral("GMQRKL"), {}, {}, QStringLiteral("2")},
};

// On a visit whose record holds a diagnosis: the prescription tab, the kind (西药, 中药,
// 成药) clicked, the diagnosis typed into the prescription's diagnosis box, the drug lines
// entered by input code (each batch picked by Enter; Enter through the cells: a western line's
// dose, its days typed into their cell; another line's total), Enter to the next line; after the
// last line straight to 保存, so that no empty line is appended; and "处方保存成功".
// `beforeConfirmation` queues what shows between 保存 and the confirmation.
bool writePrescription(Driver& d, const QString& kind, const QList<DrugLine>& drugs,
                       const std::function<void()>& beforeConfirmation = {});

// The first row of a grid, below its caption rows, whose column holds the text; -1 when none.
int gridRowOf(Driver& d, const QString& gridName, int col, const QString& text);

// On the prescription tab: 模板, the drug template chosen by a double click, a batch taken by
// Enter for each of its drugs.
void importDrugTemplate(Driver& d, const QString& templateName, int drugCount);

// A right click on a grid's cell, and the entry of the menu it opens clicked.
bool pickFromCellMenu(Driver& d, const QString& gridName, int row, int col, const QString& entry);

}  // namespace day

namespace day {

// A menu-bar entry of a window that shows now (its menu opened by a click, the entry clicked).
bool clickWindowMenu(Driver& d, QWidget* window, const QString& menu, const QString& entry);

// The printer set-up dialog that opens next: 打印到文件(PDF) picked in its printer list, the
// file name typed, 打印 clicked.
void choosePdfInPrintDialog(Driver& d, const QString& pdfFile);

// In a print preview that shows now: 设置 → 打印设置 with 打印到文件(PDF) and the file chosen
// (choosePdfInPrintDialog).
bool choosePdfInPreview(Driver& d, QWidget* preview, const QString& pdfFile);

// A right-click on a cell of a grid, then a click on the entry of that text in the pop-up
// menu that opens. False when the cell is not on the screen or the menu has no such entry.
bool rightClickCellEntry(Driver& d, const QString& gridName, int row, int col, const QString& entry);

// On the treatment tab: the input code typed into the name cell of the entry row, Enter, and
// the picker's first offer taken by Enter.
bool pickTreatmentItem(Driver& d, int row, const QString& inputCode);

}  // namespace day

namespace day {

// The program ended as a doctor ends it, 系统 → 退出 (the end recorded by the seams), and every
// window closed; then this test program started again as a new process on the same home and
// data folder, running the one test `test` (a test name for --gtest_filter) with `values` handed
// over. True when that test passed; what it printed in `output`. State kept only in this
// process's memory does not reach it.
bool restartInNewProcess(Driver& d, const QString& test, const QStringList& values, QString* output);

// In the process so started: the driver given the home and data folder of the first, and the
// values handed over; empty (the driver untouched) in a process not started so.
QStringList takeOverRestartedDay(Driver& d);

}  // namespace day

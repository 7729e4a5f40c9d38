#pragma once
// The steps of a doctor's day, each as a person does it (keys and clicks through the driver),
// shared by the day's tests, which check what each step left on the screen and in the data
// folder, and by the day's benchmark, which times them. Each returns whether the step could
// be walked; what went wrong on the way went to the driver's failure handler.
#include "workstation/app/tests/day/driver.h"

namespace day {

// The consultation screen with its queue panel, opened from the main window's shortcut bar
// (日常工作 → 医生系统).
bool openConsultation(Driver& d);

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

// On the accepted visit: the record tab, complaint, present illness and examination typed,
// the three western diagnoses entered into 西医诊断, 保存病历 and its confirmation.
bool writeRecord(Driver& d);

// In a print preview that shows now: 打印 (to the printer the driver set), then the preview
// closed by its exit tool and 是.
void printAndClosePreview(Driver& d, QWidget* preview);

// 预览病历 on the record tab, printed to the PDF file; the file's text.
QString printRecord(Driver& d, const QString& pdfFile);

}  // namespace day

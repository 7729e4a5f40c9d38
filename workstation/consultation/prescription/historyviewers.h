#pragma once
// The outside result viewers and the numbers they are opened with. The laboratory viewer
// and the image viewer are programs of their own, started detached with an argument list;
// where they live is a workstation setting (section "Setting": "LabViewer", "PacsViewer"),
// by default "sf_soft_90/lab5.exe" and "pacs_bc/HISShowReport.exe" under the program folder.

#include <QString>

namespace Common {

// The laboratory viewer with the one argument "5|1|" + number + eleven "|".
void ShowLabReport(const QString& number);
// The image viewer with the arguments "MZH", the examination number and the caller's text,
// split at blanks as one command line would be.
void ShowPacsReport(const QString& examNo, const QString& arg);

// The receipt number of a prescription; empty when there is none. A failure (a missing
// connection, a Null receipt number) is reported and gives the empty text.
QString GetPrescRcptNo(const QString& prescNo);
// The examination number of the prescription's examination appointment (of the department
// when given); empty when there is none or on failure, which is not shown.
QString GetPrescExamNo(const QString& prescNo, const QString& performedBy);

}  // namespace Common

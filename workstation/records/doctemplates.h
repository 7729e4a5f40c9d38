#pragma once
// The document window's default forms "tjb.rtf", "jzlg.rtf" and "mztx.rtf": plain RTF forms
// with the merge fields the window fills (the health-check sheet's 姓名, 编号 and 体检日期; the
// fifteen merge fields of the observation and dialysis records), built into the program from
// workstation/records/templates and installed into the workstation folder where missing.
// Core only (no widget), so the demo tool installs them too.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Records {

// The file names of the default forms, in kind order (0, 1, 2).
QStringList DefaultTemplateFiles();
// A default form's content as shipped; empty for another name.
QByteArray DefaultTemplate(const QString& fileName);
// Writes each default form the folder lacks (a name in any letter case counts) into it and
// answers the names that could not be written; a form already there is left as it is.
QStringList InstallDefaultTemplates(const QString& folder);

}  // namespace Records

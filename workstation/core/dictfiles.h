#pragma once
// The local copies of the dictionary input-code files: the masters lie in the shared server
// folder and are copied into the program folder when missing there or when their time
// differs. A copy takes the local file's place only when complete and carries the server
// file's time, so the local file is always either the old one or the new one.
#include <QString>

namespace glbPublic {
// The nine dictionary files through the library's copier, in order; the first failure stops
// the rest and is reported. An empty server folder copies nothing. True when all nine ran.
bool RefreshLocalDictionaries(const QString& serverFolder, const QString& localFolder);
}  // namespace glbPublic

namespace Maint {
// The files the workstation itself needs, from gPubTxtPath to the program folder; every
// failure is ignored and the next file copied. An empty gPubTxtPath copies nothing.
void CopyDictionaryFiles();
// The same after RefreshLocalDictionaries(refreshedFrom, program folder) ran all its copies:
// while gPubTxtPath is still that folder, the files it copied are not copied again (their
// times match now), and only the ICD10 file is compared.
void CopyDictionaryFiles(const QString& refreshedFrom);

// Copies serverFile over localFile when the local file is missing or its time differs.
// Raises -1 "服务器上未找到[" + title + "]输入法文件!" when the server file is missing, and
// the file-system error of a failing copy (the local file then stays as it was).
void CopyFileIfChanged(const QString& serverFile, const QString& localFile, const QString& title);
}  // namespace Maint

/*
 * Names the built-in default forms, reads them from the program's resources and copies the absent
 * ones into a folder, collecting the names that fail instead of stopping at the first.
 */
#include "workstation/records/doctemplates.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace Records {

QStringList DefaultTemplateFiles()
{
    return {QStringLiteral("tjb.rtf"), QStringLiteral("jzlg.rtf"), QStringLiteral("mztx.rtf")};
}

QByteArray DefaultTemplate(const QString& fileName)
{
    if (!DefaultTemplateFiles().contains(fileName))
        return {};
    QFile f(QStringLiteral(":/doctemplates/") + fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList InstallDefaultTemplates(const QString& folder)
{
    QStringList failed;
    const QDir dir(folder);
    const QStringList present = dir.entryList(QDir::Files);
    for (const QString& name : DefaultTemplateFiles()) {
        const bool there = std::any_of(present.begin(), present.end(),
                                       [&name](const QString& p) { return p.compare(name, Qt::CaseInsensitive) == 0; });
        if (there)
            continue;
        const QByteArray content = DefaultTemplate(name);
        QSaveFile f(dir.filePath(name));
        // mkpath stands before open, so a folder not there yet is made first. QSaveFile puts the
        // file in place at commit, so a failed write leaves no partial form behind.
        if (content.isEmpty() || !dir.mkpath(QStringLiteral(".")) || !f.open(QIODevice::WriteOnly) ||
            f.write(content) != content.size() || !f.commit())
            failed << name;
    }
    return failed;
}

}  // namespace Records

#include "workstation/shell/startup.h"

#include "platform/files/fileops.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"
#include "workstation/core/caches.h"
#include "workstation/core/dictfiles.h"
#include "workstation/shell/frmlogin.h"
#include "workstation/shell/frmmain.h"
#include "workstation/shell/frmset.h"
#include "workstation/core/globals.h"
#include "workstation/core/update.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace seams = platform::seams;

namespace Maint {

void Main()
{
    using namespace glbPublic;

    seams::setApplicationTitle(QString::fromUtf16(Fennrow::ProgramTitle));
    QCoreApplication::processEvents();

    LoadSettings();
    Common::LoadGlobalParameters();
    gExeName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();

    if (gFastCopyUpdate)
        RunFastCopyUpdate();
    else if (platform::files::fileExists(QDir::current().absoluteFilePath(ProgramFileName(QStringLiteral("download")))))
        Common::CheckDownloadUpdate();
    if (seams::programEnding())
        return;

    {
        frmLogin login;
        seams::showModal(&login);
        if (!login.OK) {
            // The dialog may have ended the program itself (its exit button, three failures).
            if (!seams::programEnding())
                seams::endProgram(0);
            return;
        }
    }

    up_version::RecordVersion(QString::fromUtf16(up_version::BuildVersion), QString());
    LoadDeptCache();
    LoadOnFirstUse();  // the clinical departments and the diagnoses: the main window needs neither
    const QString refreshedFrom =
        RefreshLocalDictionaries(gPubTxtPath, Fennrow::programFolder()) ? gPubTxtPath : QString();
    // The login has run the upgrade already; nothing since alters those tables, so it is run
    // again only when a column was left missing there.
    if (!ModUpDate::SchemaUpToDate())
        ModUpDate::UpgradeSchema();

    if (platform::runtime::Trim(gWestPharmacyCode).isEmpty() || platform::runtime::Trim(gChinesePharmacyCode).isEmpty()) {
        frmSet settings;
        seams::showModal(&settings);
    }
    CopyDictionaryFiles(refreshedFrom);

    auto* frame = new frmMain;
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->show();
}

}  // namespace Maint

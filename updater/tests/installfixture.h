#pragma once
// Publishing and installing through the real windows of the updater.
#include "updatertest.h"

#include "platform/settings/appsettings.h"
#include "updater/actdownload.h"
#include "updater/actuploadfrm.h"
#include "updater/mdlcommon.h"

#include <QLabel>

namespace updatertest {

class InstallTest : public UpdaterTest {
protected:
    // Publishes the sample under the main program's name (or another name) with a remark.
    bool publish(const QString& sample, const QString& name = download::MainProgramFile(), const QString& remark = {})
    {
        const QString path = stage(sample, name);
        Act_UploadFrm wizard;
        return wizard.UploadFile(path, Mdl_common::GetFileProperties(path), remark);
    }
    // The old program installed in the program folder.
    void installOld()
    {
        QFile::remove(installed());
        ASSERT_TRUE(QFile::copy(oldSample(), installed()));
    }
    QString setting(const QString& app, const QString& section, const QString& key = download::MainProgramFile())
    {
        return platform::settings::getSetting(app, section, key);
    }
    QStringList folderEntries() const
    {
        return QDir(programs).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
};

}  // namespace updatertest

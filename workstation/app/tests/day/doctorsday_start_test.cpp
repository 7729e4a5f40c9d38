// What the start-up loads on its preload threads serves the main window's thread afterwards.
#include "workstation/app/tests/day/dayfixture.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLibrary>
#include <QLibraryInfo>
#include <QPluginLoader>

// The image format plugins are loaded while the data folder is checked, off the main thread:
// once the main window shows, every loaded one has its instance on the application's thread
// and each format the first icons need reads and writes there.
TEST_F(DoctorsDay, ImageFormatPluginsLoadedAtTheStartServeTheMainThread)
{
    logIn();

    const QDir folder(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/imageformats"));
    int loaded = 0;
    for (const QString& file : folder.entryList({QStringLiteral("*.so")}, QDir::Files)) {
        const QString path = folder.absoluteFilePath(file);
        if (!QLibrary(path).isLoaded())
            continue;
        ++loaded;
        QPluginLoader plugin(path);
        QObject* instance = plugin.instance();
        ASSERT_NE(instance, nullptr) << file.toStdString();
        EXPECT_EQ(instance->thread(), qApp->thread()) << file.toStdString();
    }
    EXPECT_GT(loaded, 0) << "no image format plugin loaded at the start";

    const QByteArray formats[] = {"png", "jpeg", "ico"};
    for (const QByteArray& format : formats) {
        SCOPED_TRACE(format.constData());
        if (!QImageReader::supportedImageFormats().contains(format))
            continue;
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(QColor(0x1f, 0x7a, 0x8c));
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        ASSERT_TRUE(QImageWriter(&out, format).write(picture));
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        QImageReader reader(&in, format);
        const QImage back = reader.read();
        ASSERT_FALSE(back.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(back.size(), picture.size());
    }
}

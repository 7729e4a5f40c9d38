// download: installs the stored copies of the main program ("download ravod") or, started
// without arguments, publishes new ones.
#include "platform/desktop/appearance.h"
#include "updater/modcnn.h"
#include "updater/startup.h"

#include <QApplication>
#include <QIcon>
#include <QStringList>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("UpDate"));
    platform::desktop::setUpApplication(QIcon());
    download::Main(QApplication::arguments().mid(1).join(u' '));
    const int code = QApplication::exec();
    Mod_cnn::gConnection.reset();  // before the database drivers go
    return code;
}

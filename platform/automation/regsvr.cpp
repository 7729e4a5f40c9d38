// Registers (or with -u unregisters) component libraries in the class store.
#include "platform/automation/classstore.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

// Hands each named library to the class store in turn. A failure is printed and the loop goes on,
// so exit code 1 means that at least one library failed, while 2 means that none was named.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // Takes out each -u wherever it stands, so that what is left can be read as libraries.
    const bool unregister = args.removeAll(QStringLiteral("-u")) > 0;
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: fnregsvr [-u] LIBRARY...\n");
        return 2;
    }
    int rc = 0;
    for (const QString& lib : args) {
        QString message;
        const qint32 r = unregister ? platform::automation::classstore::unregisterLibrary(lib, &message)
                                    : platform::automation::classstore::registerLibrary(lib, &message);
        if (r != 0) {
            std::fprintf(stderr, "fnregsvr: %s: %s\n", qPrintable(lib), qPrintable(message));
            rc = 1;
        }
    }
    return rc;
}

// A stamped program for the updater's tests: prints its own version text and ends.
#include "platform/files/programfile.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::printf("%s\n", platform::files::runningProgramVersionText().toLatin1().constData());
    return 0;
}

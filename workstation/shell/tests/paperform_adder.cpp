// Adds forms to the "PDF" printer's form list: paperform_adder <prefix> <count> <width offset>.
// The paper-form tests run two of these at once.
#include "workstation/shell/modprintset.h"

#include <QGuiApplication>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    const auto printer = ModPrintSet::OpenPrinter(QStringLiteral("PDF"));
    if (!printer)
        return 3;
    const int count = args[2].toInt();
    const int offset = args[3].toInt();
    for (int i = 0; i < count; ++i) {
        const QString name = args[1] + QString::number(i);
        if (ModPrintSet::AddPaperForm(*printer, {100000 + offset + i * 1000, 200000}, name) != name)
            return 1;
    }
    return 0;
}

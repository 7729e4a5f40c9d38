// A second workstation for the store's reliability tests: saves the observation record of one
// visit (with FN_RECORDS_TEMPLATE=1 the observation template) into the data folder
// FN_RECORDS_FOLDER, FN_RECORDS_SAVES times (0: until killed), and prints a line after each save. The seams are answered, so nothing waits for a person.
#include "platform/data/connection.h"
#include "platform/seams/testsession.h"
#include "workstation/core/globals.h"
#include "workstation/records/frmmode.h"

#include <QApplication>
#include <QTextCursor>
#include <QTextEdit>
#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::seams::TestSession session;
    const QString folder = qEnvironmentVariable("FN_RECORDS_FOLDER");
    if (folder.isEmpty())
        return 2;
    platform::data::setDefaultDataFolder(folder);
    glbPublic::gLoginId = QStringLiteral("zhangs");
    glbPublic::gUserName = QStringLiteral("张三");
    glbPublic::gUserDeptCode = QStringLiteral("0101");
    glbPublic::gDocFormKind = 1;
    Records::FrmModeWindow w;
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.CardNO = QStringLiteral("C'1");
    w.mZH = QStringLiteral("R1");
    w.show();
    const int saves = qEnvironmentVariableIntValue("FN_RECORDS_SAVES");
    const bool asTemplate = qEnvironmentVariableIntValue("FN_RECORDS_TEMPLATE") == 1;
    for (int i = 0; saves == 0 || i < saves; ++i) {
        QTextCursor(w.TTxtMain->document()).insertText(QStringLiteral("第%1次").arg(i));
        if (!w.SaveCurrent(asTemplate)) {
            for (const auto& m : session.messages())
                std::fprintf(stderr, "%s\n", qPrintable(m.text));
            return 1;
        }
        std::printf("saved %d\n", i);
        std::fflush(stdout);
    }
    return 0;
}

// Helper process of the follow-up reliability test, on the data folder DIR (the embedded road):
//   followup_savechild DIR KEY
//       one hypertension visit of card C1 by login doc1 with the key KEY, saved through the
//       record store; prints "saved" or the texts of the boxes shown as "F <text>".
#include "platform/data/connection.h"
#include "platform/seams/testsession.h"
#include "workstation/core/globals.h"
#include "workstation/followup/modgxytnb.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    platform::seams::TestSession session;
    if (args.size() < 3)
        return 2;
    platform::data::setDefaultDataFolder(args[1]);
    glbPublic::gLoginId = QStringLiteral("doc1");
    FollowUp::HypertensionFollowUpRecord r;
    r[u"LSH"] = args[2];
    r[u"HCard_no"] = QStringLiteral("C1");
    r[u"JLZT"] = QStringLiteral("0");
    r[u"SFRQ"] = QStringLiteral("2024-03-01 10:00:00");
    r[u"YYRQ"] = QStringLiteral("2024-06-01 10:00:00");
    const bool ok = FollowUp::ModGxyTnb::InsertHypertensionRecord(r);
    for (const auto& m : session.messages())
        std::printf("F %s\n", m.text.toUtf8().constData());
    std::printf(ok ? "saved\n" : "failed\n");
    return ok ? 0 : 1;
}

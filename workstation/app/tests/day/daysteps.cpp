#include "workstation/app/tests/day/daysteps.h"

namespace day {

bool openConsultation(Driver& d)
{
    d.beginStep(QStringLiteral("queue"));
    if (!d.triggerMenu(QStringLiteral("日常工作"), QStringLiteral("医生系统")))
        return false;
    const bool shown = d.waitFor([&] { return d.find(QStringLiteral("tvTreeList")) && d.find(QStringLiteral("frmCF")); });
    d.shot(QStringLiteral("queue"));
    return shown;
}

bool acceptPatient(Driver& d, const QString& name)
{
    d.beginStep(QStringLiteral("accept"));
    d.answerBox(QStringLiteral("是否接诊当前病人【%1】 点【是】，接诊此病人！").arg(name), QStringLiteral("是"));
    if (!d.clickTreeItem(QStringLiteral("tvTreeList"), name + u'('))
        return false;
    const bool done = d.modalsDone();
    d.shot(QStringLiteral("accepted"));
    return done;
}

}  // namespace day

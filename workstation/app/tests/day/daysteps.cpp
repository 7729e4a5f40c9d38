#include "workstation/app/tests/day/daysteps.h"

namespace day {

bool openConsultation(Driver& d)
{
    d.beginStep(QStringLiteral("queue"));
    if (!d.triggerMenu(QStringLiteral("日常工作"), QStringLiteral("医生系统")))
        return false;
    return d.waitFor([&] { return d.find(QStringLiteral("tvTreeList")) && d.find(QStringLiteral("frmCF")); });
}

}  // namespace day

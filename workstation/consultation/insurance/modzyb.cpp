/*
 * Makes one automation object from the configured ProgID and keeps it in a global for later calls.
 * Its initialising method is called on each InitPrefectureInsurance, even when the object already
 * exists. A negative code drops the object, so the next attempt makes a new one.
 */
#include "workstation/consultation/insurance/modzyb.h"

#include "platform/automation/classstore.h"
#include "platform/seams/seams.h"
#include "workstation/consultation/insurance/modjmyb.h"

#include <QVariantList>

namespace modZYB {

platform::automation::ObjectPtr gPrefInsObject;
qint32 gPrefInsCode = 0;
QString gPrefInsMessage;

namespace {
const QString Title = QStringLiteral("州医保初始化");
}

bool InitPrefectureInsurance()
{
    namespace seams = platform::seams;
    gPrefInsCode = 0;
    const QString progId = ModJMYB::PrefInsProgId();
    if (!gPrefInsObject) {
        try {
            gPrefInsObject = platform::automation::createObject(progId);
        } catch (const platform::automation::Error&) {
            gPrefInsObject.reset();
        }
    }
    if (!gPrefInsObject) {
        seams::messageBox(nullptr, seams::Icon::Critical, Title,
                          QStringLiteral("不能创建对象") + progId + QStringLiteral("!"));
        return false;
    }
    // The list carries values both ways: the component's code and message are read back from
    // positions 0 and 1 after the call.
    QVariantList args{QVariant(gPrefInsCode), QVariant(gPrefInsMessage)};
    gPrefInsObject->call(u"yh_interface_init", args);
    gPrefInsCode = args.value(0).toInt();
    gPrefInsMessage = args.value(1).toString();
    if (gPrefInsCode >= 0)
        return true;
    gPrefInsObject.reset();
    seams::messageBox(nullptr, seams::Icon::Critical, Title, QStringLiteral("初始化失败！") + gPrefInsMessage);
    return false;
}

void Reset()
{
    gPrefInsObject.reset();
    gPrefInsCode = 0;
    gPrefInsMessage.clear();
}

}  // namespace modZYB

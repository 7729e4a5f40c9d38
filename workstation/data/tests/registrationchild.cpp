// Helper process of the registration reliability tests, on the data folder DIR (the embedded
// road; boxes are answered and their texts printed as "F <text>"). Doctor 王医生 of D01,
// clinic C01; patient PERSON has card K<PERSON>.
//   outp_registrationchild pay DIR PERSON COUNT
//       COUNT card payments of 1 from the card alone; prints "P <ok>" per payment
//   outp_registrationchild register DIR PERSON COUNT
//       COUNT paid registrations (fees 5, 10 and 1.5); prints "R <regist_no>" or "R -"
//   outp_registrationchild kill DIR PERSON DELAY_US
//       one paid registration; the process kills itself with SIGKILL after DELAY_US
//       microseconds, wherever it is; prints "committed <regist_no>" if it gets there
//   outp_registrationchild time DIR PERSON
//       the same registration without the kill; prints the microseconds it took
#include "childprocess.h"
#include "platform/runtime/currency_ops.h"
#include "platform/seams/testsession.h"
#include "workstation/core/globals.h"
#include "workstation/data/cardmanage.h"
#include "workstation/data/registration.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

QString registerVisit(const QString& person)
{
    RegistrationFeeArray fees;
    int n = 0;
    for (const char* price : {"5", "10", "1.5"}) {
        ++n;
        fees.appendRow({QStringLiteral("H0%1").arg(n), "Z", QStringLiteral("I%1").arg(n), "挂号费", "/",
                        QString::fromLatin1(price), 0});
    }
    return ClsClinic().InsertClinicMasterIC(person, "张三", "男", "30岁", "自费", "", "K" + person, "K" + person,
                                            "普通号", QVariant::fromValue(fees));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    platform::seams::TestSession session;
    if ((args.size() < 5 && !(args.size() == 4 && args[1] == u"time")) || !childprocess::useDataFolder(args))
        return 2;
    glbPublic::gUserName = "王医生";
    glbPublic::gUserDeptCode = "D01";
    glbPublic::gLoginId = "wys";
    glbPublic::gClinicId = "C01";
    const QString person = args[3];
    if (args[1] == u"pay") {
        for (int i = 0; i < args[4].toInt(); ++i) {
            const bool ok = ClsCardManage().ReChargeICCard("K" + person, person, platform::runtime::CCur(1.0), "1", "x");
            std::printf("P %d\n", ok ? 1 : 0);
            childprocess::printFailures(session);
        }
        return 0;
    }
    if (args[1] == u"register") {
        for (int i = 0; i < args[4].toInt(); ++i) {
            const QString no = registerVisit(person);
            std::printf("R %s\n", no.isEmpty() ? "-" : no.toUtf8().constData());
            childprocess::printFailures(session);
        }
        return 0;
    }
    if (args[1] == u"kill" || args[1] == u"time") {
        return childprocess::killOrTime(args[1] == u"kill", args.value(4).toLong(), session, [&](QString& no) {
            no = registerVisit(person);
            return !no.isEmpty();
        });
    }
    return 2;
}

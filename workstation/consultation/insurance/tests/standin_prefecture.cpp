// A stand-in for the prefecture insurance component, registered under "FnTest.PrefInsurance".
// It answers from script files in the folder named by INSURANCE_STANDIN_DIR and records
// what it is asked:
//   pref-init, pref-call: first line the result code, second line the message (none: 0);
//   pref-calls: one line per event ("create", "init", "call <transaction>");
//   pref-input: the input text of the last call, UTF-8.
#include "platform/automation/library.h"

#include <QFile>

namespace {
using namespace platform::automation;

QString path(const char* name)
{
    return QString::fromLocal8Bit(qgetenv("INSURANCE_STANDIN_DIR")) + u'/' + QLatin1StringView(name);
}

void record(const QString& line)
{
    QFile f(path("pref-calls"));
    if (f.open(QIODevice::Append))
        f.write(line.toUtf8() + '\n');
}

void script(const char* name, int& code, QString& message)
{
    QFile f(path(name));
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> lines = f.readAll().split('\n');
    code = lines.value(0).trimmed().toInt();
    message = QString::fromUtf8(lines.value(1));
}

class PrefInsurance : public Object {
public:
    PrefInsurance() { record(QStringLiteral("create")); }

    static const ClassInfo& info()
    {
        static const ClassInfo ci =
            ClassBuilder<PrefInsurance>(QStringLiteral("FnTest.PrefInsurance"),
                                        "{3F6A2C10-8B4E-4D21-A7C3-5E9F1B2D4A60}",
                                        "{9C1E5A72-4D3B-4F08-B6A1-2E7D8C9F0B13}")
                .method("yh_interface_init", &PrefInsurance::init, {"code", "message"})
                .method("yh_interface_call", &PrefInsurance::call,
                        {"transaction", "input", "out1", "out2", "out3", "code", "message"})
                .build();
        return ci;
    }
    const ClassInfo& classInfo() const override { return info(); }

    void init(int& code, QString& message)
    {
        record(QStringLiteral("init"));
        script("pref-init", code, message);
    }
    void call(const QString& transaction, const QString& input, QString& out1, QString& out2, QString& out3,
              QVariant& code, QString& message)
    {
        record(QStringLiteral("call ") + transaction);
        QFile f(path("pref-input"));
        if (f.open(QIODevice::WriteOnly))
            f.write(input.toUtf8());
        int c = 0;
        script("pref-call", c, message);
        code = c;
        out1 = out2 = out3 = QStringLiteral("ignored");
    }
};

const LibraryInfo& library()
{
    static const LibraryInfo lib{QStringLiteral("FnTestPref"), QStringLiteral("FnTestPref 1.0 Type Library"),
                                 QUuid::fromString(QLatin1StringView("{5D2B8E41-7C6A-4F93-8A1D-3B4C5E6F7A82}")),
                                 QStringLiteral("1.0"), {&PrefInsurance::info()}};
    return lib;
}
}  // namespace

FENNROW_AUTOMATION_LIBRARY(library)

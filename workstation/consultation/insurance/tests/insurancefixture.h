#pragma once
// A consultation screen with the insurance tab on a demo data folder of its own: the
// agent stand-in and its script folder in the workstation folder, "eapagent.ini", the
// machine settings of the installation, a logged-in doctor, the seams answered.
#include "workstation/consultation/insurance/insurancetab.h"

#include "platform/desktop/grid.h"
#include "platform/files/folders.h"
#include "platform/settings/machine.h"
#include "platform/text/gbk.h"
#include "workstation/consultation/frmcf.h"
#include "workstation/consultation/insurance/modjmyb.h"
#include "workstation/consultation/insurance/modzyb.h"
#include "workstation/core/globals.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/tests/corefixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace insurancetest {

using coretest::messageTexts;

inline QString workstation() { return Fennrow::programFolder(); }

// ASSERT_TRUE returns only from this helper, so after a failed open the caller runs on with the
// failure recorded. An existing file is replaced whole.
inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// A missing file reads as empty, so callers cannot tell "no file" from "nothing written".
inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void setMachine(const char* name, const QString& value)
{
    ASSERT_TRUE(platform::settings::writeMachineValue(QString::fromUtf16(ModJMYB::SettingsKey),
                                                      QString::fromLatin1(name), value));
}

class InsuranceTest : public coretest::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        QDir().mkpath(workstation());
        // What an earlier test of this process left for the stand-ins.
        QDir ws(workstation());
        for (const QString& f : ws.entryList({"agent-*", "pref-*", "eapagent.ini", "result.txt", "libSiInterface.so"},
                                             QDir::Files))
            ws.remove(f);
        qputenv("INSURANCE_STANDIN_DIR", workstation().toLocal8Bit());
        ModJMYB::Reset();
        modZYB::Reset();
        using namespace glbPublic;
        gUserName = QStringLiteral("王医生");
        gStaffNo = QStringLiteral("S017");
        gUserDeptCode = QStringLiteral("0101");
        gUserDeptName = QStringLiteral("内科");
        // The factories are installed for the building of this one screen and emptied right after
        // it; a test that builds another frmCF has to install them again.
        Consultation::InstallInsuranceTab();
        cf = std::make_unique<frmCF>();
        Consultation::tabFactories() = {};
        // The unique_ptr owns the form; deletion on close would free it twice.
        cf->setAttribute(Qt::WA_DeleteOnClose, false);
        tab = static_cast<Consultation::InsuranceTabImpl*>(cf->insuranceTab());
        tab->FormatInsuranceGrids();
        // Tests choose these entries by index: 0 is blank, 1 is code 11, 2 is code 14.
        cf->comYLLB->addItems({QString(), QStringLiteral("11|普通门诊"), QStringLiteral("14|异地门诊")});
        cf->comMBLB->addItems({QString(), QStringLiteral("01|高血压"), QStringLiteral("02|糖尿病")});
        cf->CobChargeType->addItems({QStringLiteral("居民医保"), QStringLiteral("市医保"), QStringLiteral("州医保"),
                                     QString()});
    }
    void TearDown() override
    {
        cf.reset();
        ModJMYB::Reset();
        modZYB::Reset();
        CoreTest::TearDown();
    }

    // The agent stand-in in the workstation folder.
    static void installAgent()
    {
        const QString target = workstation() + QStringLiteral("/libSiInterface.so");
        // QFile::copy does not overwrite, so the old library has to go first.
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(QStringLiteral(AGENT_STANDIN), target));
    }
    // The first line of a script file is the return code and the rest is the raw reply: code 0 and
    // "1^x|" give "0\n1^x|".
    static void script(const QString& name, int code, const QByteArray& reply)
    {
        writeBytes(workstation() + u'/' + name, QByteArray::number(code) + '\n' + reply);
    }
    static QList<QByteArray> agentRequests()
    {
        // Splitting empty data still yields one empty piece; dropping the last empty piece gives
        // an empty list for a missing file and ignores a final newline.
        QList<QByteArray> out = readBytes(workstation() + QStringLiteral("/agent-requests")).split('\n');
        if (!out.isEmpty() && out.back().isEmpty())
            out.removeLast();
        return out;
    }
    static void writeIni(const QByteArray& text) { writeBytes(workstation() + QStringLiteral("/eapagent.ini"), text); }

    QStringList texts() const { return messageTexts(session); }

    std::unique_ptr<frmCF> cf;
    Consultation::InsuranceTabImpl* tab = nullptr;
};

}  // namespace insurancetest

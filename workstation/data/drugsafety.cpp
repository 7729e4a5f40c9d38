/*
 * Answers whether a set of rights letters covers a drug, and keeps one optional native library
 * loaded for the whole process. The rights side reads the class through toxiProperty, whose empty
 * optional separates a failed look-up from a drug without a class. The kit side shares one static
 * Kit: IsDrugSafetyKitPresent fills it, InitDrugSafetyKit sends the first command,
 * CallDrugSafetyKit carries commands and CloseDrugSafetyKit empties it. While no kit is loaded,
 * the sending calls do nothing.
 */
#include "workstation/data/drugsafety.h"

#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/messages.h"
#include "platform/text/gbk.h"
#include "workstation/core/gateway.h"
#include "workstation/core/glbpublic.h"
#include "workstation/data/writer.h"

#include <QDir>
#include <QLibrary>
#include <algorithm>
#include <memory>
#include <optional>

namespace rt = platform::runtime;

namespace {

// The class, or nothing after a reported failure.
std::optional<QString> toxiProperty(const QString& drugCode, const QString& drugSpec)
{
    try {
        auto cn = fennrow_core::RequireConnection();
        auto rs = cn->execute(QStringLiteral("select * from phamstorenew.dbo.pham_basic_info where  pham_code='") +
                              glbPublic::EscapeQuotes(drugCode) + QStringLiteral("' and pham_spec='") +
                              glbPublic::EscapeQuotes(drugSpec) + u'\'');
        // Only the first row is read. No row or a Null class gives an empty QString, while an
        // exception gives nullopt; CheckDrugRight lets the first pass and stops at the second.
        QString result;
        if (rs->isOpen() && !rs->eof()) {
            const QVariant v = rs->value(u"toxi_property");
            result = v.isNull() ? QString() : rt::Trim(rt::CStr(v));
        }
        rs->close();
        return result;
    } catch (...) {
        outpdata::ReportFailure();
        return std::nullopt;
    }
}

void refuse(const QString& text)
{
    platform::seams::messageBox(nullptr, platform::seams::Icon::None, QString::fromUtf16(Fennrow::ProgramTitle), text,
                                platform::seams::Buttons::OK);
}

using KitEntry = int (*)(int, int, char*);

struct Kit {
    std::unique_ptr<QLibrary> library;
    KitEntry entry = nullptr;
    bool initialised = false;
};

Kit& kit()
{
    static Kit k;
    return k;
}

// The kit's library in the program folder, any letter case; empty when there is none.
QString kitPath()
{
    const QDir folder(Fennrow::programFolder());
    // The exact spelling wins; the scan below finds a file spelt otherwise, such as DTYWZXUI.DLL,
    // where file names are case-sensitive.
    const QStringList names = folder.entryList({QStringLiteral("dtywzxUI.dll")}, QDir::Files | QDir::CaseSensitive);
    if (!names.isEmpty())
        return folder.filePath(names.front());
    for (const QString& name : folder.entryList(QDir::Files))
        if (name.compare(u"dtywzxUI.dll", Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    return {};
}

}  // namespace

namespace Common {

QString GetDrugToxiProperty(const QString& drugCode, const QString& drugSpec)
{
    return toxiProperty(drugCode, drugSpec).value_or(QString());
}

bool CheckDrugRight(const QString& drugCode, const QString& drugName, const QString& drugSpec, const QString& rights)
{
    QString drugClass;
    return CheckDrugRight(drugCode, drugName, drugSpec, rights, drugClass);
}

bool CheckDrugRight(const QString& drugCode, const QString& drugName, const QString& drugSpec, const QString& rights,
                    QString& drugClass)
{
    const std::optional<QString> cls = toxiProperty(drugCode, drugSpec);
    // Set before the early return, so that a failed look-up hands back an empty class and not the
    // one left from the caller's previous line.
    drugClass = cls.value_or(QString());
    if (!cls)
        return false;
    if (*cls == u"麻醉药" && !rights.contains(u'M', Qt::CaseInsensitive)) {
        refuse(QStringLiteral("药品【") + drugName + QStringLiteral("】是麻醉药品,您没有开麻醉药品的权限。"));
        return false;
    }
    // "毒性药" or an empty class passes here; "精神药" passes with rights "mj" and goes on to the
    // refusal with "M".
    if (*cls != u"精神药" || rights.contains(u'J', Qt::CaseInsensitive))
        return true;
    refuse(QStringLiteral("药品【") + drugName + QStringLiteral("】是精神药品,您没有开精神药品的权限。"));
    return false;
}

}  // namespace Common

namespace glbPublic {

void IsDrugSafetyKitPresent()
{
    Kit& k = kit();
    if (k.entry)
        return;
    const QString path = kitPath();
    if (path.isEmpty())
        return;
    auto library = std::make_unique<QLibrary>(path);
    if (!library->load())
        return;
    auto entry = reinterpret_cast<KitEntry>(library->resolve("dtywzxUI"));
    // Destroying a QLibrary does not unload it, so the module is released by hand; k is still
    // untouched and the flag stays 0.
    if (!entry) {
        library->unload();
        return;
    }
    k.library = std::move(library);
    k.entry = entry;
    k.initialised = false;
}

int DrugSafetyKitFlag() { return kit().entry ? 1 : 0; }

int CallDrugSafetyKit(int command, int flag, const QString& text)
{
    Kit& k = kit();
    if (!k.entry)
        return 0;
    // The kit may write its answer into the buffer: at least 64 KiB, and the text with its
    // terminator, all zero past the text.
    QByteArray buffer = platform::text::encodeGbk(text);
    // A 3-byte text gets 65536 bytes, a 70000-byte text 70001.
    buffer.resize(std::max<qsizetype>(64 * 1024, buffer.size() + 1), '\0');
    return k.entry(command, flag, buffer.data());
}

void InitDrugSafetyKit()
{
    Kit& k = kit();
    if (!k.entry || k.initialised)
        return;
    // Set before the call, so that a nested call during command 3 does not send it again. The
    // kit's answer is not looked at.
    k.initialised = true;
    CallDrugSafetyKit(3, 0, QString());
}

void CloseDrugSafetyKit()
{
    Kit& k = kit();
    // Cleared before the unload because the address points into the library; from here on
    // CallDrugSafetyKit answers 0.
    k.entry = nullptr;
    k.initialised = false;
    if (k.library)
        k.library->unload();
    k.library.reset();
}

}  // namespace glbPublic

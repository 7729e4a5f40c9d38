/*
 * Reads the deployment's tables from the machine settings and turns an operator's own password
 * into the one used at the outside database. fromSettings fills an OperatorEntry; password
 * compares the user id with the exempt one and otherwise hands over to passEntry, which runs trans
 * once for each target table and joins the pieces behind the prefix.
 */
#include "feepost/operatorentry.h"

#include "platform/settings/machine.h"

namespace feepost {
namespace {
const QString kKey = QStringLiteral("Software\\DunmereProj");

// Works on a copy, adding 32 to A-Z; other characters, such as Ä, pass unchanged.
QString lowerLatin(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return out;
}

// On a failed read `into` keeps its value, which is how the exempt id's default survives.
void read(const QString& name, QString& into)
{
    using namespace platform::settings;
    QString v;
    if (readMachineValue(RootKey::LocalMachine, kKey, name, v) == machine_error::Success)
        into = v;
}
}  // namespace

QString trans(const QString& original, const QString& from, const QString& to)
{
    QString out;
    for (const QChar c : lowerLatin(original)) {
        // indexOf gives -1 for a missing character, so j is 0 then and a place counted from 1
        // otherwise. With from "abc" and to "xy", c has place 3, beyond the 2 of `to`, and adds
        // nothing.
        const qsizetype j = from.indexOf(c) + 1;
        if (j == 0) {
            if (!to.isEmpty())
                out += to.front();
        } else if (j <= to.size()) {
            out += to[j - 1];
        }
    }
    return out;
}

OperatorEntry OperatorEntry::fromSettings()
{
    OperatorEntry e;
    read(QStringLiteral("Prefix"), e.prefix);
    read(QStringLiteral("SourceAlphabet"), e.sourceAlphabet);
    for (int k = 0; k < 4; ++k)
        read(QStringLiteral("TargetTable%1").arg(k + 1), e.targetTable[k]);
    read(QStringLiteral("ExemptOperator"), e.exemptOperator);
    return e;
}

QString OperatorEntry::passEntry(const QString& original) const
{
    QString result = prefix;
    const QString lower = lowerLatin(original);
    // The cut to four comes after the mapping, so a character that maps to nothing makes room for
    // a later one.
    for (const QString& table : targetTable)
        result += trans(lower, sourceAlphabet, table).left(4);
    return result;
}

QString OperatorEntry::password(const QString& userId, const QString& original) const
{
    return userId == exemptOperator ? prefix + original : passEntry(original);
}

}  // namespace feepost

/*
 * Probes the writing methods of service classes with awkward argument values and checks what they
 * do to the database. probeServiceClass takes one picture of the tables, then puts each value into
 * each suitable argument of each writer through probeCall. Every probe runs in a transaction that
 * is rolled back, so that one picture serves as the baseline for all of them. writerClasses and
 * classOf let a test list the classes by name and find one again.
 */
#include "platform/testing/hostile.h"

#include "platform/automation/context.h"
#include "platform/automation/error.h"
#include "platform/runtime/currency.h"
#include "platform/testing/tablehash.h"

#include <QDateTime>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <cstdio>
#include <map>
#include <stdexcept>

namespace platform::testing {

using namespace platform::automation;

// Covers quotes and statement fragments, an embedded null character, a lone surrogate, 10000
// characters, characters outside the basic plane, line ends and the wildcards of LIKE.
QStringList hostileTexts()
{
    return {QStringLiteral("O'Neil''"),
            QStringLiteral("x' or '1'='1"),
            QStringLiteral("'; drop table users;--"),
            QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"),
            QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"),
            QString(10000, u'长'),
            QStringLiteral("😀🏥"),
            QStringLiteral("a\r\nb\r"),
            QStringLiteral("%_[x]\\")};
}

// Some of these are no numbers at all, "1e309" exceeds the range of a double, and others such as
// "-5" or "1e23" parse but may not fit the parameter. A method may refuse or accept each one.
QStringList badNumbers()
{
    return {QString(),
            QStringLiteral(" "),
            QStringLiteral("abc"),
            QStringLiteral("1,5"),
            QStringLiteral("1e309"),
            QStringLiteral("NaN"),
            QStringLiteral("-0"),
            QStringLiteral("-5"),
            QStringLiteral("1e23"),
            QStringLiteral("99999999999999999999999")};
}

// Matches messages a database engine gives when it cannot parse a statement. Seeing one means that
// the value changed the statement's text instead of being passed as data.
bool isBentStatementError(const QString& text)
{
    for (const char* bent : {"syntax error", "unrecognized token", "no such column", "no such table", "near \"",
                             "incomplete input", "no such function", "Incorrect syntax", "Unclosed quotation"})
        if (text.contains(QLatin1StringView(bent), Qt::CaseInsensitive))
            return true;
    return false;
}

namespace {

// Writers are recognised by the start of their name, in any case; a method that writes under
// another name is not probed.
bool isWriter(const Member& m)
{
    static const QRegularExpression re(QStringLiteral("^(add|update|delete|stopprice|changepassword)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return m.kind == MemberKind::Method && re.match(m.name).hasMatch();
}

// A sound value of a parameter: "1" fits every text column and reads as a number.
QVariant soundValue(Type t)
{
    switch (t) {
    case Type::Int16: return QVariant::fromValue<short>(1);
    case Type::Int32: return 1;
    case Type::Single: return 1.0f;
    case Type::Double: return 1.0;
    case Type::Currency: return QVariant::fromValue(runtime::Currency{10000});
    case Type::Date: return QDateTime(QDate(2026, 12, 27), QTime(9, 30));
    case Type::Bool: return true;
    default: return QStringLiteral("1");
    }
}

// Variant counts as text and as number, so such a parameter gets both lists: 9 + 10 = 19 calls.
bool takesText(Type t) { return t == Type::Text || t == Type::Variant; }
bool takesNumber(Type t)
{
    return t == Type::Int16 || t == Type::Int32 || t == Type::Single || t == Type::Double || t == Type::Currency ||
           t == Type::Variant;
}

// What a probe call came to.
enum class Outcome { Refused, Unchanged, Stored };

// Calls the method with sound values except at position at, so a refusal or a change can be traced
// to that one value.
Outcome probeCall(const ClassInfo& info, const Member& m, int at, const QString& value, bool number,
                  const TablePicture& before, const std::map<QString, QStringList>& rowsBefore,
                  const std::set<QString>& transformed)
{
    QVariantList args;
    for (const Param& p : m.params)
        args << soundValue(p.type);
    args[at] = value;
    // Names the argument in each failure message, with the value cut to 20 characters because one
    // of them has 10000.
    SCOPED_TRACE(QStringLiteral("%1.%2 %3 = \"%4%5\"")
                     .arg(info.progId, m.name, m.params[std::size_t(at)].name, value.left(20),
                          value.size() > 20 ? QStringLiteral("…") : QString())
                     .toStdString());
    // Opened before the object is made and kept until the return, so the tables can be compared
    // while the changes are still there.
    TransactionScope scope;  // left without complete: rolled back
    bool ok = true;
    try {
        ObjectPtr o = info.factory();
        o->call(m.name, args);
    } catch (const Error& e) {
        ok = false;
        EXPECT_FALSE(isBentStatementError(e.description())) << e.description().left(400).toStdString();
    } catch (const std::exception& e) {
        // Another exception type is a test failure by itself; the tables are not compared then.
        ADD_FAILURE() << "not an automation error: " << e.what();
        return Outcome::Refused;
    }
    const TablePicture after = pictureTables();
    const QStringList changed = changedTables(before, after);
    if (!ok) {
        // A refusal has to be complete: a method that writes one table and then raises is caught
        // here, before the rollback hides it.
        EXPECT_TRUE(changed.isEmpty()) << "a refused call wrote to " << changed.join(u',').toStdString();
        return Outcome::Refused;
    }
    if (changed.isEmpty())
        return Outcome::Unchanged;  // a condition that matched nothing
    // A number may be stored in another form than it was given, and the transformed set names, as
    // "Method.parameter", texts that are stored altered. For both the search for the exact text
    // would fail.
    if (number || transformed.count(m.name + u'.' + m.params[std::size_t(at)].name))
        return Outcome::Stored;
    bool found = false;
    // Only rows that are new since the baseline count, so a text that was already in the table
    // does not pass for the stored one.
    for (const QString& t : changed)
        for (const QString& row : addedRows(rowsBefore.at(t), tableRows(t)))
            found = found || row.contains(value);
    EXPECT_TRUE(found) << "rows changed without the text as given (an injected condition?): "
                       << changed.join(u',').toStdString();
    return Outcome::Stored;
}

}  // namespace

void probeServiceClass(const ClassInfo& info, const std::set<QString>& transformed)
{
    // Must be taken before the first probe, together with the rows of every table it lists, which
    // probeCall looks up by name.
    const TablePicture before = pictureTables();
    std::map<QString, QStringList> rowsBefore;
    for (const QString& t : before.hashes.keys())
        rowsBefore[t] = tableRows(t);
    int probed = 0;
    std::map<Outcome, int> outcomes;
    for (const Member& m : info.iface.members()) {
        if (!isWriter(m))
            continue;
        // Arguments are varied one at a time, never in combination.
        for (int i = 0; i < int(m.params.size()); ++i) {
            const Type t = m.params[std::size_t(i)].type;
            if (takesText(t))
                for (const QString& v : hostileTexts())
                    ++outcomes[probeCall(info, m, i, v, false, before, rowsBefore, transformed)];
            if (takesNumber(t))
                for (const QString& v : badNumbers())
                    ++outcomes[probeCall(info, m, i, v, true, before, rowsBefore, transformed)];
            ++probed;
        }
    }
    // every call was rolled back
    EXPECT_TRUE(changedTables(before, pictureTables()).isEmpty());
    ::testing::Test::RecordProperty("probed_arguments", probed);
    // a probe that reaches no row proves nothing: the sound values let some calls write
    EXPECT_GT(outcomes[Outcome::Stored], 0) << "no call of the class wrote a row";
    // Reading a missing outcome through the map's index gives 0, so all three counts can be
    // printed.
    std::printf("%s: %d arguments, %d calls stored, %d changed nothing, %d refused\n", qPrintable(info.progId), probed,
                outcomes[Outcome::Stored], outcomes[Outcome::Unchanged], outcomes[Outcome::Refused]);
}

std::vector<std::string> writerClasses(const LibraryInfo& library)
{
    std::vector<std::string> out;
    for (const ClassInfo* c : library.classes)
        for (const Member& m : c->iface.members())
            if (isWriter(m)) {
                out.push_back(c->progId.toStdString());
                // One writer is enough; going on would list the class once per writer.
                break;
            }
    return out;
}

// The reference is to the library's own class entry, not a copy. An unknown name throws, since
// there is nothing to refer to.
const ClassInfo& classOf(const LibraryInfo& library, const std::string& progId)
{
    for (const ClassInfo* c : library.classes)
        if (c->progId.toStdString() == progId)
            return *c;
    throw std::logic_error("no class " + progId);
}

}  // namespace platform::testing

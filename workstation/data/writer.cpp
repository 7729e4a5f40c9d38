/*
 * Gives the data layer a connection whose open recordset and transaction end with the object, and
 * turns typed numbers into SQL literals. A WriterConnection keeps one recordset at a time: each
 * run closes the one before, and the destructor rolls back whatever commit has not finished. The
 * number functions share one parser that returns a reason instead of raising; refuse then turns
 * that reason into the error the user reads.
 */
#include "workstation/data/writer.h"

#include "platform/automation/error.h"
#include "platform/runtime/conversions.h"
#include "workstation/core/database.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"

#include <QRegularExpression>

namespace outpdata {

WriterConnection::WriterConnection(Mode mode)
{
    // When no connection comes back the constructor raises, so a constructed object always has a
    // usable cn_ pointer and the other methods do not test it.
    cn_ = Maint::OpenAdoConnection();
    if (!cn_)
        Raise(1000, QStringLiteral("OpenAdoConnection()"), QStringLiteral("不能创建ado连接对象"));
    if (mode == Transaction) {
        cn_->beginTransaction();
        // Set only after the begin succeeded, so the flag never claims a transaction that was not
        // started.
        transaction_ = true;
    }
}

// Often runs while another error is on its way to the caller's catch block; an exception escaping
// from here would end the program, hence the catch-all.
WriterConnection::~WriterConnection()
{
    try {
        if (rs_ && rs_->isOpen())
            rs_->close();
        if (transaction_ && cn_->inTransaction())
            cn_->rollbackTransaction();
    } catch (...) {
        // a destructor does not raise: the connection is released either way
    }
    rs_.reset();
    cn_.reset();
}

// The returned recordset is also held in rs_, so the next run or commit closes it; read what is
// needed before then.
platform::data::RecordsetPtr WriterConnection::run(const QString& sql)
{
    if (rs_ && rs_->isOpen())
        rs_->close();
    rs_ = cn_->execute(sql);
    return rs_;
}

qint32 WriterConnection::runCounted(const QString& sql, const QString& countSql)
{
    run(sql);
    // Has to follow directly on the same connection, because @@RowCount speaks of the last
    // statement only. Whatever countSql is passed must name its column thisrow.
    const auto rs = run(countSql);
    return platform::runtime::CLng(rs->value(u"thisrow"));
}

void WriterConnection::commit()
{
    if (rs_ && rs_->isOpen())
        rs_->close();
    cn_->commitTransaction();
    // Reached only when the commit did not raise; otherwise the flag stays set and the destructor
    // still rolls back an open transaction.
    transaction_ = false;
}

void WriterConnection::begin()
{
    cn_->beginTransaction();
    transaction_ = true;
}

void ReportFailure() { glbPublic::ReportError(glbPublic::CaughtError()); }

void Raise(qint32 number, const QString& source, const QString& description)
{
    // The error type takes the description before the source, the reverse of this function's own
    // order.
    throw platform::automation::Error(number, description, source);
}

namespace {
enum class Refusal { None, NotANumber, Negative, Places };

// Compares with ASCII digits because QChar's own test also accepts digits of other scripts, which
// must not reach the SQL.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The literal of a typed number into `out`, or why it is refused: blanks around it trimmed,
// an optional sign, ASCII digits with at most one decimal point (one line break may end it).
Refusal decimalLiteral(const QString& text, Sign sign, int maxPlaces, QString& out)
{
    QStringView t(text);
    while (!t.isEmpty() && t.front() == u' ')
        t = t.sliced(1);
    while (!t.isEmpty() && t.back() == u' ')
        t.chop(1);
    // Blanks went first, so "5" followed by a line break passes, but a blank between the digit and
    // the break remains and is refused.
    if (t.endsWith(u'\n'))
        t.chop(1);
    qsizetype i = 0;
    const bool minus = i < t.size() && t[i] == u'-';
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    const qsizetype wholeFrom = i;
    while (i < t.size() && isDigit(t[i]))
        ++i;
    QStringView whole = t.sliced(wholeFrom, i - wholeFrom);
    QStringView fraction;
    if (i < t.size() && t[i] == u'.') {
        const qsizetype from = ++i;
        while (i < t.size() && isDigit(t[i]))
            ++i;
        fraction = t.sliced(from, i - from);
    }
    // Leftover characters refuse the text, and so does a lone sign or point; ".5" and "5." pass
    // and become "0.5" and "5".
    if (i != t.size() || (whole.isEmpty() && fraction.isEmpty()))
        return Refusal::NotANumber;
    // Stops at one digit so that "000" becomes "0" and not an empty number.
    while (whole.size() > 1 && whole.front() == u'0')
        whole = whole.sliced(1);
    // Done before the places are counted, so "1.500" has one place and passes a limit of 2.
    while (!fraction.isEmpty() && fraction.back() == u'0')
        fraction.chop(1);
    out.clear();
    out.reserve(whole.size() + fraction.size() + 2);
    if (whole.isEmpty())
        out += u'0';
    else
        out += whole;
    if (!fraction.isEmpty()) {
        out += u'.';
        out += fraction;
    }
    // Tested on the finished literal, so "-0.00" has already become "0" and is neither refused nor
    // given a minus.
    if (minus && out != u"0") {
        if (sign == Sign::NonNegative)
            return Refusal::Negative;
        out.prepend(u'-');
    }
    if (maxPlaces >= 0 && fraction.size() > maxPlaces)
        return Refusal::Places;
    return Refusal::None;
}

// Raise never returns, so the cases need no break and cannot run into each other.
[[noreturn]] void refuse(Refusal why, const QString& text, const QString& what, int maxPlaces)
{
    switch (why) {
    case Refusal::Negative:
        Raise(5, QString(), what + QStringLiteral(" 不能为负数：“") + text + QStringLiteral("”"));
    case Refusal::Places:
        Raise(5, QString(), what + QStringLiteral(" 最多%1位小数：“").arg(maxPlaces) + text + QStringLiteral("”"));
    default:
        Raise(13, QString(), what + QStringLiteral(" 不是数字：“") + text + QStringLiteral("”"));
    }
}
}  // namespace

QString DecimalLiteral(const QString& text, const QString& what, Sign sign, int maxPlaces)
{
    QString out;
    if (const Refusal why = decimalLiteral(text, sign, maxPlaces, out); why != Refusal::None)
        refuse(why, text, what, maxPlaces);
    return out;
}

QString DecimalLiteral(const QString& text, const std::function<QString()>& what, Sign sign, int maxPlaces)
{
    QString out;
    if (const Refusal why = decimalLiteral(text, sign, maxPlaces, out); why != Refusal::None)
        refuse(why, text, what(), maxPlaces);
    return out;
}

double DecimalValue(const QString& text, const QString& what, Sign sign)
{
    return DecimalLiteral(text, what, sign).toDouble();
}

double DecimalValue(const QString& text, const std::function<QString()>& what, Sign sign)
{
    return DecimalLiteral(text, what, sign).toDouble();
}

qint32 IntegerValue(const QString& text, const QString& what)
{
    static const QRegularExpression re(QStringLiteral(R"(^[+-]?\d+$)"));
    const QString t = platform::runtime::Trim(text);
    bool ok = re.match(t).hasMatch();
    // toInt sets ok again: 2147483648 fits the pattern but not 32 bits, and ends in the same error
    // as text that is no number.
    const qint32 v = ok ? t.toInt(&ok) : 0;
    if (!ok)
        Raise(13, QString(), what + QStringLiteral(" 不是整数：“") + text + QStringLiteral("”"));
    return v;
}

}  // namespace outpdata

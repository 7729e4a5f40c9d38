// Filter and sort: the text form of a filter, the conditions of the C++ API, the view of the
// rows they let through in their order.
#include "platform/data/recordset_p.h"

#include "platform/data/literals.h"
#include "platform/data/textcompare.h"

#include <algorithm>

namespace platform::data {
using namespace detail;

namespace {

// Orders two values: Null first, numbers by value, dates by time, text like the collation.
int compareValues(const QVariant& a, const QVariant& b)
{
    // Two Nulls compare equal, which lets a sort go on to its next key. Null comes before any
    // value, so a descending sort puts it last.
    const bool na = isNullValue(a), nb = isNullValue(b);
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    if (isNumber(a) && isNumber(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // One date is enough to compare by time: the other side is parsed from its text. If it does
    // not parse, the comparison goes on to the steps below.
    if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime) {
        const QDateTime x = a.typeId() == QMetaType::QDateTime ? a.toDateTime() : detail::parseDateTime(a.toString());
        const QDateTime y = b.typeId() == QMetaType::QDateTime ? b.toDateTime() : detail::parseDateTime(b.toString());
        if (x.isValid() && y.isValid())
            return x < y ? -1 : (x > y ? 1 : 0);
    }
    // A number against text compares by value if the text reads as a number: 9 is less than "10",
    // although as text it would come after.
    if (isNumber(a) || isNumber(b)) {
        bool ok1 = false, ok2 = false;
        const double x = a.toDouble(&ok1), y = b.toDouble(&ok2);
        if (ok1 && ok2)
            return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.typeId() == QMetaType::QByteArray && b.typeId() == QMetaType::QByteArray) {
        const int c = a.toByteArray().compare(b.toByteArray());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    return detail::compareText(a.toString(), b.toString());
}

// setFilter() stores these as int in filter_, and rebuildView() casts them back.
enum class TermOp { Eq, Ne, Lt, Gt, Le, Ge, Contains, Starts, Ends, Like };

struct Term {
    int field = -1;
    TermOp op = TermOp::Eq;
    QVariant value;
};

// The rule for a single cell. A Null value matches Null cells with Eq and the others with Ne, and
// nothing with the remaining operators. A Null cell matches no other value, not even with Ne:
// "name <> 'x'" leaves out rows whose name is Null.
bool matches(const QVariant& cell, TermOp op, const QVariant& value)
{
    const Term t{-1, op, value};
    const bool cellNull = isNullValue(cell);
    if (isNullValue(t.value)) {
        if (t.op == TermOp::Eq)
            return cellNull;
        if (t.op == TermOp::Ne)
            return !cellNull;
        return false;
    }
    if (cellNull)
        return false;
    switch (t.op) {
    case TermOp::Eq: return compareValues(cell, t.value) == 0;
    case TermOp::Ne: return compareValues(cell, t.value) != 0;
    case TermOp::Lt: return compareValues(cell, t.value) < 0;
    case TermOp::Gt: return compareValues(cell, t.value) > 0;
    case TermOp::Le: return compareValues(cell, t.value) <= 0;
    case TermOp::Ge: return compareValues(cell, t.value) >= 0;
    case TermOp::Contains: return cell.toString().contains(t.value.toString(), Qt::CaseInsensitive);
    case TermOp::Starts: return cell.toString().startsWith(t.value.toString(), Qt::CaseInsensitive);
    case TermOp::Ends: {
        // Spaces at the end are ignored, so that a padded "abc  " still ends with "c".
        QString c = cell.toString();
        while (c.endsWith(u' '))
            c.chop(1);
        return c.endsWith(t.value.toString(), Qt::CaseInsensitive);
    }
    // A pattern without wildcards has to equal the whole text, by the same comparison that Eq uses
    // for text.
    case TermOp::Like: return detail::compareText(cell.toString(), t.value.toString()) == 0;
    }
    return false;
}

// A condition made ready for a pass over the rows: its value's text and kind taken once.
struct ReadyTerm {
    int field = -1;
    TermOp op = TermOp::Eq;
    // Points to the value inside filter_ and does not own it, so filter_ must not change while
    // ready terms are in use.
    const QVariant* value = nullptr;
    QString text;          // the value as text, for the text operators and text against text
    bool textual = false;  // the value is a QString
    bool textOp = false;   // Contains, Starts, Ends or Like
    bool valueNull = false;
};

// Converts the value to text once here, instead of once per row in the pass.
ReadyTerm readyTerm(int field, TermOp op, const QVariant& value)
{
    ReadyTerm t{field, op, &value, value.toString(), value.typeId() == QMetaType::QString};
    t.textOp = op == TermOp::Contains || op == TermOp::Starts || op == TermOp::Ends || op == TermOp::Like;
    t.valueNull = isNullValue(value);
    return t;
}

// matches() for one ready condition, without allocating when cell and value are text. A pass
// tests thousands of cells: the cell's type is asked for once.
bool matchesReady(const QVariant& cell, const ReadyTerm& t)
{
    const QMetaType type = cell.metaType();
    const bool cellIsText = type.id() == QMetaType::QString;
    // The short way covers the text operators, and text compared with text, where compareValues()
    // would end in compareText() as well. Nulls, numbers and dates go to matches(). So a quoted
    // date is compared with a text cell as text, while a #date# is compared by time.
    if (!(t.textOp || (t.textual && cellIsText)) || t.valueNull || !type.isValid() || cell.isNull())
        return matches(cell, t.op, *t.value);
    // Declared outside the expression because the view below points into it when the cell is not
    // text.
    QString spare;
    const QStringView c = cellIsText ? QStringView(*static_cast<const QString*>(cell.constData()))
                                     : QStringView(spare = cell.toString());
    switch (t.op) {
    case TermOp::Eq: return detail::compareText(c, t.text) == 0;
    case TermOp::Ne: return detail::compareText(c, t.text) != 0;
    case TermOp::Lt: return detail::compareText(c, t.text) < 0;
    case TermOp::Gt: return detail::compareText(c, t.text) > 0;
    case TermOp::Le: return detail::compareText(c, t.text) <= 0;
    case TermOp::Ge: return detail::compareText(c, t.text) >= 0;
    case TermOp::Contains: return c.contains(t.text, Qt::CaseInsensitive);
    case TermOp::Starts: return c.startsWith(t.text, Qt::CaseInsensitive);
    case TermOp::Ends: {
        QStringView trimmed = c;
        while (trimmed.endsWith(u' '))
            trimmed.chop(1);
        return trimmed.endsWith(t.text, Qt::CaseInsensitive);
    }
    case TermOp::Like: return detail::compareText(c, t.text) == 0;
    }
    return false;
}

// ---- the text form of a filter -------------------------------------------------------------

class FilterParser {
public:
    // Both arguments are kept as references, so the parser must not outlive them.
    FilterParser(const QString& text, const Recordset& rs) : s_(text), rs_(rs) {}

    // The result is a list of groups: a row passes if all terms of at least one group match. "a=1
    // and b=2 or c=3" gives two groups, a with b, and c. Parentheses add no nesting, they may only
    // enclose terms joined by "and"; an "or" inside them raises.
    std::vector<std::vector<Term>> parse()
    {
        std::vector<std::vector<Term>> groups(1);
        for (;;) {
            skip();
            bool open = false;
            if (peek() == u'(') {  // a parenthesised group of ands
                ++i_;
                open = true;
            }
            groups.back().push_back(term());
            skip();
            // Without a parenthesis this loop is skipped and the outer loop handles "and" itself,
            // adding to the same group.
            while (open && keyword(u"and")) {
                groups.back().push_back(term());
                skip();
            }
            if (open) {
                if (peek() != u')')
                    bad();
                ++i_;
                skip();
            }
            if (atEnd())
                break;
            // The group stays open after a closing parenthesis too: "(a=1 and b=2) and c=3"
            // becomes one group of three terms.
            if (keyword(u"and"))
                continue;
            if (keyword(u"or")) {
                groups.emplace_back();
                continue;
            }
            bad();
        }
        return groups;
    }

private:
    [[noreturn]] void bad() const
    {
        fail(code::BadArgument,
             QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in conflict "
                            "with one another."));
    }
    bool atEnd() const { return i_ >= s_.size(); }
    // At the end this gives a null character, which equals none of the characters the parser asks
    // for, so callers need no bounds check.
    QChar peek() const { return atEnd() ? QChar() : s_[i_]; }
    void skip()
    {
        while (!atEnd() && s_[i_].isSpace())
            ++i_;
    }
    // Moves past the word only when it matches; otherwise just the spaces before it are skipped,
    // and another word can be tried at the same place.
    bool keyword(QStringView word)
    {
        skip();
        const qsizetype n = word.size();
        if (i_ + n > s_.size() || QStringView(s_).mid(i_, n).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        // The word must end here, so "order" is not taken for "or" followed by "der".
        if (i_ + n < s_.size() && (s_[i_ + n].isLetterOrNumber() || s_[i_ + n] == u'_'))
            return false;
        i_ += n;
        return true;
    }
    // Reads one condition: field name, operator, literal. The name is looked up at once, so an
    // unknown field raises the same error as bad syntax.
    Term term()
    {
        skip();
        QString name;
        // Brackets allow names with spaces or signs; a bare name ends at the first character that
        // is not a letter, digit, _ or @.
        if (peek() == u'[') {
            const qsizetype close = s_.indexOf(u']', i_);
            if (close < 0)
                bad();
            name = s_.mid(i_ + 1, close - i_ - 1);
            i_ = close + 1;
        } else {
            const qsizetype start = i_;
            while (!atEnd() && (s_[i_].isLetterOrNumber() || s_[i_] == u'_' || s_[i_] == u'@'))
                ++i_;
            name = s_.mid(start, i_ - start);
        }
        Term t;
        t.field = rs_.fieldIndex(name);
        if (t.field < 0)
            bad();
        skip();
        bool like = false;
        if (keyword(u"like")) {
            like = true;
        } else {
            // The two-character operators come first: with "<" ahead of "<=", the "=" would be
            // left over and read as part of the literal.
            static const std::pair<const char16_t*, TermOp> ops[] = {
                {u"<>", TermOp::Ne}, {u"<=", TermOp::Le}, {u">=", TermOp::Ge},
                {u"=", TermOp::Eq},  {u"<", TermOp::Lt},  {u">", TermOp::Gt}};
            bool found = false;
            for (const auto& [text, op] : ops) {
                const QStringView o(text);
                if (QStringView(s_).mid(i_).startsWith(o)) {
                    t.op = op;
                    i_ += o.size();
                    found = true;
                    break;
                }
            }
            if (!found)
                bad();
        }
        t.value = literal();
        // The wildcards at the two ends choose the operator and are cut off: '*abc*' is Contains,
        // '*abc' Ends, 'abc*' Starts and 'abc' Like. A lone '*' becomes Ends with nothing left to
        // find, which matches each cell that is not Null.
        if (like) {
            QString v = t.value.toString();
            const auto wild = [](QChar c) { return c == u'*' || c == u'%'; };
            const bool lead = !v.isEmpty() && wild(v.front());
            if (lead)
                v.remove(0, 1);
            const bool trail = !v.isEmpty() && wild(v.back());
            if (trail)
                v.chop(1);
            for (QChar c : v)
                if (wild(c))
                    bad();  // a wildcard inside the pattern is not supported
            t.op = lead && trail ? TermOp::Contains : lead ? TermOp::Ends : trail ? TermOp::Starts : TermOp::Like;
            t.value = v;
        }
        return t;
    }
    QVariant literal()
    {
        skip();
        const QChar c = peek();
        if (c == u'\'' || c == u'"' || c == u'#') {
            const QChar quote = c;
            ++i_;
            QString v;
            for (;;) {
                if (atEnd())
                    bad();
                if (s_[i_] == quote) {
                    // A doubled quote stands for one: 'it''s' reads as it's. This does not hold
                    // for dates between # signs.
                    if (quote != u'#' && i_ + 1 < s_.size() && s_[i_ + 1] == quote) {
                        v += quote;
                        i_ += 2;
                        continue;
                    }
                    ++i_;
                    break;
                }
                v += s_[i_++];
            }
            // Returned as a QDateTime and not as text, which makes compareValues() compare by
            // time.
            if (quote == u'#') {
                const QDateTime dt = detail::parseDateTime(v);
                if (!dt.isValid())
                    bad();
                return dt;
            }
            return v;
        }
        if (keyword(u"null"))
            return nullValue();
        const qsizetype start = i_;
        while (!atEnd() && (s_[i_].isDigit() || s_[i_] == u'.' || s_[i_] == u'-' || s_[i_] == u'+' ||
                            s_[i_] == u'e' || s_[i_] == u'E'))
            ++i_;
        bool ok = false;
        const double d = s_.mid(start, i_ - start).toDouble(&ok);
        if (!ok)
            bad();
        return d;
    }

    const QString& s_;
    const Recordset& rs_;
    qsizetype i_ = 0;
};

}  // namespace

// ---- filter and sort -----------------------------------------------------------------------

void Recordset::setFilter(const QString& text)
{
    // The text is parsed in full before filter_ is touched, so a malformed filter raises and
    // leaves the previous one in force. Blank text gives no groups and thereby removes the filter.
    requireOpen();
    leaveRow();
    std::vector<std::vector<Term>> groups;
    if (!text.trimmed().isEmpty())
        groups = FilterParser(text, *this).parse();
    filter_.clear();
    for (auto& g : groups) {
        std::vector<FilterTerm> conds;
        for (Term& t : g)
            conds.push_back(FilterTerm{t.field, int(t.op), std::move(t.value)});
        filter_.push_back(std::move(conds));
    }
    filterText_ = text;
    rebuildView();
}

// All conditions form one group, so a row has to meet every one of them. Values keep their own
// type here and do not pass through the parser; the text is built alongside for filterText_.
void Recordset::setFilter(const std::vector<Condition>& conditions)
{
    requireOpen();
    leaveRow();
    filter_.clear();
    QStringList parts;
    std::vector<FilterTerm> conds;
    for (const Condition& c : conditions) {
        const int i = fieldIndex(c.field);
        if (i < 0)
            fail(code::ItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding to the "
                                                    "requested name or ordinal."));
        const TermOp op = c.op == Condition::Op::Equal      ? TermOp::Eq
                          : c.op == Condition::Op::NotEqual ? TermOp::Ne
                                                            : TermOp::Contains;
        conds.push_back(FilterTerm{i, int(op), c.value});
        // Quotes are doubled as the text form needs them: O'Brien is written 'O''Brien'.
        const QString value = doubledQuotes(c.value.toString());
        parts << (c.op == Condition::Op::Contains
                      ? c.field + QStringLiteral(" like '*") + value + QStringLiteral("*'")
                      : c.field + (c.op == Condition::Op::Equal ? QStringLiteral(" = '") : QStringLiteral(" <> '")) +
                            value + u'\'');
    }
    // An empty list adds no group, so filter_ stays empty and rebuildView() can do without a list
    // of rows.
    if (!conds.empty())
        filter_.push_back(std::move(conds));
    filterText_ = parts.join(QStringLiteral(" and "));
    rebuildView();
}

void Recordset::FilterPut(const QVariant& f)
{
    // The number 0 removes the filter; other values are read as filter text.
    if (isNumber(f) && f.toInt() == 0)
        setFilter(QString());
    else
        setFilter(f.toString());
}

// Reads "name desc, [Order Date]" into keys, the first being the main one. The keys are collected
// aside, so an unknown name raises and leaves the old sort in place.
void Recordset::setSort(const QString& text)
{
    requireOpen();
    leaveRow();
    std::vector<std::pair<int, bool>> keys;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        QStringList words = part.trimmed().split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        bool desc = false;
        // With a single word there is no direction to read, so a field named "desc" can be sorted
        // by.
        if (words.size() > 1) {
            // The last word is taken as a direction on trial and put back if it is neither: "Order
            // Date" stays a name of two words.
            const QString dir = words.takeLast();
            if (dir.compare(u"desc", Qt::CaseInsensitive) == 0)
                desc = true;
            else if (dir.compare(u"asc", Qt::CaseInsensitive) != 0)
                words << dir;
        }
        QString name = words.join(u' ');
        if (name.startsWith(u'[') && name.endsWith(u']'))
            name = name.mid(1, name.size() - 2);
        const int i = fieldIndex(name);
        if (i < 0)
            fail(code::ItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding to the "
                                                    "requested name or ordinal."));
        keys.emplace_back(i, desc);
    }
    sort_ = std::move(keys);
    sortText_ = text;
    rebuildView();
}

// Lists in view_ the rows that pass the filter, in sort order, and makes the first one current.
// Positions in the view are then mapped to rows through that list; the cells themselves do not
// move.
void Recordset::rebuildView()
{
    // With neither filter nor sort, position and row number are the same, so no list is kept.
    // addNew() and cancelUpdate() then leave view_ alone.
    if (filter_.empty() && sort_.empty()) {
        identity_ = true;
        view_.clear();
        pos_ = 0;
        return;
    }
    std::vector<std::vector<ReadyTerm>> ready;
    ready.reserve(filter_.size());
    for (const auto& group : filter_) {
        std::vector<ReadyTerm> terms;
        terms.reserve(group.size());
        for (const FilterTerm& c : group) {
            terms.push_back(readyTerm(c.field, TermOp(c.op), c.value));
        }
        ready.push_back(std::move(terms));
    }
    // This comes after the ready terms are made and before the first cell is looked at, for the
    // columns of the filter and of the sort alike.
    for (const auto& group : filter_)
        for (const FilterTerm& c : group)
            holdBytes(c.field);
    for (const auto& [f, desc] : sort_)
        holdBytes(f);
    std::vector<qsizetype> view;
    view.reserve(std::size_t(rows_));
    QVariant spare;
    for (qsizetype r = 0; r < rows_; ++r) {
        // With a sort alone there are no groups, and all rows are kept.
        bool keep = ready.empty();
        // The first group whose terms all match settles the row, and within a group the first
        // mismatch ends it.
        for (const auto& group : ready) {
            bool all = true;
            for (const ReadyTerm& c : group) {
                if (!matchesReady(peek(cellAt(r, c.field), spare), c)) {
                    all = false;
                    break;
                }
            }
            if (all) {
                keep = true;
                break;
            }
        }
        if (keep)
            view.push_back(r);
    }
    if (!sort_.empty()) {
        // Rows equal in all keys keep their stored order, because the sort is stable.
        std::stable_sort(view.begin(), view.end(), [this](qsizetype a, qsizetype b) {
            // Two buffers, since both cells are in use in the same comparison and a shared one
            // could be overwritten by the second.
            QVariant spareA, spareB;
            for (const auto& [f, desc] : sort_) {
                const int c = compareValues(peek(cellAt(a, f), spareA), peek(cellAt(b, f), spareB));
                if (c != 0)
                    return desc ? c > 0 : c < 0;
            }
            return false;
        });
    }
    // The list is built aside and put in place last, so an exception on the way leaves the old
    // view and position. If no row passed, position 0 lies past the end and there is no current
    // row.
    view_ = std::move(view);
    identity_ = false;
    pos_ = 0;
}

}  // namespace platform::data

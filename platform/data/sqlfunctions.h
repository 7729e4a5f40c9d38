// The collations and functions the schema and the dialect rely on, registered on every
// handle of the embedded road and, from the same source, built as the loadable SQLite
// extension `fnsql` for the standard tools (sqlite3 shell, Python, browsers):
//     sqlite3 -cmd ".load <lib>/libfnsql" hiscomm.db
// (internal to the data layer).
//
// Collations: TSQL_CI (text: letter case and trailing blanks ignored), TSQL_DATE (a date-only
// text reads as midnight).
//
// T-SQL functions SQLite lacks: getdate(), len(x), isnumeric(x), left(x, n), right(x, n).
// like (x like p [escape e]) is SQLite's with SQL Server's character classes: "[abc]", "[a-f]"
// and "[^a]" match one character of the class (or not of it); a "[" without a closing "]",
// and "[]", are ordinary characters.
//
// Decimal arithmetic as SQL Server gives it. The schema declares numeric/decimal/money
// columns with REAL affinity (`numeric real(12,2)`, `money real`), so a whole value stays a
// decimal and `a / b` never truncates; int ÷ int still does. Real values are read by their
// shortest decimal form (0.1 is 0.1), and over that form:
//   - sum(x): exact (a million rows of 0.1 give 100000.0); all integers give an integer;
//   - avg(x): integers give the truncated integer average (avg of 1 and 2 is 1), decimals
//     the exact average truncated to max(decimals, 6) places (1, 2, 2 give 1.666666);
//   - round(x, n [, f]): half away from zero on the decimal form (round(2.675, 2) is 2.68,
//     round(-2.5, 0) is -3), n may be negative, f <> 0 truncates; integers stay integers;
//   - tsql_decimal(x, s): x rounded to s places; what the column rules store.
// sum and avg replace SQLite's own (also as window functions); round with one argument stays
// SQLite's. Values beyond 17 significant digits or 18 places fall back to double arithmetic.
//
// Declared lengths: tsql_fits(x, n, unicode) is 1 when the text x (trailing blanks not
// counted) fits n, counted in GBK bytes (a Chinese character is 2) or, when unicode is
// non-zero, in characters; Null fits. The column rules (datafolder.h) use it.
//
// fnrule_refuse(table, list, value, ...): a table's refusing column rules in one call (the
// list of the columns' lengths, ranges and digits is read once per statement); the first value
// that breaks its rule fails the statement as RAISE(ABORT) does (SQLITE_CONSTRAINT_TRIGGER,
// "... in table <table>, column <column>.").
// fnrule_whole(x): a real x without its fraction, as cast(x as integer) gives it; any other
// value as it is (the rule of a whole-number column).
//
// tsql_lookup(query, key, absent [, parameter ...]): a look-up in the rows of a query that only
// reads (two columns: key, value; the parameters bound to its '?'s): the value of the first row
// whose key equals key as TSQL_CI compares texts, absent when there is none, Null when that is
// not decided here: key is not a text or not well-formed UTF-8, or a key of the query is not
// (rows whose key is not a text are passed over). The query runs once per run of
// the calling statement, on its connection and in its transaction, when its first look-up comes
// (the query text must be a constant there); each look-up is then a hash probe instead of an
// index search, e.g. for a condition on another table that a million rows test.
#pragma once

struct sqlite3;

namespace platform::data::detail {

// The message of the column rules' refusal (SQL Server's text).
inline constexpr char kTruncatedMessage[] = "String or binary data would be truncated";
// The refusal of a number past its column's digits or range (SQL Server's text, followed by
// "numeric to data type numeric" or "expression to data type int").
inline constexpr char kOverflowMessage[] = "Arithmetic overflow error converting";

void registerSqlFunctions(sqlite3* db);

// value rounded to places half away from zero on its shortest decimal form (as round above).
double roundToPlaces(double value, int places);

}  // namespace platform::data::detail

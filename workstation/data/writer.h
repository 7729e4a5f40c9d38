#pragma once
// What every writer of the outpatient data layer shares: its own connection and transaction,
// the one failure path, and the SQL literals of typed values.
//
// A writer method opens a WriterConnection (Maint::OpenAdoConnection; none is error 1000,
// "OpenAdoConnection()", "不能创建ado连接对象"), runs its statements on it and commits. Any
// error on the way leaves the method through its catch block: the WriterConnection's
// destructor has then rolled the transaction back, closed the open recordset and released the
// connection, and the handler empties the number output, calls ReportFailure (which hands the
// error alone to glbPublic::ReportError) and returns the failure result.
#include "platform/data/connection.h"
#include "platform/data/recordset.h"

#include <QString>
#include <functional>
#include <memory>

namespace outpdata {

class WriterConnection {
public:
    enum Mode { Transaction, NoTransaction };
    explicit WriterConnection(Mode mode = Transaction);
    ~WriterConnection();  // rolls back what was not committed
    WriterConnection(const WriterConnection&) = delete;
    WriterConnection& operator=(const WriterConnection&) = delete;

    // Runs a statement; its recordset becomes the open one (the previous one is closed).
    platform::data::RecordsetPtr run(const QString& sql);
    // Runs a statement and then "Select ThisRow = @@RowCount" (or the given read of the count);
    // field thisrow as a 32-bit integer.
    qint32 runCounted(const QString& sql, const QString& countSql = QStringLiteral("Select ThisRow = @@RowCount"));
    void commit();
    // Begins the transaction of a connection opened NoTransaction (rolled back like the other).
    void begin();

    platform::data::Connection& connection() { return *cn_; }

private:
    std::shared_ptr<platform::data::Connection> cn_;
    platform::data::RecordsetPtr rs_;
    bool transaction_ = false;
};

// The error being handled, to glbPublic::ReportError with no text of its own. Call inside a
// catch block.
void ReportFailure();

// Whether a number may be below zero: counts and amounts (a quantity, a price, a cost, a
// repetition) may not.
enum class Sign { Any, NonNegative };

// A number typed as text, for SQL: blanks trimmed, an optional sign, digits with at most one
// decimal point and nothing else; written without leading zeros, trailing fraction zeros or a
// plus sign ("007.50" gives "7.5"). Anything else (empty, "abc", "1,5", "1e3") raises error
// 13 with a description that names `what` and the text. A NonNegative number below zero
// ("-0" is 0), and one with more places than maxPlaces (when given: what its column keeps, so
// nothing is rounded away unseen), raise error 5 the same way.
QString DecimalLiteral(const QString& text, const QString& what, Sign sign = Sign::Any, int maxPlaces = -1);
// The same, `what` made only for a refusal (a line's field name costs more than its number).
QString DecimalLiteral(const QString& text, const std::function<QString()>& what, Sign sign = Sign::Any,
                       int maxPlaces = -1);
// The same value as a double.
double DecimalValue(const QString& text, const QString& what, Sign sign = Sign::Any);
double DecimalValue(const QString& text, const std::function<QString()>& what, Sign sign = Sign::Any);
// A whole number typed as text (blanks trimmed, an optional sign, digits), in the 32-bit range.
qint32 IntegerValue(const QString& text, const QString& what);

// The error a writer raises for a refusal of its own (number, source, description).
[[noreturn]] void Raise(qint32 number, const QString& source, const QString& description);

}  // namespace outpdata

// The module fn_odbc: the ODBC road over Qt's ODBC driver, which brings the ODBC driver manager.
#include "platform/data/backend.h"
#include "platform/data/errors.h"
#include "platform/data/odbc_p.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>

namespace platform::data::detail {
namespace {

const QString kSource = QStringLiteral("ODBC");

// Qt's type alone decides. UInt goes to BigInt because a 32-bit unsigned value can exceed Integer,
// and a type not listed here, text among them, comes out as VarWChar.
FieldType typeOf(const QSqlField& f)
{
    switch (f.metaType().id()) {
    case QMetaType::Int: return FieldType::Integer;
    case QMetaType::Short: return FieldType::SmallInt;
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return FieldType::BigInt;
    case QMetaType::Double: return FieldType::Double;
    case QMetaType::Float: return FieldType::Single;
    case QMetaType::Bool: return FieldType::Boolean;
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime: return FieldType::DateTime;
    case QMetaType::QByteArray: return FieldType::LongVarBinary;
    default: return FieldType::VarWChar;
    }
}

// The one table a simple select reads ("select ... from t [alias] [where|order|group ...]").
QString singleTable(QStringView sql)
{
    // The name is captured only when nothing but an alias and a where, order or group clause
    // follows it, so "from a, b" does not match. The lookahead keeps a clause word from being
    // taken for the alias: "select n from t where n = 1" gives t without an alias.
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*select\s.*?\bfrom\s+([\w\[\]\."]+)\s*(?:(?:as\s+)?(?!where\b|order\b|group\b)\w+\s*)?)"
                       R"((?:(?:where|order|group)\b.*)?$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(sql.toString());
    if (!m.hasMatch())
        return {};
    const QString rest = sql.toString().toLower();
    // A join or union inside the where clause, say in a subquery, still fits the pattern, so such
    // texts are turned down here.
    if (rest.contains(QStringLiteral(" join ")) || rest.contains(QStringLiteral(" union ")))
        return {};
    return m.captured(1);
}

// Owns one Qt connection, held by name and not as a handle, because Qt wants no handle left when
// the connection is removed. Qt also ties the connection to the thread that made it.
class OdbcBackend final : public Backend {
public:
    OdbcBackend(const QString& dsn, const QString& user, const QString& password)
    {
        // addDatabase replaces a connection that already has the given name, so each backend takes
        // a fresh one: fn_odbc_1, then fn_odbc_2. The counter is atomic because backends may be
        // made in several threads.
        static std::atomic<int> counter{0};
        name_ = QStringLiteral("fn_odbc_%1").arg(++counter);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name_);
        db.setDatabaseName(dsn);
        if (!db.open(user, password)) {
            // The destructor does not run when a constructor throws, so the connection is removed
            // here. The error is copied first, and the handle is let go before removeDatabase,
            // which otherwise finds the connection still in use.
            const QSqlError e = db.lastError();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name_);
            name_.clear();
            const QString msg = e.databaseText().isEmpty() ? e.text() : e.databaseText();
            raise(code::ConnectionFailed, msg, kSource);
        }
    }
    // A transaction still open is rolled back before the close. The inner block ends the handle's
    // life ahead of removeDatabase.
    ~OdbcBackend() override
    {
        if (name_.isEmpty())
            return;
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            if (inTransaction_)
                db.rollback();
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }

    Road road() const override { return Road::Odbc; }
    QString source() const override { return kSource; }

    RecordsetPtr execute(QStringView text, qint64* rowsAffected) override
    {
        QSqlQuery q(db());
        // Must be set before exec. Qt then need not cache rows for moving back, and read() only
        // ever goes forward.
        q.setForwardOnly(true);
        const QString sql = odbcProcedureText(text, false);
        if (!q.exec(sql))
            fail(q.lastError());
        return read(q, sql, rowsAffected);
    }

    RecordsetPtr executeBound(QStringView sql, const QVariantList& params, qint64* rowsAffected) override
    {
        QSqlQuery q(db());
        q.setForwardOnly(true);
        const QString text = sql.toString();
        if (!q.prepare(text))
            fail(q.lastError());
        for (const QVariant& v : params) {
            // A null is bound as a null of text type, so that the driver gets a parameter with a
            // type even for an invalid QVariant.
            if (!v.isValid() || v.isNull())
                q.addBindValue(QVariant(QMetaType::fromType<QString>()));
            else
                q.addBindValue(v);
        }
        if (!q.exec())
            fail(q.lastError());
        return read(q, text, rowsAffected);
    }

    void begin() override
    {
        // Transactions do not nest: a second begin raises and leaves the first one open.
        if (inTransaction_)
            raise(code::StatementFailed, QStringLiteral("A transaction is already active."), kSource);
        QSqlDatabase d = db();
        if (!d.transaction())
            fail(d.lastError());
        inTransaction_ = true;
    }
    void commit() override
    {
        if (!inTransaction_)
            raise(code::TransactionState, QStringLiteral("No transaction is active."), kSource);
        QSqlDatabase d = db();
        // When the commit fails the flag stays set, so the caller can still roll back, and the
        // destructor does so otherwise.
        if (!d.commit())
            fail(d.lastError());
        inTransaction_ = false;
    }
    void rollback() override
    {
        if (!inTransaction_)
            raise(code::TransactionState, QStringLiteral("No transaction is active."), kSource);
        QSqlDatabase d = db();
        // Cleared before the driver is asked: even a failed rollback leaves no transaction on
        // record, and the destructor does not try again.
        inTransaction_ = false;
        if (!d.rollback())
            fail(d.lastError());
    }
    bool inTransaction() const override { return inTransaction_; }

    qint64 lastIdentity() override
    {
        // A failed query and a null identity both give 0 and raise nothing. The query does not
        // pass through read(), so lastRowCount() keeps its value.
        QSqlQuery q(db());
        if (q.exec(QStringLiteral("select @@identity")) && q.next())
            return q.value(0).toLongLong();
        return 0;
    }
    qint64 lastRowCount() const override { return rowCount_; }

    QString quotedTable(const QString& database, const QString& table) const override
    {
        return database.isEmpty() ? table : database + u'.' + table;
    }
    QStringList primaryKey(const QString&, const QString& table) override
    {
        QString plain = table;
        // The driver is asked for the bare table name: "[hiscomm].[App_Master]" loses its
        // brackets, and the part after the last dot, App_Master, is looked up. A table without a
        // key gives an empty list.
        plain.remove(u'[').remove(u']').remove(u'"');
        plain = plain.section(u'.', -1);
        const QSqlIndex index = db().primaryIndex(plain);
        QStringList key;
        for (int i = 0; i < index.count(); ++i)
            key << index.fieldName(i);
        return key;
    }

private:
    // The false keeps Qt from opening a closed connection by itself.
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

    [[noreturn]] void fail(const QSqlError& e) const
    {
        const QString msg = e.databaseText().isEmpty() ? e.text() : e.databaseText();
        const QString native = e.nativeErrorCode();
        // Constraint failures of SQL Server (2627, 2601, 547, 515) and of SQLite (19).
        static const QStringList constraint{QStringLiteral("2627"), QStringLiteral("2601"), QStringLiteral("547"),
                                            QStringLiteral("515"), QStringLiteral("19")};
        if (constraint.contains(native))
            raise(code::IntegrityViolation, msg, kSource);
        raise(code::StatementFailed, msg, kSource);
    }

    RecordsetPtr read(QSqlQuery& q, const QString& sql, qint64* rowsAffected)
    {
        if (!q.isSelect()) {
            // The driver reports -1 when it does not know the count. lastRowCount() keeps that -1,
            // while the caller's rowsAffected gets 0.
            rowCount_ = q.numRowsAffected();
            if (rowsAffected)
                *rowsAffected = qMax(0, q.numRowsAffected());
            return Recordset::closed();
        }
        const QSqlRecord rec = q.record();
        const QString table = singleTable(sql);
        std::vector<FieldInfo> fields(static_cast<std::size_t>(rec.count()));
        for (int i = 0; i < rec.count(); ++i) {
            const QSqlField f = rec.field(i);
            FieldInfo& info = fields[std::size_t(i)];
            info.name = f.name();
            info.type = typeOf(f);
            info.definedSize = f.length() > 0 ? f.length() : 0;
            // Without a single known table the fields name no origin.
            if (!table.isEmpty()) {
                info.table = table;
                info.column = f.name();
            }
        }
        auto rs = std::make_shared<Recordset>();
        rs->openWith(std::move(fields));
        const QVariant null = automation::null();
        const int n = rec.count();
        while (q.next()) {
            for (int i = 0; i < n; ++i) {
                QVariant v = q.value(i);
                // Qt's nulls carry the column's type; each is replaced by the one automation null.
                rs->appendValue(v.isNull() ? null : std::move(v));
            }
        }
        rs->finishRows();
        rowCount_ = rs->recordCount();
        if (rowsAffected)
            *rowsAffected = 0;
        return rs;
    }

    QString name_;
    bool inTransaction_ = false;
    qint64 rowCount_ = 0;
};

}  // namespace

}  // namespace platform::data::detail

// openOdbc finds this function by the text in OdbcEntry and casts it to NewOdbcBackend, so the
// name, the C linkage and the parameters must stay in step with odbc_p.h; the compiler checks none
// of this. An error raised by the constructor passes through to the caller.
extern "C" Q_DECL_EXPORT platform::data::detail::Backend* fennrowOdbcBackend(const QString& dataSource, const QString& user,
                                                                           const QString& password)
{
    return new platform::data::detail::OdbcBackend(dataSource, user, password);
}

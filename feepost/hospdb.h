#pragma once
// The outside inpatient database (schema hosp) as the fee-posting control talks to it.
//
// Production: an ODBC data source of the site's own Oracle driver (not shipped here), opened
// by its name with the operator's account; the statements go as written, their ":name"
// parameters sent as ODBC markers with the values bound by name. Tests: a data source whose
// driver is the embedded one, a data folder holding hosp.db (made from schema/hosp.sql),
// attached as schema hosp; the Oracle forms the statements use are turned into SQLite's:
// nvl -> ifnull, `insert into t(...) (select ...)` without the parentheses around the select
// (upper-case HOSP. names need nothing: SQLite ignores the case of names).
// On both roads an empty text is bound as Null, as Oracle stores it.
//
// A name that is not a configured data source does not open (never the workstation's default
// data folder).
#include "platform/data/connection.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace feepost {

using platform::data::NamedValues;

// On the embedded road: the Oracle forms of the statements in SQLite's words (literals kept).
QString sqliteForms(QStringView text);

class HospDatabase {
public:
    // Raises ConnectionFailed.
    void open(const QString& dataSource, const QString& user, const QString& password);
    void close();
    bool isOpen() const { return cn_.isOpen(); }
    bool embedded() const { return cn_.isOpen() && cn_.road() == platform::data::Road::Embedded; }

    // Runs the statement made of the lines (joined by line breaks) with its named values. A
    // text is turned into its engine form with "?" markers once per connection; a call naming
    // its values as the first call did binds them by position.
    platform::data::RecordsetPtr run(const QStringList& lines, const NamedValues& values = {},
                                     qint64* rowsAffected = nullptr);

    void beginTransaction() { cn_.beginTransaction(); }
    void commitTransaction() { cn_.commitTransaction(); }
    void rollbackTransaction() { cn_.rollbackTransaction(); }
    bool inTransaction() const { return cn_.isOpen() && cn_.inTransaction(); }

private:
    // A text in its engine form: the "?" markers' values by their index in the first call's
    // list, whose names are kept to tell a call that names them alike.
    struct Ready {
        QString sql;
        QStringList names;
        std::vector<int> valueOf;
    };
    const Ready* ready(const QString& text, const NamedValues& values);

    platform::data::Connection cn_;
    QHash<QString, Ready> ready_;
};

}  // namespace feepost

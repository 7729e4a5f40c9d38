/*
 * Opens an ODBC connection through the separately loaded module and puts procedure calls into the
 * form ODBC takes. The backend made by the module is handed on in a shared pointer, which deletes
 * it with its last user.
 */
#include "platform/data/backend.h"
#include "platform/data/errors.h"
#include "platform/data/odbc_p.h"
#include "platform/runtime/modules.h"

#include <QRegularExpression>

namespace platform::data::detail {

QString odbcProcedureText(QStringView text, bool asProcedure)
{
    static const QRegularExpression parenthesised(QStringLiteral(R"(^\s*[\w\[\]\.]+\s*\()"));
    static const QRegularExpression exec(QStringLiteral(R"(^\s*exec(ute)?\s)"),
                                         QRegularExpression::CaseInsensitiveOption);
    // The pattern is a cheap first test before the parse: "p(1)" becomes "{call p(1)}". With
    // asProcedure, "p 1" becomes "exec p 1"; other texts pass unchanged.
    if (parenthesised.match(text.toString()).hasMatch() && dialect::parseProcedureCall(text))
        return QStringLiteral("{call ") + text.trimmed().toString() + u'}';
    if (asProcedure && !exec.match(text.toString()).hasMatch())
        return QStringLiteral("exec ") + text.trimmed().toString();
    return text.toString();
}

std::shared_ptr<Backend> openOdbc(const QString& dataSource, const QString& user, const QString& password)
{
    QString error;
    const auto open = reinterpret_cast<NewOdbcBackend>(runtime::moduleEntry(OdbcModule, OdbcEntry, &error));
    if (!open)
        raise(code::ConnectionFailed, QStringLiteral("The ODBC road cannot be loaded: %1").arg(error),
              QStringLiteral("ODBC"));
    return std::shared_ptr<Backend>(open(dataSource, user, password));
}

}  // namespace platform::data::detail

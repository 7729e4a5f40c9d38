#include "dictservice/frame.h"

#include "platform/automation/context.h"
#include "platform/data/connection.h"
#include "platform/settings/appsettings.h"
#include "platform/settings/secrets.h"

#include <cstring>

namespace quillet {

using namespace platform;
using automation::Error;

namespace {
const QString kApp = QStringLiteral("Quillet");
const QString kSection = QStringLiteral("Connection");

QString failureText(Failure form, const QString& sql, const QString& message)
{
    const auto doubled = [&] { return QString(message).replace(u'\'', QStringLiteral("''")); };  // never throws
    switch (form) {
    case Failure::Statement: return sql;
    case Failure::StatementAndMessage: return sql + QStringLiteral(" Error:") + doubled();
    case Failure::StatementTabMessage: return sql + QStringLiteral("\tError:") + doubled();
    case Failure::Message: return message;
    case Failure::MessageOrUnknown: return message.isEmpty() ? QStringLiteral("Unknown Error") : message;
    case Failure::MessageThenStatement: return message + sql;
    }
    return message;
}
}  // namespace

// ---- settings and connection -----------------------------------------------------------------

ConnectionSettings ConnectionSettings::load()
{
    ConnectionSettings s;
    s.dataSource = settings::getSetting(kApp, kSection, QStringLiteral("DataSource"), QStringLiteral("MSSQL"));
    s.userName = settings::getSetting(kApp, kSection, QStringLiteral("UserName"), QString());
    s.password = settings::loadSecret(kApp, kSection, QStringLiteral("Password")).value_or(QString());
    bool ok = false;
    const int t = settings::getSetting(kApp, kSection, QStringLiteral("CommandTimeout"), QStringLiteral("30000")).toInt(&ok);
    s.commandTimeout = ok && t >= 0 ? t : 30000;
    return s;
}

void ConnectionSettings::save(const ConnectionSettings& s)
{
    settings::saveSetting(kApp, kSection, QStringLiteral("DataSource"), s.dataSource);
    settings::saveSetting(kApp, kSection, QStringLiteral("UserName"), s.userName);
    settings::storeSecret(kApp, kSection, QStringLiteral("Password"), s.password);
    settings::saveSetting(kApp, kSection, QStringLiteral("CommandTimeout"), QString::number(s.commandTimeout));
}

std::shared_ptr<data::Connection> GetConnection()
{
    const ConnectionSettings s = ConnectionSettings::load();
    auto conn = std::make_shared<data::Connection>();
    conn->open(s.dataSource, s.userName, s.password);
    conn->setCommandTimeout(s.commandTimeout);
    return conn;
}

QString optionalText(const QVariant& v)
{
    if (!v.isValid() || automation::isNull(v))
        return QString();
    return automation::coerce(v, automation::Type::Text).toString();
}

QString maskSecretLiterals(QString text, const QStringList& secrets)
{
    for (const QString& secret : secrets)
        if (!secret.isEmpty())
            text.replace(u'\'' + QString(secret).replace(u'\'', QStringLiteral("''")) + u'\'', QStringLiteral("'***'"));
    return text;
}

// ---- statement builders ----------------------------------------------------------------------

Conditions& Conditions::add(const QVariant& arg, const QString& first, const QString& later, const QString& close)
{
    if (!given(arg))
        return *this;
    if (!m_any)
        m_sql += m_where + first;
    else
        m_sql += later;
    m_sql += SqlText(optionalText(arg)) + close;
    m_any = true;
    return *this;
}

Conditions& Conditions::addText(const QString& first, const QString& later)
{
    m_sql += m_any ? later : m_where + first;
    m_any = true;
    return *this;
}

SetClauses& SetClauses::add(const QVariant& arg, const QString& first, const QString& later, const QString& close)
{
    if (!given(arg))
        return *this;
    m_text += (m_any ? later : first) + SqlText(optionalText(arg)) + close;
    m_any = true;
    return *this;
}

// ---- the method frame ------------------------------------------------------------------------

namespace {
thread_local QString t_lastStatement;
}
const QString& lastStatement() { return t_lastStatement; }

RecordsetPtr ServiceObject::run(const QString& sql, Failure form, Kind kind, qint64* rows, const QStringList& secrets)
{
    t_lastStatement = sql;
    automation::ObjectContext ctx(classInfo().transaction);
    std::shared_ptr<data::Connection> conn;
    RecordsetPtr rs;
    qint32 number = 0;
    QString message;
    try {
        conn = GetConnection();
        const bool procedure = kind == Kind::Procedure || kind == Kind::ProcedureConnected;
        rs = procedure ? conn->executeProcedure(sql) : conn->execute(sql, rows);
        switch (kind) {
        case Kind::Finder:
        case Kind::Procedure:
            rs->disconnect();
            conn->close();
            ctx.setComplete();
            return rs;
        case Kind::Connected:
        case Kind::ProcedureConnected:
            rs->keepAlive(conn);
            ctx.setComplete();
            return rs;
        case Kind::Writer:
            rs.reset();
            ctx.setComplete();
            conn->close();
            return nullptr;
        }
        return rs;
    } catch (const Error& e) {
        number = e.number();
        message = e.description();
    } catch (const std::exception& e) {
        number = automation::hr::Fail;
        message = QString::fromLocal8Bit(e.what());
    }
    if (rs)
        rs->close();
    if (conn)
        conn->close();
    ctx.setAbort();
    raise(automation::failureNumber(number), maskSecretLiterals(failureText(form, sql, message), secrets));
}

ObjectPtr ServiceObject::find(const QString& sql, Failure form, const QStringList& secrets)
{
    return run(sql, form, Kind::Finder, nullptr, secrets);
}
ObjectPtr ServiceObject::findConnected(const QString& sql, Failure form)
{
    return run(sql, form, Kind::Connected, nullptr);
}
ObjectPtr ServiceObject::findProcedure(const QString& call, Failure form, bool connected)
{
    return run(call, form, connected ? Kind::ProcedureConnected : Kind::Procedure, nullptr);
}
void ServiceObject::write(const QString& sql, Failure form, const QStringList& secrets)
{
    run(sql, form, Kind::Writer, nullptr, secrets);
}
qint64 ServiceObject::writeCounted(const QString& sql, Failure form, const QStringList& secrets)
{
    qint64 rows = 0;
    run(sql, form, Kind::Writer, &rows, secrets);
    return rows;
}

void ServiceObject::refuse(const QString& text)
{
    automation::ObjectContext ctx(classInfo().transaction);
    ctx.setAbort();
    raise(automation::hr::Exception, text);
}

// ---- class table -----------------------------------------------------------------------------

namespace {
using automation::TransactionAttribute;
const ClassId kClasses[] = {
#include "dictservice/classtable.inc"
};

// A registered class whose members come later.
class PendingClass : public automation::Object {
public:
    explicit PendingClass(const automation::ClassInfo* info) : m_info(info) {}
    const automation::ClassInfo& classInfo() const override { return *m_info; }

private:
    const automation::ClassInfo* m_info;
};
}  // namespace

const ClassId& classId(const char* name)
{
    for (const ClassId& c : kClasses)
        if (qstricmp(c.name, name) == 0)
            return c;
    qFatal("unknown Quillet class %s", name);
}

const automation::ClassInfo& plainClass(const char* name)
{
    static std::vector<std::unique_ptr<automation::ClassInfo>> made;
    for (const auto& ci : made)
        if (ci->className().compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0)
            return *ci;
    const ClassId& id = classId(name);
    auto ci = std::make_unique<automation::ClassInfo>();
    ci->progId = QStringLiteral("Quillet.") + QString::fromLatin1(id.name);
    ci->clsid = QUuid::fromString(QLatin1StringView(id.clsid));
    ci->iid = QUuid::fromString(QLatin1StringView(id.iid));
    ci->interfaceName = QStringLiteral("I") + ci->className();
    ci->transaction = id.transaction;
    const automation::ClassInfo* p = ci.get();
    ci->factory = [p] { return std::static_pointer_cast<automation::Object>(std::make_shared<PendingClass>(p)); };
    made.push_back(std::move(ci));
    return *made.back();
}

std::vector<const char*> classNames()
{
    std::vector<const char*> names;
    for (const ClassId& c : kClasses)
        names.push_back(c.name);
    return names;
}

}  // namespace quillet

/*
 * Keeps applications, their capabilities and the users' grants in three tables by composing SQL
 * text from the call's arguments. Statements that change rows go to write and queries go to find,
 * which gives back the object the caller receives; both are told to report failures as
 * Failure::Message. Each class's info() describes its methods once and names their parameters,
 * marking those that may be left out. For these, given() decides whether a condition is added to
 * the statement.
 */
#include "dictservice/dict_am_apps.h"

#include "dictservice/dict_am_util.h"

namespace quillet {

using dictam::q;
using platform::automation::optional;

// ---- Applications ------------------------------------------------------------------------------

const platform::automation::ClassInfo& Applications::info()
{
    // The parameter names are listed in the order of the C++ parameters, so a change to a
    // signature has to be repeated here.
    static const auto ci = builder<Applications>("Applications")
                               .method("Add", &Applications::Add, {"app", "desc"})
                               .method("Delete", &Applications::Delete, {"app"})
                               .method("Find", &Applications::Find, {optional("app")})
                               .build();
    return ci;
}

void Applications::Add(const QString& app, const QString& desc)
{
    write(QStringLiteral("insert into hiscomm.dbo.Applications(") +
              QStringLiteral("application,description) values('") + q(app) + QStringLiteral("','") + q(desc) +
              QStringLiteral("')"),
          Failure::Message);
}

// The statement names only the Applications table. Capabilities and grants are removed through the
// Delete methods of their own classes.
void Applications::Delete(const QString& app)
{
    write(QStringLiteral("delete hiscomm.dbo.Applications ") + QStringLiteral("where application = '") + q(app) +
              u'\'',
          Failure::Message);
}

// Without app the query has no where clause and returns all applications.
ObjectPtr Applications::Find(const QVariant& app)
{
    QString sql = QStringLiteral("select * from hiscomm.dbo.Applications");
    if (given(app))
        sql += QStringLiteral(" where application = '") + q(app) + u'\'';
    return find(sql, Failure::Message);
}

// ---- AppCapabilities ---------------------------------------------------------------------------

const platform::automation::ClassInfo& AppCapabilities::info()
{
    static const auto ci = builder<AppCapabilities>("AppCapabilities")
                               .method("Add", &AppCapabilities::Add, {"app", "cap", "capDesc"})
                               .method("Delete", &AppCapabilities::Delete, {"app", optional("cap")})
                               .method("Find", &AppCapabilities::Find, {"app", optional("cap")})
                               .build();
    return ci;
}

void AppCapabilities::Add(const QString& app, const QString& cap, const QString& capDesc)
{
    write(QStringLiteral("insert into hiscomm.dbo.App_Capability(") +
              QStringLiteral("application,Capability,capability_desc) values('") + q(app) + QStringLiteral("','") +
              q(cap) + QStringLiteral("','") + q(capDesc) + QStringLiteral("')"),
          Failure::Message);
}

// Leaving out cap widens the deletion to all capabilities of the application; giving it narrows
// the deletion to that one.
void AppCapabilities::Delete(const QString& app, const QVariant& cap)
{
    QString sql =
        QStringLiteral("delete hiscomm.dbo.App_Capability ") + QStringLiteral("where application = '") + q(app) + u'\'';
    // The text so far ends in a closing quote, so the added condition needs its leading space.
    if (given(cap))
        sql += QStringLiteral(" and capability = '") + q(cap) + u'\'';
    write(sql, Failure::Message);
}

// The application is required here, unlike in Applications::Find; only the capability can be left
// out.
ObjectPtr AppCapabilities::Find(const QString& app, const QVariant& cap)
{
    QString sql = QStringLiteral("select * from hiscomm.dbo.App_Capability") +
                  QStringLiteral(" where application = '") + q(app) + QStringLiteral("' ");
    if (given(cap))
        sql += QStringLiteral(" and capability = '") + q(cap) + u'\'';
    return find(sql, Failure::Message);
}

// ---- AppGrants ---------------------------------------------------------------------------------

const platform::automation::ClassInfo& AppGrants::info()
{
    // The order of parameters differs between methods: Add and Update take app before loginId,
    // while Delete and Find take loginId first because app is optional there.
    static const auto ci = builder<AppGrants>("AppGrants")
                               .method("Add", &AppGrants::Add, {"app", "loginId", "cap"})
                               .method("Delete", &AppGrants::Delete, {"loginId", optional("app")})
                               .method("Find", &AppGrants::Find, {"loginId", optional("app")})
                               .method("Update", &AppGrants::Update, {"app", "loginId", "cap"})
                               .build();
    return ci;
}

void AppGrants::Add(const QString& app, const QString& loginId, const QString& cap)
{
    write(QStringLiteral("insert into hiscomm.dbo.App_Grants(") +
              QStringLiteral("application,db_user,capability) values('") + q(app) + QStringLiteral("','") +
              q(loginId) + QStringLiteral("','") + q(cap) + QStringLiteral("')"),
          Failure::Message);
}

// Without app this removes the user's grants in all applications, not just in one.
void AppGrants::Delete(const QString& loginId, const QVariant& app)
{
    QString sql = QStringLiteral("delete hiscomm.dbo.App_Grants ") + QStringLiteral("where db_user = '") + q(loginId) +
                  u'\'';
    if (given(app))
        sql += QStringLiteral(" and application = '") + q(app) + u'\'';
    write(sql, Failure::Message);
}

// Returns the user's grants, for one application when app is given and otherwise for all of them.
ObjectPtr AppGrants::Find(const QString& loginId, const QVariant& app)
{
    QString sql = QStringLiteral("select * from hiscomm.dbo.App_Grants ") + QStringLiteral(" where db_user = '") +
                  q(loginId) + u'\'';
    if (given(app))
        sql += QStringLiteral(" and application = '") + q(app) + u'\'';
    return find(sql, Failure::Message);
}

// The application and the user select the rows, and only the capability changes. If the pair has
// several rows, they all receive the same capability; if it has none, nothing is added, so a new
// grant has to go through Add.
void AppGrants::Update(const QString& app, const QString& loginId, const QString& cap)
{
    write(QStringLiteral("update hiscomm.dbo.App_Grants set ") + QStringLiteral("capability = '") + q(cap) +
              QStringLiteral("' where application = '") + q(app) + QStringLiteral("' and db_user = '") + q(loginId) +
              u'\'',
          Failure::Message);
}

}  // namespace quillet

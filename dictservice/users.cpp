/*
 * Builds and runs the SQL for two automation classes, one over the users table and one over
 * staff_dict. Each class registers its methods by name in info(); a call then joins its arguments
 * into one statement, passing texts through q() or SetClauses, and hands it to find, write or
 * writeCounted. The Failure value given along picks what an error's description holds, and the
 * passwords listed after it are masked there. Optional arguments arrive as variants and add their
 * condition or set clause only when given.
 */
#include "dictservice/users.h"

namespace quillet {

namespace {
// Makes a text fit to stand between apostrophes by doubling those inside it: o'n becomes o''n. The
// surrounding apostrophes are the caller's to write. New statements must pass their text arguments
// through here too.
QString q(const QString& v) { return SqlText(v); }
}  // namespace

// ---- Users -----------------------------------------------------------------------------------

const platform::automation::ClassInfo& Users::info()
{
    using platform::automation::optional;
    // Built once, on the first call, and shared from then on. The names stand in the order of the
    // C++ parameters, and those marked optional are the ones declared as const QVariant&; changing
    // a method's signature means changing its list here as well.
    static const auto ci =
        builder<Users>("Users")
            .method("Add", &Users::Add, {"loginId", "userName", "passWord", "userDept", "cashNo", "createDate"})
            .method("Update", &Users::Update,
                    {"loginId", optional("deptCode"), optional("userName"), optional("passWord"), optional("cashNo")})
            .method("FindByDept", &Users::FindByDept, {optional("deptCode")})
            .method("FindByLoginId", &Users::FindByLoginId, {"loginId"})
            .method("Delete", &Users::Delete, {"loginId"})
            .method("Login", &Users::Login, {"loginId", "passWord", optional("appTitle")})
            .method("ChangePassword", &Users::ChangePassword, {"loginId", "oldPassword", "newPassword"})
            .method("FindByCasherNO", &Users::FindByCasherNO, {"CasherNo"})
            .method("FindAllCasher", &Users::FindAllCasher)
            .build();
    return ci;
}

// Adds one user; all six values are required. The values follow the order of the column list, so a
// new column has to be put at the same place in both.
void Users::Add(const QString& loginId, const QString& userName, const QString& passWord, const QString& userDept,
                const QString& cashNo, const QDateTime& createDate)
{
    // The password is passed a second time, as a secret, because a provider's message may repeat
    // the statement; its literal then reads '***' in the failure text.
    write(QStringLiteral("insert into hiscomm.dbo.users(") +
              QStringLiteral("login_id,user_name,password,user_dept,casher_no,create_date) values('") + q(loginId) +
              QStringLiteral("','") + q(userName) + QStringLiteral("','") + q(passWord) + QStringLiteral("','") +
              q(userDept) + QStringLiteral("','") + q(cashNo) + QStringLiteral("','") + SqlDate(createDate) +
              QStringLiteral("')"),
          Failure::MessageOrUnknown, {passWord});
}

// Changes only the columns whose arguments are given, in the row of loginId; the login itself
// cannot be changed here. A login that does not exist is not reported, as the method returns
// nothing.
void Users::Update(const QString& loginId, const QVariant& deptCode, const QVariant& userName,
                   const QVariant& passWord, const QVariant& cashNo)
{
    SetClauses set;
    // Each add takes two openings for its clause: the first for when nothing has been added yet,
    // the second, with a comma, for when something has. Password alone gives "password= 'x'";
    // after a name it gives ",password = 'x'". A department can only come first, so both of its
    // openings are the same. Moving it down the chain would need a comma in the second.
    set.add(deptCode, QStringLiteral("user_dept = '"), QStringLiteral("user_dept = '"))
        .add(userName, QStringLiteral("user_Name= '"), QStringLiteral(",user_Name = '"))
        .add(passWord, QStringLiteral("password= '"), QStringLiteral(",password = '"))
        .add(cashNo, QStringLiteral("casher_No = '"), QStringLiteral(",casher_No = '"));
    // Without this return the statement would have nothing between "set" and "where" and would
    // fail.
    if (set.empty())
        return;
    // When no password is given the secret is an empty text, which masks nothing.
    write(QStringLiteral("update hiscomm.dbo.users set ") + set.text() + QStringLiteral(" where login_id = '") +
              q(loginId) + u'\'',
          Failure::MessageOrUnknown, {given(passWord) ? optionalText(passWord) : QString()});
}

// Takes the code as a prefix: 01 finds the users of 0101 and 0102 alike. Without a code it returns
// all users.
ObjectPtr Users::FindByDept(const QVariant& deptCode)
{
    QString sql = QStringLiteral("select * from hiscomm.dbo.users");
    if (given(deptCode))
        sql += QStringLiteral(" where user_dept like '") + q(optionalText(deptCode)) + QStringLiteral("%'");
    return find(sql, Failure::MessageOrUnknown);
}

ObjectPtr Users::FindByLoginId(const QString& loginId)
{
    return find(QStringLiteral("select * from hiscomm.dbo.users") + QStringLiteral(" where login_id = '") + q(loginId) +
                    u'\'',
                Failure::MessageOrUnknown);
}

// Removes the row with exactly this login. No count is read back, so a login that does not exist
// passes silently.
void Users::Delete(const QString& loginId)
{
    write(QStringLiteral("delete hiscomm.dbo.users") + QStringLiteral(" where login_id = '") + q(loginId) + u'\'',
          Failure::MessageOrUnknown);
}

// Checks login and password in the where clause and returns the matching rows, none when either is
// wrong. The inner joins give one row per grant in app_grants, so a user with several grants gets
// several rows unless appTitle narrows them. A user without a grant, or whose department is not in
// dept_dict, gets no row even with the right password.
ObjectPtr Users::Login(const QString& loginId, const QString& passWord, const QVariant& appTitle)
{
    // In SQL Server, (nolock) reads without waiting for writers' locks, so a change not yet
    // committed may be seen.
    QString sql = QStringLiteral("select a.user_name,a.login_id,a.password,") +
                  QStringLiteral("a.user_dept,a.casher_no,b.dept_name,c.capability,c.application ") +
                  QStringLiteral("from hiscomm.dbo.users a(nolock),hiscomm.dbo.dept_dict b(nolock),") +
                  QStringLiteral("hiscomm.dbo.app_grants c(nolock)") + QStringLiteral(" where a.login_id = '") +
                  q(loginId) + QStringLiteral("' and a.password = '") + q(passWord) +
                  QStringLiteral("' and a.user_dept = b.dept_code") + QStringLiteral(" and a.login_id = c.db_user ");
    // Limits the grants to one application.
    if (given(appTitle))
        sql += QStringLiteral("\tand c.application ='") + q(optionalText(appTitle)) + u'\'';
    return find(sql, Failure::MessageOrUnknown, {passWord});
}

// Tests the old password and sets the new one in a single statement, so no other change can slip
// in between a check and the update. With a wrong old password the where clause matches nothing,
// the count is 0 and the answer is false.
QVariant Users::ChangePassword(const QString& loginId, const QString& oldPassword, const QString& newPassword)
{
    // Both passwords stand in the statement, so both are listed for masking.
    const qint64 changed =
        writeCounted(QStringLiteral("update hiscomm.dbo.users set ") + QStringLiteral("password = '") + q(newPassword) +
                         u'\'' + QStringLiteral(" where login_id = '") + q(loginId) +
                         QStringLiteral("' and password = '") + q(oldPassword) + u'\'',
                     Failure::MessageOrUnknown, {newPassword, oldPassword});
    // A boolean flag; only a changed row is a changed password (a wrong old password changes
    // nothing).
    return QVariant(changed > 0);
}

ObjectPtr Users::FindByCasherNO(const QString& CasherNo)
{
    return find(QStringLiteral("select * from hiscomm.dbo.users") + QStringLiteral(" where casher_no = '") +
                    q(CasherNo) + u'\'',
                Failure::MessageOrUnknown);
}

// The comparison drops users with an empty cashier number and also those where it is NULL, since
// NULL <> '' is not true in SQL.
ObjectPtr Users::FindAllCasher()
{
    return find(QStringLiteral("select * from hiscomm.dbo.users ") + QStringLiteral("where casher_no <> ''"),
                Failure::MessageOrUnknown);
}

// ---- Staffs ----------------------------------------------------------------------------------

const platform::automation::ClassInfo& Staffs::info()
{
    using platform::automation::optional;
    // Follows the same rules as the table of Users. FindDoctor and FindNurse have no required
    // argument, so both can be called with none.
    static const auto ci =
        builder<Staffs>("Staffs")
            .method("Add", &Staffs::Add, {"deptCode", "empNo", "name", "inputCode", "job", "title", "loginId"})
            .method("Update", &Staffs::Update,
                    {"deptCode", "empNo", optional("name"), optional("inputCode"), optional("job"), optional("title"),
                     optional("loginId")})
            .method("FindByInputcode", &Staffs::FindByInputcode, {"inputCode", optional("deptCode")})
            .method("FindByCode", &Staffs::FindByCode, {"deptCode", optional("empNo")})
            .method("Delete", &Staffs::Delete, {"deptCode", optional("empNo")})
            .method("FindOutpDoctorByInputcode", &Staffs::FindOutpDoctorByInputcode, {"inputCode"})
            .method("FindDoctor", &Staffs::FindDoctor, {optional("strDeptCode"), optional("strInputCode")})
            .method("FindNurse", &Staffs::FindNurse, {optional("strDeptCode"), optional("strInputCode")})
            .build();
    return ci;
}

// Adds one staff row; all seven values are required, in the order of the column list. No secret is
// listed, as there is no password among them.
void Staffs::Add(const QString& deptCode, const QString& empNo, const QString& name, const QString& inputCode,
                 const QString& job, const QString& title, const QString& loginId)
{
    write(QStringLiteral("insert into hiscomm.dbo.staff_dict(") +
              QStringLiteral("dept_code,emp_no,name,input_code,job,title,login_id) values('") + q(deptCode) +
              QStringLiteral("','") + q(empNo) + QStringLiteral("','") + q(name) + QStringLiteral("','") +
              q(inputCode) + QStringLiteral("','") + q(job) + QStringLiteral("','") + q(title) +
              QStringLiteral("','") + q(loginId) + QStringLiteral("')"),
          Failure::MessageOrUnknown);
}

// Finds its row by department and employee number together, and neither can be changed here.
// Omitted arguments leave their columns as they are.
void Staffs::Update(const QString& deptCode, const QString& empNo, const QVariant& name, const QVariant& inputCode,
                    const QVariant& job, const QVariant& title, const QVariant& loginId)
{
    SetClauses set;
    // The first clause goes without a comma, the later ones with it: name and title give "name =
    // 'n',title = 't'".
    set.add(name, QStringLiteral("name = '"), QStringLiteral("name = '"))
        .add(inputCode, QStringLiteral("input_Code = '"), QStringLiteral(",input_Code = '"))
        .add(job, QStringLiteral("job = '"), QStringLiteral(",job = '"))
        .add(title, QStringLiteral("title = '"), QStringLiteral(",title = '"))
        .add(loginId, QStringLiteral("login_Id = '"), QStringLiteral(",login_Id = '"));
    // With only the two keys given there is nothing to set, so no statement is run.
    if (set.empty())
        return;
    // Unlike the other methods here, a failure is described by the statement itself and not by the
    // provider's message; callers see the full update text, values included.
    write(QStringLiteral("update hiscomm.dbo.staff_dict set ") + set.text() + QStringLiteral(" where dept_code = '") +
              q(deptCode) + QStringLiteral("' and emp_no = '") + q(empNo) + u'\'',
          Failure::Statement);
}

// Matches the start of the input code, so z finds zs, and can be narrowed to one exact department.
ObjectPtr Staffs::FindByInputcode(const QString& inputCode, const QVariant& deptCode)
{
    QString sql = QStringLiteral("select * from hiscomm.dbo.staff_dict") + QStringLiteral(" where input_code like '") +
                  q(inputCode) + QStringLiteral("%'");
    if (given(deptCode))
        sql += QStringLiteral(" and dept_code = '") + q(optionalText(deptCode)) + u'\'';
    // The order clause is joined on last because SQL wants it after every condition, including the
    // optional one.
    return find(sql + QStringLiteral(" order by name"), Failure::MessageOrUnknown);
}

// Returns one employee, or the whole department when empNo is omitted. The department code must
// match exactly here; it is no prefix.
ObjectPtr Staffs::FindByCode(const QString& deptCode, const QVariant& empNo)
{
    QString sql = QStringLiteral("select * from hiscomm.dbo.staff_dict") + QStringLiteral(" where dept_code = '") +
                  q(deptCode) + u'\'';
    if (given(empNo))
        sql += QStringLiteral(" and emp_no = '") + q(optionalText(empNo)) + u'\'';
    return find(sql, Failure::MessageOrUnknown);
}

// Without empNo this deletes every staff row of the department, so a caller who means one person
// must pass the number.
void Staffs::Delete(const QString& deptCode, const QVariant& empNo)
{
    QString sql =
        QStringLiteral("delete hiscomm.dbo.staff_dict") + QStringLiteral(" where dept_code = '") + q(deptCode) + u'\'';
    if (given(empNo))
        sql += QStringLiteral(" and emp_no = '") + q(optionalText(empNo)) + u'\'';
    write(sql, Failure::MessageOrUnknown);
}

// Takes doctors (医生) and technicians (医技) whose input code starts with the given text. The inner
// join leaves out staff whose department is not in dept_dict. The job column stands without a
// table alias, which works only while one of the two tables alone has a column of that name.
ObjectPtr Staffs::FindOutpDoctorByInputcode(const QString& inputCode)
{
    return find(QStringLiteral("select a.name,a.job,a.dept_code,a.emp_no,") +
                    QStringLiteral("b.dept_name,a.input_code,a.Title from hiscomm.dbo.staff_dict a,") +
                    QStringLiteral("hiscomm.dbo.dept_dict b ") + QStringLiteral(" where a.dept_code = b.dept_code and ") +
                    QStringLiteral("a.input_code like '") + q(inputCode) +
                    QStringLiteral("%' and job in ('医生','医技') order by a.name"),
                Failure::MessageOrUnknown);
}

// Lists doctors only, without the technicians of the finder above, and with no arguments lists all
// of them. The two conditions are independent, so either may be given without the other.
ObjectPtr Staffs::FindDoctor(const QVariant& strDeptCode, const QVariant& strInputCode)
{
    QString sql = QStringLiteral("select a.emp_no,a.name,a.job,a.dept_code,") +
                  QStringLiteral("b.dept_name,a.input_code from hiscomm.dbo.staff_dict a,") +
                  QStringLiteral("hiscomm.dbo.dept_dict b where a.dept_code = b.dept_code and job = '医生'");
    if (given(strDeptCode))
        sql += QStringLiteral(" and b.dept_code ='") + q(optionalText(strDeptCode)) + u'\'';
    // The leading % matches the text anywhere in the input code: s finds zs as well as sz.
    if (given(strInputCode))
        sql += QStringLiteral("    and a.input_code like '%") + q(optionalText(strInputCode)) + QStringLiteral("%'");
    return find(sql + QStringLiteral(" order by a.dept_code,a.name"), Failure::MessageOrUnknown);
}

// Works as FindDoctor does, for the job 护士. Its columns lack emp_no, so name comes first here and
// positions differ by one between the two results.
ObjectPtr Staffs::FindNurse(const QVariant& strDeptCode, const QVariant& strInputCode)
{
    QString sql = QStringLiteral("select a.name,a.job,a.dept_code,") +
                  QStringLiteral("b.dept_name,a.input_code from hiscomm.dbo.staff_dict a,") +
                  QStringLiteral("hiscomm.dbo.dept_dict b where a.dept_code = b.dept_code and job = '护士'");
    if (given(strDeptCode))
        sql += QStringLiteral(" and b.dept_code ='") + q(optionalText(strDeptCode)) + u'\'';
    if (given(strInputCode))
        sql += QStringLiteral(" and a.input_code like '%") + q(optionalText(strInputCode)) + QStringLiteral("%'");
    return find(sql + QStringLiteral(" order by a.dept_code,a.name"), Failure::MessageOrUnknown);
}

}  // namespace quillet

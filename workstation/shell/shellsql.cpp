/*
 * Builds the SQL texts of the workstation's windows and either returns them or runs them.
 * Functions that take a connection execute on it at once, while prescriptionTypes uses a new
 * gateway. Values become part of the text, so each goes through EscapeQuotes, with the surrounding
 * quotes written by hand, or through textLiteral.
 */
#include "workstation/shell/shellsql.h"

#include "platform/data/connection.h"
#include "platform/data/literals.h"
#include "platform/runtime/conversions.h"
#include "workstation/core/gateway.h"
#include "workstation/core/glbpublic.h"

namespace ShellSql {

namespace rt = platform::runtime;
using glbPublic::EscapeQuotes;
using platform::data::textLiteral;

namespace {

// Begins with a blank so it can follow a table name or a set list directly. The staff statements
// append it last or add further conditions with "and".
QString staffWhere(const QString& deptCode, const QString& staffName)
{
    return QStringLiteral(" where name = '") + EscapeQuotes(staffName) + QStringLiteral("' and dept_code = '") +
           EscapeQuotes(deptCode) + u'\'';
}

}  // namespace

QString examClassesText()
{
    return QStringLiteral("select * from hiscomm.dbo.SQD_Class ");
}

QString specimensText()
{
    return QStringLiteral("select * from hiscomm.dbo.speciman_dict ");
}

QString techDeptsText()
{
    return QStringLiteral("select * from hiscomm.dbo.dept_dict  where clinic_attr=6");
}

QString sheetTemplatesText(const QString& examClass, const QString& search, const QString& loginId)
{
    QString sql = QStringLiteral("select * from outpdoctor.dbo.outp_sheet_master where exam_class = ") +
                  textLiteral(rt::Trim(examClass));
    const QString s = rt::Trim(search);
    // A blank search adds no condition. Otherwise " ab " is trimmed and looked for as %ab%, and
    // the brackets keep the "or" from loosening the exam class condition.
    if (!s.isEmpty()) {
        const QString pattern = textLiteral(u'%' + s + u'%');
        sql += QStringLiteral(" and (input like ") + pattern + QStringLiteral(" or sheet_name like ") + pattern +
               u')';
    }
    return sql + QStringLiteral(" and (isshare = '2' or (isshare = '0' and operator = ") +
           textLiteral(rt::Trim(loginId)) + QStringLiteral("))");
}

RecordsetPtr prescriptionTypes()
{
    return fennrow_core::ExecuteOnNewGateway(QStringLiteral("select * from outpdoctor.dbo.presc_type order by ordno"));
}

RecordsetPtr staffCount(Connection& conn, const QString& deptCode, const QString& staffName)
{
    return conn.execute(QStringLiteral("select count(*) as n from hiscomm.dbo.staff_dict") +
                        staffWhere(deptCode, staffName));
}

RecordsetPtr staffWithPassword(Connection& conn, const QString& deptCode, const QString& staffName,
                               const QString& password)
{
    return conn.execute(QStringLiteral("select * from hiscomm.dbo.staff_dict") + staffWhere(deptCode, staffName) +
                        QStringLiteral(" and passwd = '") + EscapeQuotes(password) + u'\'');
}

void setStaffPassword(Connection& conn, const QString& deptCode, const QString& staffName,
                      const QString& newPassword, qint64* changed)
{
    // Updates all rows with this name in the department, so duplicates receive the same password;
    // changed shows how many there were.
    conn.execute(QStringLiteral("update hiscomm.dbo.staff_dict set passwd = '") + EscapeQuotes(newPassword) + u'\'' +
                     staffWhere(deptCode, staffName),
                 changed);
}

RecordsetPtr staffPasswords(Connection& conn, const QString& deptCode, const QString& staffName)
{
    return conn.execute(QStringLiteral("select passwd from hiscomm.dbo.staff_dict") + staffWhere(deptCode, staffName));
}

RecordsetPtr loginStaff(Connection& conn, const QString& userName, const QString& deptCode)
{
    // Same condition as staffWhere, but the parameters come in the other order, name before
    // department. Both are strings, so swapped arguments would compile.
    return conn.execute(QStringLiteral("select * from hiscomm.dbo.staff_dict where name = '") +
                        EscapeQuotes(userName) + QStringLiteral("' and dept_code = '") + EscapeQuotes(deptCode) +
                        u'\'');
}

RecordsetPtr deptsByInputCode(Connection& conn, const QString& typed)
{
    // Empty text gives like '%%', which matches every department whose input_code is not null.
    return conn.execute(QStringLiteral("select * from hiscomm.dbo.dept_dict where input_code like '%") +
                        EscapeQuotes(typed) + QStringLiteral("%'"));
}

QString physioItemsText(const QString& prescNo)
{
    // In SQL a null item_class makes "not in" unknown, so such lines are left out too.
    return QStringLiteral(
               "Select * from outpdoctor..presc_detail where (item_class not in('C','D','A','B')) and Presc_no ='") +
           EscapeQuotes(prescNo) + u'\'';
}

}  // namespace ShellSql

/*
 * Builds each statement as one string and runs it at once on the caller's connection. Text values
 * pass through textLiteral or EscapeQuotes on their way into the SQL. Nothing here begins a
 * transaction or catches an error, so both stay with the caller.
 */
#include "workstation/records/recordssql.h"

#include "platform/data/connection.h"
#include "platform/data/literals.h"
#include "workstation/core/glbpublic.h"

namespace RecordsSql {

using glbPublic::EscapeQuotes;
using platform::data::dateLiteral;
using platform::data::textLiteral;

namespace {

// A row whose type is null counts as 'tjb': asking for 'tjb' finds it, asking for 'lgbl' does not.
// Reading and clearing share this text, so they pick the same rows. The leading space lets it
// follow a table name directly.
QString documentCondition(const QString& cardNo, const QString& key, const QString& docType)
{
    return QStringLiteral(" where card_no=") + textLiteral(cardNo) + QStringLiteral(" and tjnf=") + textLiteral(key) +
           QStringLiteral(" and isnull(type,'tjb')=") + textLiteral(docType);
}

}  // namespace

RecordsetPtr recordsOfPatient(Connection& conn, const QString& patientId)
{
    return conn.execute(QStringLiteral("select * from outpdoctor.dbo.outp_med_rec where patient_id='") +
                        EscapeQuotes(patientId) + u'\'');
}

void deleteRecordTemplate(Connection& conn, int modelId)
{
    conn.execute(QStringLiteral("delete outpdoctor.dbo.outp_mr_model where model_id=") + QString::number(modelId));
}

RecordsetPtr documentTemplate(Connection& conn, const QString& modName)
{
    return conn.execute(QStringLiteral("select * from outpdoctor.dbo.big_model where mod_name=") + textLiteral(modName));
}

void clearDocumentTemplate(Connection& conn, const QString& modName)
{
    // Only the word is emptied and the row stays; a name without a row changes nothing and adds
    // nothing.
    conn.execute(QStringLiteral("update outpdoctor.dbo.big_model set word=NULL where mod_name=") +
                 textLiteral(modName));
}

RecordsetPtr documents(Connection& conn, const QString& cardNo, const QString& key, const QString& docType)
{
    return conn.execute(QStringLiteral("select * from outpdoctor.dbo.outp_wd_rec") +
                        documentCondition(cardNo, key, docType));
}

void addDocument(Connection& conn, const QString& cardNo, const QString& key, const QDateTime& day,
                 const QString& deptCode, const QString& userName, const QString& docType)
{
    // The insert does not look for an existing row of the same key, so the caller has to check
    // that first. The word column is not in the list.
    conn.execute(
        QStringLiteral("insert into outpdoctor.dbo.outp_wd_rec (card_no, tjnf, tjrq, Dept_code, operator, type) "
                       "values (") +
        textLiteral(cardNo) + u',' + textLiteral(key) + u',' + dateLiteral(day) + u',' + textLiteral(deptCode) +
        u',' + textLiteral(userName) + u',' + textLiteral(docType) + u')');
}

void clearDocuments(Connection& conn, const QString& cardNo, const QString& key, const QString& docType)
{
    conn.execute(QStringLiteral("update outpdoctor.dbo.outp_wd_rec set word=NULL") +
                 documentCondition(cardNo, key, docType));
}

RecordsetPtr membersMatching(Connection& conn, const QString& card, const QString& name, const QString& recordNo)
{
    // The condition 1=1 lets each optional part begin with "and". With only the name 王 the text
    // ends in: where 1=1 and name like '%王%'.
    QString sql = QStringLiteral("select * from member.dbo.member_master where 1=1");
    if (!card.isEmpty())
        sql += QStringLiteral(" and cardno=") + textLiteral(card);
    // The wildcards belong inside the quotes, so the quotes are written here and only the value is
    // escaped. The card number above has to match as a whole.
    if (!name.isEmpty())
        sql += QStringLiteral(" and name like '%") + EscapeQuotes(name) + QStringLiteral("%'");
    if (!recordNo.isEmpty())
        sql += QStringLiteral(" and jkdano like '%") + EscapeQuotes(recordNo) + QStringLiteral("%'");
    return conn.execute(sql);
}

}  // namespace RecordsSql

#pragma once
// The statements of the record windows (past records, record templates, the document window),
// named for what they ask. Each builds its text with the literals of platform/data/literals.h
// and runs it on the connection the window gives, inside the window's transaction where it
// keeps one. The texts are the windows' own, byte for byte.
#include "platform/data/recordset.h"

#include <QDateTime>
#include <QString>

namespace platform::data {
class Connection;
}

namespace RecordsSql {

using platform::data::Connection;
using platform::data::RecordsetPtr;

// The patient's past records.
RecordsetPtr recordsOfPatient(Connection& conn, const QString& patientId);
// Deletes a record template.
void deleteRecordTemplate(Connection& conn, int modelId);

// The document window's template of a name (its word a blob).
RecordsetPtr documentTemplate(Connection& conn, const QString& modName);
// Empties the word of the template of a name.
void clearDocumentTemplate(Connection& conn, const QString& modName);

// The documents (outp_wd_rec) of a card, key (tjnf) and document type.
RecordsetPtr documents(Connection& conn, const QString& cardNo, const QString& key, const QString& docType);
// Adds an empty document of a card, key and type, dated day, by the department and user.
void addDocument(Connection& conn, const QString& cardNo, const QString& key, const QDateTime& day,
                 const QString& deptCode, const QString& userName, const QString& docType);
// Empties the word of the documents of a card, key and type.
void clearDocuments(Connection& conn, const QString& cardNo, const QString& key, const QString& docType);

// The members of a card number, and whose name and health record number hold the texts
// (empty ones ask nothing).
RecordsetPtr membersMatching(Connection& conn, const QString& card, const QString& name, const QString& recordNo);

}  // namespace RecordsSql

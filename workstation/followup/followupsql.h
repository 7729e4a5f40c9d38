#pragma once
// The statements of the follow-up windows and records, named for what they ask. Each builds
// its text with the literals of platform/data/literals.h and runs it where the window ran it:
// on the connection given, or on a gateway of its own (fennrow_core::NewGateway). A window
// reads its boxes and calls these; the texts are the windows' own, byte for byte.
#include "platform/data/recordset.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace platform::data {
class Connection;
}

namespace FollowUp {
class FollowUpRecord;
}

namespace FollowUpSql {

using platform::data::Connection;
using platform::data::RecordsetPtr;

// The responsible doctor of every member card: cardNo, ZrDoctor.
RecordsetPtr responsibleDoctors(Connection& conn);

// The follow-up records of a table (ModGxyTnb::HypertensionTable or DiabetesTable).
// The live records (jlzt=0) of a card, on a gateway.
RecordsetPtr liveRecordsOfCard(const QString& table, const QString& cardNo);
// The live records for which the condition (a where-clause fragment) holds.
RecordsetPtr liveRecordsWhere(Connection& conn, const QString& table, const QString& condition);
// The personal record numbers (GRBJH) the card's live records carry, the record lsh's first,
// then the latest visit's; on a gateway.
RecordsetPtr personalRecordNumbers(const QString& table, const QString& cardNo, const QString& lsh);
// The record's insert: its columns in order, DJRQ getdate().
QString recordInsertText(const QString& table, const FollowUp::FollowUpRecord& record, const QStringList& columns);
// The record's update by its LSH under keyName: every column but LSH and the kept ones.
QString recordUpdateText(const QString& table, const FollowUp::FollowUpRecord& record, const QStringList& columns,
                         const QStringList& kept, const QString& keyName);
// How many records carry the key lsh (one row, one column), on a gateway.
RecordsetPtr recordsWithKey(const QString& table, const QString& lsh);
// Deletes the record of the key lsh, on a gateway.
void deleteRecord(const QString& table, const QString& lsh);
// The due check of a card for a disease ("高血压" or "糖尿病"): result and ZrDoctor.
RecordsetPtr dueCheck(Connection& conn, const QString& cardNo, const QString& disease);

// The live records the follow-up sheet prints for a condition, by visit date.
QString sheetRecordsText(bool hypertension, const QString& condition);
RecordsetPtr sheetRecords(Connection& conn, bool hypertension, const QString& condition);

// A span of days: the first and the last.
using DaySpan = std::pair<QDate, QDate>;

// The patients of the follow-up record search. Texts as typed and trimmed; empty ones ask nothing.
struct RecordSearch {
    bool hypertension = true;
    // The patients without a record of the disease; otherwise the records with their patients.
    bool withoutRecords = false;
    QString name, sex, nation, address, card, doctor;
    std::optional<DaySpan> due;      // the next-visit date yyrq
    std::optional<DaySpan> visited;  // the visit date sfrq
};
QString recordSearchText(const RecordSearch& search);

// The patients of the health-check search. Texts as typed and trimmed; empty ones ask nothing.
struct CheckSearch {
    enum class Which { All, Checked, Unchecked };
    Which which = Which::All;
    QString name, sex, nation, address, card;
    std::optional<DaySpan> checkDay;  // the sheet's tjrq (Checked only)
    std::optional<DaySpan> created;   // the sheet's createtime (Checked only)
};
QString checkSearchText(const CheckSearch& search);
// The check sheets of a card.
RecordsetPtr checkSheetsOfCard(Connection& conn, const QString& cardNo);
// Every card's first check sheet (embedded road): card_no and whether its word is filled in.
RecordsetPtr firstCheckSheets(Connection& conn);

}  // namespace FollowUpSql

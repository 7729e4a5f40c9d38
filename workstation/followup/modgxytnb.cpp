/*
 * Builds the SQL for the two follow-up tables, runs it and turns failures into a reported error
 * plus a plain result. The per-disease functions only choose the table, the columns and the kept
 * columns; the shared helpers insert, update, remove and needsFollowUp do the work.
 * NewSerialNumber finds a free key but reserves nothing, so insert asks it for a later one when
 * another save got there first. The due check and the drug-name completion each lean on a global
 * that outlives the call.
 */
#include "workstation/followup/modgxytnb.h"

#include "platform/automation/classstore.h"
#include "platform/data/connection.h"
#include "workstation/core/database.h"
#include "workstation/core/gateway.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"
#include "workstation/followup/followupsql.h"

#include <QLineEdit>

namespace FollowUp::ModGxyTnb {

// Both disease checks write here, so read it before the next check runs.
QString gFollowUpDoctor;
// One value serves whichever box has the focus; it must be set on entry, before CompleteDrugName
// compares against it.
QString gDrugNameAtFocus;

namespace {

// Reads the first column of the first row as a count. A missing, closed or empty recordset counts
// as a free key; exceptions go to the caller.
bool keyTaken(const QString& table, const QString& lsh)
{
    const auto rs = FollowUpSql::recordsWithKey(table, lsh);
    return rs && rs->isOpen() && !rs->eof() && rs->value(0).toLongLong() > 0;
}

template <class Record>
bool insert(const QString& table, const Record& record)
{
    // Retries change the key in this copy only, so the caller's record keeps the LSH it came with.
    Record row = record;
    for (int attempt = 0;; ++attempt) {
        try {
            fennrow_core::ExecuteOnNewGateway(FollowUpSql::recordInsertText(table, row, Record::columns()));
            return true;
        } catch (...) {
            // Taken before the key check, which can fail itself, so that the insert's own error is
            // the one reported.
            const glbPublic::ErrorRecord err = glbPublic::CaughtError();
            // Another save of the same login took the key in the same second: the next one.
            bool retry = false;
            try {
                // Only a key that is now in the table justifies another try; other failures would
                // just repeat. Attempts 0 to 4 may retry, which makes six inserts at most.
                retry = attempt < 5 && !row[u"LSH"].isEmpty() && keyTaken(table, row[u"LSH"]);
                if (retry)
                    row[u"LSH"] = NewSerialNumber(table, row[u"LSH"]);
            } catch (...) {
                // no retry: the insert's own error is reported below
                retry = false;
            }
            if (!retry || row[u"LSH"].isEmpty()) {
                glbPublic::ReportError(err);
                return false;
            }
        }
    }
}

bool update(const QString& table, const FollowUpRecord& record, const QStringList& columns, const QStringList& kept,
            const QString& keyName)
{
    try {
        fennrow_core::ExecuteOnNewGateway(FollowUpSql::recordUpdateText(table, record, columns, kept, keyName));
        // An UPDATE that matches no row still runs without an error, so the row is looked up
        // afterwards to tell a saved record from a deleted one.
        if (!keyTaken(table, record[u"LSH"])) {
            glbPublic::ReportError(
                glbPublic::ErrorRecord(0, Fennrow::programTitle(), QStringLiteral("该随访记录已被删除，未能保存。")));
            return false;
        }
        return true;
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
        return false;
    }
}

void remove(const QString& table, const QString& lsh)
{
    try {
        FollowUpSql::deleteRecord(table, lsh);
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

bool needsFollowUp(const QString& cardNo, const QString& disease)
{
    try {
        auto conn = fennrow_core::RequireConnection();
        const auto rs = FollowUpSql::dueCheck(*conn, cardNo, disease);
        // Emptied before the row test, so a patient without a row doesn't inherit the doctor of
        // the patient checked before.
        gFollowUpDoctor.clear();
        if (!rs || !rs->isOpen() || rs->eof())
            return false;
        gFollowUpDoctor = fennrow_core::TrimmedText(*rs, QStringLiteral("ZrDoctor"));
        // Only the exact text "0" after trimming means due; an empty or other result answers
        // False.
        return fennrow_core::TrimmedText(*rs, QStringLiteral("result")) == u"0";
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
        return false;
    }
}

}  // namespace

QString HypertensionInsertSql(const HypertensionFollowUpRecord& record)
{
    return FollowUpSql::recordInsertText(QString::fromUtf16(HypertensionTable), record,
                                         HypertensionFollowUpRecord::columns());
}

QString DiabetesInsertSql(const DiabetesFollowUpRecord& record)
{
    return FollowUpSql::recordInsertText(QString::fromUtf16(DiabetesTable), record, DiabetesFollowUpRecord::columns());
}

const QStringList& HypertensionKeptColumns()
{
    static const QStringList k{"DJRQ", "DJRY", "DJRYBM", "DJJGDM", "DJJGMC"};
    return k;
}

// Diabetes also keeps XGRQ, XGRY and XGRYBM, columns the hypertension table's list doesn't have.
const QStringList& DiabetesKeptColumns()
{
    static const QStringList k{"DJRQ", "DJRY", "DJRYBM", "DJJGDM", "DJJGMC", "XGRQ", "XGRY", "XGRYBM"};
    return k;
}

QString HypertensionUpdateSql(const HypertensionFollowUpRecord& record)
{
    return FollowUpSql::recordUpdateText(QString::fromUtf16(HypertensionTable), record,
                                         HypertensionFollowUpRecord::columns(), HypertensionKeptColumns(),
                                         QStringLiteral("lsh"));
}

QString DiabetesUpdateSql(const DiabetesFollowUpRecord& record)
{
    return FollowUpSql::recordUpdateText(QString::fromUtf16(DiabetesTable), record,
                                         DiabetesFollowUpRecord::columns(), DiabetesKeptColumns(),
                                         QStringLiteral("LSH"));
}

bool InsertHypertensionRecord(const HypertensionFollowUpRecord& record)
{
    return insert(QString::fromUtf16(HypertensionTable), record);
}

bool UpdateHypertensionRecord(const HypertensionFollowUpRecord& record)
{
    return update(QString::fromUtf16(HypertensionTable), record, HypertensionFollowUpRecord::columns(),
                  HypertensionKeptColumns(), QStringLiteral("lsh"));
}

void DeleteHypertensionRecord(const QString& lsh)
{
    remove(QString::fromUtf16(HypertensionTable), lsh);
}

bool InsertDiabetesRecord(const DiabetesFollowUpRecord& record)
{
    return insert(QString::fromUtf16(DiabetesTable), record);
}

bool UpdateDiabetesRecord(const DiabetesFollowUpRecord& record)
{
    return update(QString::fromUtf16(DiabetesTable), record, DiabetesFollowUpRecord::columns(), DiabetesKeptColumns(),
                  QStringLiteral("LSH"));
}

void DeleteDiabetesRecord(const QString& lsh)
{
    remove(QString::fromUtf16(DiabetesTable), lsh);
}

// The key is only probed, not reserved: another save can still take it before the insert runs,
// which is why insert handles a taken key.
QString NewSerialNumber(const QString& table, const QString& after)
{
    const QString login = glbPublic::gLoginId;
    QDateTime when = Common::GetServerDate(false);
    const QString format = QStringLiteral("yyyyMMddHHmmss");
    // The time is the last 14 characters, whatever the length of the login before it. With the
    // server at 12:00:05 and `after` ending in 120007, the search starts at 12:00:08. A shorter or
    // unparsable `after` is ignored.
    if (after.size() >= 14) {
        const QDateTime last = QDateTime::fromString(after.right(14), format);
        if (last.isValid() && last >= when)
            when = last.addSecs(1);
    }
    QString key = login + when.toString(format);
    try {
        // Steps one second at a time, at most 100 times. After the last step, or after an error,
        // the current key is returned without a further check.
        for (int i = 0; i < 100 && keyTaken(table, key); ++i) {
            when = when.addSecs(1);
            key = login + when.toString(format);
        }
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
    return key;
}

bool NeedsHypertensionFollowUp(const QString& cardNo)
{
    return needsFollowUp(cardNo, QStringLiteral("高血压"));
}

bool NeedsDiabetesFollowUp(const QString& cardNo)
{
    return needsFollowUp(cardNo, QStringLiteral("糖尿病"));
}

// Use item only when the answer is False: an error between the two reads can leave Code filled and
// Name not.
bool FindPriceItemByPinyin(const QString& itemClass, const QString& inputCode, PickedItem& item)
{
    try {
        auto input = platform::automation::createObject(u"Pellary.LocalPriceNameInput");
        QVariantList args{itemClass, inputCode, Fennrow::programFolder()};
        // FindByPym has to run first, since ItemCode and ItemName are then read from the same
        // object.
        if (input->call(u"FindByPym", args).toBool()) {
            item.Code = input->get(u"ItemCode").toString();
            item.Name = input->get(u"ItemName").toString();
            return false;
        }
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
    return true;
}

void CompleteDrugName(QLineEdit* box)
{
    // Text unchanged since the focus keeps its Tag and costs no lookup, so merely passing through
    // a box alters nothing.
    if (!box || box->text() == gDrugNameAtFocus)
        return;
    if (box->text().isEmpty()) {
        box->setProperty("Tag", QString());
        return;
    }
    PickedItem item;
    // False means an item was taken, hence the negation. The box then shows the item's full name
    // in place of the typed code.
    if (!FindPriceItemByPinyin(QStringLiteral("A"), box->text().trimmed(), item)) {
        box->setText(item.Name);
        box->setProperty("Tag", item.Code);
    }
}

}  // namespace FollowUp::ModGxyTnb

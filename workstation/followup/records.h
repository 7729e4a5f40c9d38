#pragma once
// One follow-up visit as text fields named after the columns of its table: hypertension
// (outpdoctor.dbo.JB_GXY_SFJL, 67 columns) and type-2 diabetes (JB_TNB_SFJL, 78 columns).
// Fields are read and written by column name, without regard to letter case; a name that is
// no column of the table is a programming error and raises std::out_of_range.
#include <QString>
#include <QStringList>

#include <vector>

namespace FollowUp {

class FollowUpRecord {
public:
    QString& operator[](QStringView name);
    const QString& operator[](QStringView name) const;
    bool has(QStringView name) const { return indexOf(name) >= 0; }
    // The field names in the record's order.
    const QStringList& fields() const { return *fields_; }
    void clear();

protected:
    explicit FollowUpRecord(const QStringList& fields);

private:
    int indexOf(QStringView name) const;
    const QStringList* fields_;
    std::vector<QString> values_;
};

struct HypertensionFollowUpRecord : FollowUpRecord {
    HypertensionFollowUpRecord();
    // The columns in insert order (the record's order too).
    static const QStringList& columns();
};

struct DiabetesFollowUpRecord : FollowUpRecord {
    DiabetesFollowUpRecord();
    // The columns in insert order; the record keeps ydszl after SYSSCSJ instead.
    static const QStringList& columns();
    static const QStringList& recordFields();
};

struct PickedItem {
    QString Code;
    QString Name;
};

}  // namespace FollowUp

/*
 * Holds a follow-up record as a row of texts beside a list of field names, where a name's position
 * in the list is its value's position in the row. The base class does lookup and clearing; the two
 * derived classes supply the lists. Their columns() also give the SQL statements their columns.
 */
#include "workstation/followup/records.h"

#include <stdexcept>

namespace FollowUp {

namespace {

// Adjoining literals are joined without a gap, so each line of names but the last must end in a
// space.
QStringList split(const char* names)
{
    return QString::fromLatin1(names).split(u' ', Qt::SkipEmptyParts);
}

}  // namespace

// Keeps a pointer to the list, not a copy, so the list must outlive the record; the static lists
// below do.
FollowUpRecord::FollowUpRecord(const QStringList& fields) : fields_(&fields), values_(size_t(fields.size())) {}

int FollowUpRecord::indexOf(QStringView name) const
{
    for (int i = 0; i < fields_->size(); ++i)
        if (name.compare(fields_->at(i), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// An unknown name throws instead of adding a field, so a misspelt column shows up at once.
QString& FollowUpRecord::operator[](QStringView name)
{
    const int i = indexOf(name);
    if (i < 0)
        throw std::out_of_range("no such follow-up field: " + name.toString().toStdString());
    return values_[size_t(i)];
}

const QString& FollowUpRecord::operator[](QStringView name) const
{
    return const_cast<FollowUpRecord&>(*this)[name];
}

void FollowUpRecord::clear()
{
    // Empties the texts but keeps the slots, so names and values stay aligned.
    for (QString& v : values_)
        v.clear();
}

const QStringList& HypertensionFollowUpRecord::columns()
{
    static const QStringList c = split(
        "LSH GRBJH HCard_no ZG ZGSM SFRQ SFFS MQZZDM MQZZMC SSY SZY SG TZ XCTZ BMI XL XCXL TZQT RXYL XCRXYL "
        "RYJL XCRYJL YDZ YDC XCYDZ XCYDC SYQK XCSYQK XLTZ zyxw FZJC FYYCX BLFYDM BLFYMC CCSFFL "
        "YWMC1 YYCS1 YYJL1 YWMC2 YYCS2 YYJL2 YWMC3 YYCS3 YYJL3 YWMC4 YYCS4 YYJL4 ZZQKYY JGJKB SFYJ YYRQ "
        "YSQMDM YSQMMC SHZT DJFS JLZT DJRQ DJRY DJRYBM DJJGDM DJJGMC JLDW1 JLDW2 JLDW3 JLDW4 SYSSCBZ SYSSCSJ");
    return c;
}

HypertensionFollowUpRecord::HypertensionFollowUpRecord() : FollowUpRecord(columns()) {}

const QStringList& DiabetesFollowUpRecord::columns()
{
    static const QStringList c = split(
        "LSH GRBJH HCard_no ZG ZGSM SFFS SFRQ MQZZDM MQZZMC SSY SZY SG TZ XCTZ BMI ZBDMBDDM ZBDMBDMC QTTZ "
        "RXYL XCRXYL RYJL XCRYJL YDZ YDC XCYDZ XCYDC ZS XCZS XLTZ ZYXW KFXT THXHDB JCRQ QTFZJC FYYCX "
        "YWBLFYDM YWBLFYMC DXTFY SFFL YWMC1 YYCS1 YYJL1 YWMC2 YYCS2 YYJL2 YWMC3 YYCS3 YYJL3 YDS ZZYY ZZKS "
        "SFYJ YYRQ SFYSDM SFYS SHZT DJFS JLZT DJRQ DJRY DJRYBM DJJGDM DJJGMC XGRQ XGRY XGRYBM "
        "JLDW1 JLDW2 JLDW3 SYSSCBZ ydszl SYSSCSJ ywmc4 yycs4 yyjl4 jldw4 yds1 ydszl1");
    return c;
}

// Same names as columns(), with ydszl moved from before SYSSCSJ to just after it: SYSSCBZ,
// SYSSCSJ, ydszl, ywmc4.
const QStringList& DiabetesFollowUpRecord::recordFields()
{
    static const QStringList r = [] {
        QStringList f = columns();
        f.removeOne(QStringLiteral("ydszl"));
        f.insert(f.indexOf(QStringLiteral("SYSSCSJ")) + 1, QStringLiteral("ydszl"));
        return f;
    }();
    return r;
}

DiabetesFollowUpRecord::DiabetesFollowUpRecord() : FollowUpRecord(recordFields()) {}

}  // namespace FollowUp

/*
 * Runs the workstation's shared lookups and converts ages, numbers and texts for display. The
 * Select functions join the caller's condition to a fixed statement and send it through a new
 * gateway; the condition is SQL as it stands, so the caller must quote its own values. Most of
 * them report an error and answer null, while the age and rounding functions report it and answer
 * a fallback value. The exam part list uses a direct connection and fills its control by method
 * name.
 */
#include "workstation/core/helpers.h"

#include "platform/automation/classstore.h"
#include "platform/data/literals.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"
#include "platform/seams/messages.h"
#include "workstation/core/database.h"
#include "workstation/core/rows.h"

#include <QMetaObject>
#include <QStringList>
#include <cmath>

using namespace fennrow_core;
namespace rt = platform::runtime;
using platform::data::RecordsetPtr;
using platform::data::textLiteral;

namespace {

// The statement's recordset through a new gateway; errors go to the caller.
RecordsetPtr throughGateway(const QString& sql) { return ExecuteSQLText(*NewGateway(), sql); }

// The same, a failure reported and no recordset.
RecordsetPtr reported(const QString& sql)
{
    // Null tells the caller that the query failed and that the error has been reported; a closed
    // or empty recordset is not a failure of this kind.
    try {
        return throughGateway(sql);
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
    return nullptr;
}

// Calls through Qt's meta-object system, so the control's class need not be known here, but the
// method must be a slot or marked Q_INVOKABLE. A failed call only returns false, which is raised
// as error 438 so that it does not pass unnoticed.
void invokeByName(QObject* control, const char* method, const QString* arg = nullptr)
{
    const bool ok = arg ? QMetaObject::invokeMethod(control, method, Q_ARG(QString, *arg))
                        : QMetaObject::invokeMethod(control, method);
    if (!ok)
        throw platform::automation::Error(438, QStringLiteral("Object doesn't support this property or method"));
}

}  // namespace

namespace Common {

// The condition must not be empty: the statement would end in a bare `where` and not parse.
RecordsetPtr SelectOutpPatients(const QString& condition)
{
    return reported(QStringLiteral("select * from outpadm.dbo.outp_patient_master where ") + condition);
}

// Clears the list before the query, so a failure leaves it empty or filled up to the failing row.
// A blank class lists the parts of all classes.
void FillExamPartList(QObject* groupBox, const QString& examClass)
{
    const QString cls = rt::Trim(examClass);
    const QString sql = cls.isEmpty()
                            ? QStringLiteral("select PartName from hiscomm.dbo.SQD_Part_dict")
                            : QStringLiteral("select a.PartName from hiscomm.dbo.SQD_Part_dict a, hiscomm.dbo.sqd_class b "
                                             "where a.exam_class_code = b.exam_class_code and b.exam_class = ") +
                                  textLiteral(cls);
    // Declared outside the try so that the catch block can close it; it is still null there when
    // the connection or the statement failed.
    RecordsetPtr rs;
    try {
        invokeByName(groupBox, "Clear");
        auto conn = RequireConnection();
        rs = conn->execute(sql);
        while (rs->isOpen() && !rs->eof()) {
            const QString part = textOf(rs->value(u"PartName"));
            invokeByName(groupBox, "AddList", &part);
            rs->moveNext();
        }
        closeQuietly(rs);
    } catch (...) {
        // Closed before reporting, so the recordset is not held open while the error box waits for
        // the user.
        closeQuietly(rs);
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

QString GetExamPerformDept(const QString& examClass)
{
    QString dept;
    bool first = true;
    eachRow(QStringLiteral("select * from hiscomm.dbo.SQD_Class where exam_class = ") + textLiteral(rt::Trim(examClass)),
            [&](platform::data::Recordset& rs) {
                // The flag, not a test for an empty dept, marks the first row: with the values ""
                // and "03" the answer stays empty.
                if (first)
                    dept = rt::Trim(textOf(rs.value(u"PerFormBy")));
                first = false;
            });
    return dept;
}

QString GetAgeText(const QDateTime& birthDate) { return GetAgeText(birthDate, QDate::currentDate()); }

// Subtracts year, month and day separately, then borrows. Born 2020-11-20, on 2024-03-05: 4, -8,
// -15; the day borrow adds 29 and gives 4, -9, 14; the month borrow gives 3岁3月14天. Parts that are
// not positive are left out, so a birth today gives an empty text.
QString GetAgeText(const QDateTime& birthDate, const QDate& today)
{
    try {
        const QDate birth = birthDate.date();
        if (!birth.isValid())
            throw platform::automation::Error(13, QStringLiteral("Type mismatch"));
        int y = today.year() - birth.year();
        // Only a notice: the calculation goes on after the box. The years are tested before any
        // borrowing, as the plain difference of the calendar years.
        if (y < 0 || y > 120)
            platform::seams::messageBox(nullptr, platform::seams::Icon::Information, QStringLiteral("提示"),
                                        QStringLiteral("请确认病人的出生日期是否输入错误"));
        int m = today.month() - birth.month();
        int d = today.day() - birth.day();
        if (d < 0) {
            m -= 1;
            // Adds the days from this day last month to today, so the length of the borrowed month
            // is respected.
            d += int(today.addMonths(-1).daysTo(today));
        }
        if (m < 0 && y > 0) {
            y -= 1;
            m = 12 - std::abs(m);
        }
        QString text;
        if (y > 0)
            text += QString::number(y) + u'岁';
        if (m > 0)
            text += QString::number(m) + u'月';
        if (d > 0)
            text += QString::number(d) + u'天';
        return text;
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
    return QStringLiteral("0");
}

QString GetAgeYears(const QDateTime& birthDate) { return GetAgeYears(birthDate, QDate::currentDate()); }

// Counts calendar years only, without looking at the birthday: born 2020-12-31, on 2021-01-01 this
// counts 1 year where GetAgeText gives 1天.
QString GetAgeYears(const QDateTime& birthDate, const QDate& today)
{
    try {
        if (!birthDate.date().isValid())
            throw platform::automation::Error(13, QStringLiteral("Type mismatch"));
        return rt::Format(today.year() - birthDate.date().year(), QStringLiteral("##岁"));
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
    return QStringLiteral("0");
}

QVariant RoundTo2(const QString& number)
{
    try {
        // Val stops at a comma and would read "1,234.567" as 1, so a text with a comma goes
        // through CDbl, which raises an error if it is no number.
        const double value = number.contains(u',') ? rt::CDbl(number) : rt::Val(number);
        return rt::Round(value, 2);
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
    // An invalid QVariant marks the failure, so the caller can tell it from a genuine 0.
    return QVariant();
}

QString TrimValue(const QVariant& value)
{
    // Answers a Null before CStr sees it; an invalid QVariant, which holds no value at all, still
    // goes on to CStr.
    if (value.isValid() && value.isNull())
        return QString();
    return rt::Trim(rt::CStr(value));
}

// Removes only CR LF pairs and puts nothing in their place: "a", CR LF, "b" gives "ab". A lone CR
// or LF inside the text stays.
QString RemoveLineBreaks(const QString& text)
{
    QString out = text;
    out.remove(QStringLiteral("\r\n"));
    return rt::Trim(out);
}

QString ReplaceCheckSquares(const QString& text, const QString& mark)
{
    QString out = text;
    return out.replace(u'□', u'[' + mark + u']');
}

// Cuts without parsing, so the year must come first: "2024-03-05" gives "2024".
QString GetYearText(const QString& dateText) { return dateText.left(4); }

// Only ASCII letters and digits pass; spaces, Chinese characters and full-width digits make it
// true. An empty text gives false.
bool HasNonAlphanumeric(const QString& text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool alnum = (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
        if (!alnum)
            return true;
    }
    return false;
}

QDateTime GetServerDateYearsBack(qint16 years)
{
    const QDateTime today = GetServerDate(true);
    // From 29 February, addYears falls back to 28 February when the target year has no such day.
    return QDateTime(today.date().addYears(-years), QTime(0, 0));
}

}  // namespace Common

namespace glbPublic {

RecordsetPtr SelectPatientMasters(const QString& condition)
{
    return reported(QStringLiteral("select * from medrec.dbo.patient_master where ") + condition);
}

RecordsetPtr SelectPrescMasters(const QString& condition)
{
    return reported(QStringLiteral("select * from outpdoctor.dbo.presc_master where ") + condition);
}

// Unlike the other Select functions here, this one lets the error out unreported, so the caller
// needs a handler of its own.
RecordsetPtr SelectOutpMedRecs(const QString& condition)
{
    return throughGateway(QStringLiteral("select * from outpdoctor.dbo.outp_Med_rec where ") + condition);
}

RecordsetPtr SelectPrescDetails(const QString& condition)
{
    return reported(QStringLiteral("select * from outpdoctor.dbo.presc_detail where ") + condition);
}

// With one-card mode on, the join adds patient columns, drops visits without a matching card and
// stops at ten rows. Both forms name the clinic table `a`, so conditions should use that prefix,
// above all for columns that both tables have.
RecordsetPtr SelectClinicMasters(const QString& condition)
{
    const QString sql =
        gOneCardMode != 0
            ? QStringLiteral("select top 10  a.*,b.id_no,b.Nation,b.Unit,b.address as home_address,b.BirthDay,b.Gms,b.JWS "
                             "from outpadm.dbo.clinic_master a,outpadm.dbo.outp_patient_master b where "
                             "a.HCard_No=b.HCard_No and ")
            : QStringLiteral("select * from outpadm.dbo.clinic_master a where ");
    return reported(sql + condition);
}

// The sort order is appended after the condition, which therefore cannot bring an `order by` of
// its own.
RecordsetPtr SelectMrModels(const QString& condition)
{
    return reported(QStringLiteral("select * from OutpDoctor.dbo.Outp_Mr_Model where  ") + condition +
                        QStringLiteral(" order by model_name"));
}

RecordsetPtr SelectBillItemClasses(const QString& condition)
{
    return reported(QStringLiteral("select * from hiscomm.dbo.bill_item_class_dict where  ") + condition);
}

// Steps through the list as a ring: in "a|b|c", "c" with step 1 gives index 3 % 3 = 0, "a". An
// entry that is not in the list gives an empty text; of duplicates, the first is the starting
// point.
QString CycleListItem(const QString& list, const QString& current, qint16 step)
{
    const QStringList entries = list.split(u'|');
    const qsizetype at = entries.indexOf(current);
    if (at < 0)
        return QString();
    const qsizetype n = entries.size();
    qsizetype next = (at + step) % n;
    // In C++ the remainder keeps the sign of the dividend: "a" with step -1 gives -1, and adding 3
    // makes it 2, "c".
    if (next < 0)
        next += n;
    return entries.at(next);
}

}  // namespace glbPublic

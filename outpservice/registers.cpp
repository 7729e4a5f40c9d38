// ClinicOfRegist and ClinicSchedule: the daily registers and the weekly schedule of the clinics.
#include "outpservice/classes.h"

namespace marvessa {

using platform::automation::optional;
using platform::service::optionalDate;
using platform::service::optionalShort;
using platform::service::optionalText;

// Keeps the registers of single clinic days and the weekly schedule, each with its limits, in two
// outpadm tables. The two classes do not call each other: filling the registers from the schedule
// is left to the caller. Lookups gather optional filters in Conditions, the register update
// gathers its changed columns in SetClauses, and inserts list their literals through Values.
// Deletes insist on part of the key before any text is built, apart from the one by date range,
// whose dates are required arguments. Optional numbers pass through shortLiteral, which gives an
// empty text for an absent one.
const platform::automation::ClassInfo& ClinicOfRegist::info()
{
    // Delete offers all four arguments as optional to clients, yet the method refuses a call
    // without date, clinic or time. RegistPrice stays in the list of Update so that clients
    // passing it are still accepted.
    static const auto ci =
        builder<ClinicOfRegist>("ClinicOfRegist")
            .method("Find", &ClinicOfRegist::Find,
                    {optional("ClinicDate"), optional("CLinicid"), optional("TimeDesc"), optional("DayOfWeek")})
            .method("Delete", &ClinicOfRegist::Delete,
                    {optional("ClinicDate"), optional("CLinicid"), optional("TimeDesc"), optional("DayOfWeek")})
            .method("DeleteByDate", &ClinicOfRegist::DeleteByDate, {"BeginDate", "EndDate", optional("CLinicid")})
            .method("Update", &ClinicOfRegist::Update,
                    {"ClinicDate", "CLinicid", "TimeDesc", "DayOfWeek", optional("RegistLimit"), optional("AppointLimit"),
                     optional("CurrentNo"), optional("RegistNum"), optional("AppointNum"), optional("RegistPrice")})
            .method("Add", &ClinicOfRegist::Add,
                    {"ClinicDate", "CLinicid", "TimeDesc", "DayOfWeek", "RegistLimit", "AppointLimit", "RegistNum",
                     "AppointNum", "CurrentNo"})
            .build();
    return ci;
}

namespace {
// A given optional 16-bit argument as its literal; an absent one gives nothing.
QString shortLiteral(const QVariant& v) { return given(v) ? SqlShort(optionalShort(v)) : QString(); }
}  // namespace

ObjectPtr ClinicOfRegist::Find(const QVariant& ClinicDate, const QVariant& CLinicid, const QVariant& TimeDesc,
                               const QVariant& DayOfWeek)
{
    // Opening spellings leave out "Where" because the prefix brings it. With clinic 12 and day 3
    // given, the conditions read CLinic_id='12' And Day_Of_Week=3.
    Conditions c(QStringLiteral("Select * From outpadm.dbo.Clinic_Of_Regist  "), QStringLiteral(" Where "));
    // The date is converted as an argument, before addLiteral could skip it, so an absent date
    // must not reach that line. The last argument closes the apostrophe that the spelling opened.
    if (given(ClinicDate))
        c.addLiteral(ClinicDate, QStringLiteral("Clinic_Date='"), QStringLiteral(" And Clinic_Date='"),
                     d(optionalDate(ClinicDate)), QStringLiteral("'"));
    // No guard is needed for the day: shortLiteral accepts an absent value. As a number it also
    // needs no closing apostrophe.
    c.add(CLinicid, QStringLiteral("CLinic_id='"), QStringLiteral(" And CLinic_id='"))
        .add(TimeDesc, QStringLiteral("Time_Desc='"), QStringLiteral(" And Time_Desc='"))
        .addLiteral(DayOfWeek, QStringLiteral("Day_Of_Week="), QStringLiteral(" And Day_Of_Week="), shortLiteral(DayOfWeek));
    return find(c.text(), Failure::StatementAndMessage);
}

void ClinicOfRegist::Delete(const QVariant& ClinicDate, const QVariant& CLinicid, const QVariant& TimeDesc,
                            const QVariant& DayOfWeek)
{
    // The three values are converted unconditionally below, so refuse has to leave the method
    // here. The test comes before the text is built, and a refused call sends no delete.
    if (!given(ClinicDate) || !given(CLinicid) || !given(TimeDesc))
        refuse(QStringLiteral("输入错误，请输入门诊号别或门诊时间!"));
    QString sql = QStringLiteral("Delete From outpadm.dbo.Clinic_of_regist Where ") + QStringLiteral(" Clinic_Date='") +
                  d(optionalDate(ClinicDate)) + u'\'' + QStringLiteral(" And ") + QStringLiteral(" CLinic_id='") +
                  t(optionalText(CLinicid)) + u'\'' + QStringLiteral(" And ") + QStringLiteral(" Time_Desc ='") +
                  t(optionalText(TimeDesc)) + u'\'';
    // Without a day the delete covers the register rows of that date, clinic and time whatever day
    // they carry. The number is put in apostrophes here, unlike in Find and Update.
    if (given(DayOfWeek))
        sql += QStringLiteral(" And ") + QStringLiteral(" Day_Of_Week ='") + shortLiteral(DayOfWeek) + u'\'';
    write(sql, Failure::StatementAndMessage);
}

void ClinicOfRegist::DeleteByDate(const QDateTime& BeginDate, const QDateTime& EndDate, const QVariant& CLinicid)
{
    // Between includes both ends, so BeginDate and EndDate themselves are deleted too. If
    // BeginDate is later than EndDate, no row satisfies the condition.
    QString sql = QStringLiteral("Delete From outpadm.dbo.Clinic_of_regist Where Clinic_Date Between '") + d(BeginDate) +
                  QStringLiteral("' and '") + d(EndDate) + u'\'';
    // This is the only limit besides the dates; leaving it out clears the range for all clinics.
    if (given(CLinicid))
        sql += QStringLiteral(" and CLinic_id='") + t(optionalText(CLinicid)) + u'\'';
    write(sql, Failure::StatementAndMessage);
}

void ClinicOfRegist::Update(const QDateTime& ClinicDate, const QString& CLinicid, const QString& TimeDesc,
                            short DayOfWeek, const QVariant& RegistLimit, const QVariant& AppointLimit,
                            const QVariant& CurrentNo, const QVariant& RegistNum, const QVariant& AppointNum,
                            const QVariant& RegistPrice)
{
    (void)RegistPrice;  // no column holds a price
    // Collects only the columns whose arguments were given, so the others keep their stored
    // values.
    SetClauses set;
    // The clauses are not in parameter order, which makes no difference in an SQL Set list. With
    // RegistNum 5 and AppointNum 2 the text is "Regist_Num =5,Appoint_Num =2": the first clause
    // opens without a comma, the next brings its own.
    set.addLiteral(CurrentNo, QStringLiteral("Current_No ="), QStringLiteral(",Current_No ="), shortLiteral(CurrentNo))
        .addLiteral(RegistNum, QStringLiteral("Regist_Num ="), QStringLiteral(",Regist_Num ="), shortLiteral(RegistNum))
        .addLiteral(RegistLimit, QStringLiteral("Regist_Limit ="), QStringLiteral(",Regist_Limit ="),
                    shortLiteral(RegistLimit))
        .addLiteral(AppointLimit, QStringLiteral("Appoint_Limit ="), QStringLiteral(",Appoint_Limit ="),
                    shortLiteral(AppointLimit))
        .addLiteral(AppointNum, QStringLiteral("Appoint_Num ="), QStringLiteral(",Appoint_Num ="),
                    shortLiteral(AppointNum));
    // Without a clause the text after Set would be empty and the SQL invalid. RegistPrice adds no
    // clause, so a call that gives nothing else is refused as well.
    if (set.empty())
        refuse(QStringLiteral("没有项目需要修改!"));
    // All four key columns are compared, the day of the week included, although the date already
    // implies one. A caller passing a day other than the stored one does not reach the row.
    write(QStringLiteral("Update outpadm.dbo.Clinic_of_regist Set ") + set.text() +
              QStringLiteral(" Where Clinic_Date='") + d(ClinicDate) + QStringLiteral("' and CLinic_id ='") +
              t(CLinicid) + QStringLiteral("' and Time_Desc ='") + t(TimeDesc) + QStringLiteral("' and Day_Of_Week =") +
              SqlShort(DayOfWeek),
          Failure::StatementAndMessage);
}

void ClinicOfRegist::Add(const QDateTime& ClinicDate, const QString& CLinicid, const QString& TimeDesc,
                         short DayOfWeek, short RegistLimit, short AppointLimit, short RegistNum, short AppointNum,
                         short CurrentNo)
{
    // The values must stay in the order of the column list below. From DayOfWeek on they are all
    // short, so the compiler does not notice two of them exchanged.
    Values v;
    v.date(ClinicDate).text(CLinicid).text(TimeDesc).number(DayOfWeek).number(RegistLimit).number(AppointLimit);
    v.number(RegistNum).number(AppointNum).number(CurrentNo);
    write(QStringLiteral("Insert into outpadm.dbo.Clinic_of_regist(Clinic_Date, CLinic_id, Time_Desc, "
                         "Day_Of_Week,Regist_Limit,  Appoint_Limit,  Regist_Num,  Appoint_Num,  Current_No) values(") +
              v.text() + u')',
          Failure::StatementAndMessage);
}

// ---- ClinicSchedule --------------------------------------------------------------------------

const platform::automation::ClassInfo& ClinicSchedule::info()
{
    // The limits are called RegistLimits and AppointLimits here, but RegistLimit and AppointLimit
    // in ClinicOfRegist; clients that pass arguments by name need the right form.
    static const auto ci =
        builder<ClinicSchedule>("ClinicSchedule")
            .method("Add", &ClinicSchedule::Add, {"CLinicid", "DayOfWeek", "TimeDesc", "RegistLimits", "AppointLimits"})
            .method("Update", &ClinicSchedule::Update,
                    {"CLinicid", "DayOfWeek", "TimeDesc", "RegistLimits", "AppointLimits"})
            .method("Find", &ClinicSchedule::Find, {optional("CLinicid"), optional("DayOfWeek"), optional("TimeDesc")})
            .method("Delete", &ClinicSchedule::Delete, {optional("CLinicid"), optional("DayOfWeek"), optional("TimeDesc")})
            .build();
    return ci;
}

void ClinicSchedule::Add(const QString& CLinicid, short DayOfWeek, const QString& TimeDesc, short RegistLimits,
                         short AppointLimits)
{
    Values v;
    // Clinic, day and time come first; Update uses these same three to find the row again.
    v.text(CLinicid).number(DayOfWeek).text(TimeDesc).number(RegistLimits).number(AppointLimits);
    write(QStringLiteral("Insert into outpadm.dbo.CLINIC_SCHEDULE(CLinic_id,Day_Of_Week,Time_Desc,Regist_limits,"
                         "Appoint_limits) values(") +
              v.text() + u')',
          Failure::StatementAndMessage);
}

void ClinicSchedule::Update(const QString& CLinicid, short DayOfWeek, const QString& TimeDesc, short RegistLimits,
                            short AppointLimits)
{
    // Unlike the register update, this one always writes both limits, so there is no empty Set
    // list to check for. To change one limit, the caller has to pass the current value of the
    // other.
    write(QStringLiteral("Update outpadm.dbo.CLINIC_SCHEDULE Set Regist_Limits=") + SqlShort(RegistLimits) +
              QStringLiteral(",Appoint_Limits=") + SqlShort(AppointLimits) + QStringLiteral(" Where CLinic_id='") +
              t(CLinicid) + u'\'' + QStringLiteral(" and Day_Of_Week=") + SqlShort(DayOfWeek) +
              QStringLiteral(" and Time_Desc='") + t(TimeDesc) + u'\'',
          Failure::StatementAndMessage);
}

ObjectPtr ClinicSchedule::Find(const QVariant& CLinicid, const QVariant& DayOfWeek, const QVariant& TimeDesc)
{
    // The base text ends with a blank and the prefix starts without one, the reverse of
    // ClinicPrice::Find; changing only one of the two could run the words together.
    Conditions c(QStringLiteral("Select * From outpadm.dbo.CLINIC_SCHEDULE "), QStringLiteral("Where "));
    c.add(CLinicid, QStringLiteral("CLinic_id='"), QStringLiteral(" And CLinic_id='"))
        .addLiteral(DayOfWeek, QStringLiteral("Day_Of_Week="), QStringLiteral(" And Day_Of_Week="), shortLiteral(DayOfWeek))
        .add(TimeDesc, QStringLiteral("Time_Desc='"), QStringLiteral(" And Time_Desc='"));
    return find(c.text(), Failure::StatementAndMessage);
}

void ClinicSchedule::Delete(const QVariant& CLinicid, const QVariant& DayOfWeek, const QVariant& TimeDesc)
{
    // Without a clinic the statement would have no clinic to compare: refused, nothing deleted.
    if (!given(CLinicid))
        refuse(QStringLiteral("输入错误，请输入门诊号别!"));
    // With the clinic fixed in the base text, further conditions can start with " and". Giving
    // only the clinic deletes its whole week, adding day 3 limits that to one day, and adding a
    // time leaves a single session of that day.
    QString sql = QStringLiteral("Delete From outpadm.dbo.CLINIC_SCHEDULE Where CLinic_id ='") +
                  t(optionalText(CLinicid)) + u'\'';
    // Day and time are tested separately, so a time without a day removes that session on all days
    // of the week.
    if (given(DayOfWeek))
        sql += QStringLiteral(" and Day_Of_Week=") + shortLiteral(DayOfWeek);
    if (given(TimeDesc))
        sql += QStringLiteral(" and Time_Desc ='") + t(optionalText(TimeDesc)) + u'\'';
    write(sql, Failure::StatementAndMessage);
}

}  // namespace marvessa

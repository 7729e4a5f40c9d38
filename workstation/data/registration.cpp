/*
 * Writes clinic registrations: a number is drawn, the visit row inserted and, in the IC form, the
 * fee rows added and the card charged. Both insert methods do their work on one WriterConnection
 * through insertMaster and commit as the last step, so an early exit commits nothing. The rows
 * carry gClinicId, which GetClincNo chooses for the user's department, so it has to be set before
 * an insert. At program start the code also wraps the embedded procedure outpadm.Get_Sequence, and
 * insertMaster draws its number by that name.
 */
#include "workstation/data/registration.h"

#include "platform/data/literals.h"
#include "platform/data/procedures.h"
#include "platform/data/serverclock.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/currency_ops.h"
#include "platform/seams/messages.h"
#include "workstation/core/database.h"
#include "workstation/core/globals.h"
#include "workstation/core/helpers.h"
#include "workstation/data/cardmanage.h"
#include "workstation/data/registrationtables.h"
#include "workstation/data/writer.h"

#include <mutex>

using platform::data::RecordsetPtr;
using platform::data::textLiteral;
using platform::runtime::Currency;
using namespace outpdata;

namespace {

// Registration numbers on the embedded road: the server's date "yyyyMMdd" followed by the
// day's counter in four digits or more (202612270001, 202612270002 ...), the form the queue
// reads back (its locate dialog takes the part after the date). A number that a visit already
// holds, registered by another program, is passed over. Other counters of outpadm.Get_Sequence
// keep the built-in numbering.
RecordsetPtr registrationNumber(platform::data::Connection& cn, const platform::data::ProcedureArguments& args,
                                const platform::data::Procedure& builtin)
{
    using namespace platform::data;
    if (argumentText(args, 0).compare(u"RegistNO", Qt::CaseInsensitive) != 0)
        return builtin(cn, args);
    // The day is part of the counter's name, for example "RegistNO:20261227", so a new day starts
    // from 1 without any reset.
    const QString day = serverNow().date().toString(QStringLiteral("yyyyMMdd"));
    const QString counter = QStringLiteral("RegistNO:") + day;
    // Seeds the day's row on the first call and leaves an existing one alone, so that the update
    // below has a row to raise. This relies on seq_name being unique.
    cn.executeBound(QStringLiteral("insert or ignore into outpadm.sequence_numbers (seq_name, next_value) values (?, 1)"),
                    {counter});
    QString number;
    for (;;) {
        // Raising and reading in one statement keeps two callers from drawing the same value.
        // "returning" sees the row after the update: a fresh counter goes from 1 to 2 and answers
        // 2 - 1 = 1.
        const RecordsetPtr taken = cn.executeBound(
            QStringLiteral("update outpadm.sequence_numbers set next_value = next_value + 1 where seq_name = ? "
                           "returning next_value - 1"),
            {counter});
        const qint64 n = taken->isOpen() && !taken->eof() ? taken->value(0).toLongLong() : 1;
        // Four is the least width, not a limit: 7 becomes "0007" and 12345 keeps its five digits.
        number = day + QStringLiteral("%1").arg(n, 4, 10, QChar(u'0'));
        // If a visit already holds ...0007, the loop draws again and tries ...0008. The skipped
        // value stays used up in the counter.
        const RecordsetPtr used = cn.executeBound(
            QStringLiteral("select 1 from outpadm.clinic_master where Regist_NO = ?"), {number});
        if (!used->isOpen() || used->eof())
            break;
    }
    // The answer takes the shape of a procedure's result, one row with the column SequenceNo,
    // because insertMaster reads it by that name.
    FieldInfo f;
    f.name = QStringLiteral("SequenceNo");
    f.type = FieldType::VarChar;
    f.definedSize = 20;
    auto rs = Recordset::make({f});
    rs->appendRow({number});
    rs->moveFirst();
    return rs;
}

void RegisterRegistrationNumbers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace platform::data;
        // Fetched before the wrapper is registered under the same name; looked up afterwards, it
        // would be the wrapper itself and other counters would call themselves without end.
        Procedure builtin = findProcedure(QStringLiteral("outpadm"), QStringLiteral("Get_Sequence"));
        registerProcedure(QStringLiteral("outpadm.Get_Sequence"),
                          [builtin](Connection& cn, const ProcedureArguments& args) {
                              return registrationNumber(cn, args, builtin);
                          });
    });
}

// At start-up of every program that links the registration writer.
[[maybe_unused]] const bool registeredAtStart = (RegisterRegistrationNumbers(), true);

// A failure that was already reported (the server date), ending the call quietly.
struct AlreadyReported {};

// Joins ready SQL: the values must already be literals or expressions, and they pair with the
// columns by position alone.
QString insert(const QString& table, const QStringList& columns, const QStringList& values)
{
    return QStringLiteral("insert into ") + table + QStringLiteral(" (") + columns.join(u',') +
           QStringLiteral(") values (") + values.join(u',') + u')';
}

QDateTime serverTime()
{
    // The zero date is GetServerDate's sign of failure. Throwing here keeps it from being stored
    // as a visit date.
    const QDateTime t = Common::GetServerDate(false);
    if (t == platform::runtime::zeroDate())
        throw AlreadyReported{};
    return t;
}

QString dateText(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd")); }

// The two numbers insertMaster gives out; the fee rows repeat both, and the caller is answered
// with registNo.
struct Visit {
    QString registNo, visitNo;
};

// Steps shared by both registrations: the number, the visit number and the clinic_master row.
Visit insertMaster(WriterConnection& w, const QString& patientId, const QString& name, const QString& sex,
                   const QString& age, const QString& chargeType, const QString& unit, const QString& hcard,
                   const QString& hcardno, const QString& clinicType)
{
    using namespace glbPublic;
    Visit v;
    // On the embedded road this reaches registrationNumber above. An empty answer raises before
    // any row is written.
    const RecordsetPtr seq = w.run(QStringLiteral("exec OutpAdm.dbo.Get_Sequence 'RegistNO'"));
    v.registNo = seq->isOpen() && !seq->eof() ? Common::TrimValue(seq->value(u"SequenceNo")) : QString();
    if (v.registNo.isEmpty())
        Raise(1000, QStringLiteral("OutpAdm.dbo.Get_Sequence"), QStringLiteral("未取得挂号号"));

    // Visits are counted per patient id and name together. A first visit finds no row, isnull
    // makes that 0 and the visit becomes 1; after visit 3 comes 4.
    const RecordsetPtr count =
        w.run(QStringLiteral("select isnull(max(visit_no), 0) as VistNO from outpadm..clinic_master where patient_id = ") +
              textLiteral(patientId) + QStringLiteral(" and name = ") + textLiteral(name));
    const qint64 last = count->isOpen() && !count->eof()
                            ? qint64(platform::runtime::Val(Common::TrimValue(count->value(u"VistNO"))))
                            : 0;
    v.visitNo = QString::number(last + 1);

    const QDateTime first = serverTime();
    // This second reading supplies only the day of the week, which Qt counts from 1 for Monday to
    // 7 for Sunday.
    const QDateTime second = serverTime();
    // The 24 values stand in the order of columns::ClinicMaster(), so a change to that list needs
    // the same change at the same place here. getdate() is left unquoted for the server to
    // evaluate.
    w.run(insert(QStringLiteral("outpadm.dbo.Clinic_Master"), columns::ClinicMaster(),
                 {textLiteral(v.registNo), textLiteral(dateText(first)), textLiteral(v.visitNo), textLiteral(gClinicId),
                  QStringLiteral("'白天'"), textLiteral(patientId), textLiteral(name), textLiteral(sex), textLiteral(age),
                  textLiteral(chargeType), textLiteral(unit), QStringLiteral("'0'"), textLiteral(gUserDeptCode),
                  textLiteral(gUserName),
                  QStringLiteral("'0'"), QStringLiteral("'1905-06-21'"), textLiteral(gLoginId),
                  QStringLiteral("getdate()"),
                  QStringLiteral("''"), textLiteral(clinicType), QStringLiteral("'0'"),
                  textLiteral(QString::number(second.date().dayOfWeek())), textLiteral(hcard), textLiteral(hcardno)}));
    return v;
}

// The places of Clinic_Detail's price and Costs.
constexpr int kPricePlaces = 2;

// A fee's price: a currency amount, or its text read as the prescription writers read numbers
// (a plain decimal: not "1,5", "1e3"); never below zero (a fee that pays the patient), with
// no more places than the columns keep (nothing charged other than what is stored) and within
// the currency's range. The messages name the fee's row counted from 1.
Currency priceOf(const QVariantList& row, int line)
{
    // Checked before at(), which must not be given an index past the end of the row.
    if (row.size() <= RegistrationFeeArray::Price)
        Raise(9, QString(), QStringLiteral("挂号费用第%1行缺少价格").arg(line));
    const QVariant& p = row.at(RegistrationFeeArray::Price);
    if (p.isNull() || !p.isValid())
        Raise(94, QString(), QStringLiteral("挂号费用第%1行价格为空").arg(line));
    // Currency is a custom type inside the variant, so CStr makes its text; other types give their
    // own. Both then pass the same check.
    const QString text =
        p.metaType() == QMetaType::fromType<Currency>() ? platform::runtime::CStr(p.value<Currency>()) : p.toString();
    const QString what = QStringLiteral("挂号费用第%1行价格").arg(line);
    // "12.50" is accepted, while "12.505" is refused for its third place and "-1" for its sign.
    const QString literal = DecimalLiteral(text, what, Sign::NonNegative, kPricePlaces);
    try {
        // A well-formed number can still be too large for Currency; the conversion error is raised
        // again as error 6 with the fee's row in the message.
        return platform::runtime::CCur(literal);
    } catch (const platform::runtime::ConversionError&) {
        Raise(6, QString(), what + QStringLiteral(" 超出范围：“") + text + QStringLiteral("”"));
    }
}

// A fee's text, as given.
QString field(const QVariantList& row, int f) { return row.at(f).toString(); }

}  // namespace

// Registers a visit without fees. insertMaster writes the visit row, the patient's unit is brought
// up to date, and both are committed together; the answer is the registration number, or empty
// text on failure.
QString ClsClinic::InsertClinicMaster(const QString& strpatient_id, const QString& strname, const QString& strsex,
                                      const QString& strage, const QString& strcharge_type,
                                      const QString& strUnit_In_Contract, const QString& strHCard_no,
                                      const QString& strhcardno, const QString& strClinicType)
{
    try {
        WriterConnection w;
        const Visit v = insertMaster(w, strpatient_id, strname, strsex, strage, strcharge_type, strUnit_In_Contract,
                                     strHCard_no, strhcardno, strClinicType);
        // The patient is matched by strhcardno, not by the similarly named strHCard_no, which the
        // IC form passes to the payment.
        w.run(QStringLiteral("update outpadm.dbo.outp_patient_master set unit = ") + textLiteral(strUnit_In_Contract) +
              QStringLiteral(" where hcard_no = ") + textLiteral(strhcardno));
        w.commit();
        return v.registNo;
    } catch (const AlreadyReported&) {
        // This handler stands ahead of the general one so that the user is not told of the same
        // failure twice.
        return {};
    } catch (...) {
        ReportFailure();
        return {};
    }
}

// Registers a visit with its fees in one transaction: prices are checked and totalled first, then
// come the visit row, one Clinic_Detail row per fee and a single charge for the total. Fees of
// 10.00 and 2.50 give two rows and one charge of 12.50.
QString ClsClinic::InsertClinicMasterIC(const QString& strpatient_id, const QString& strname, const QString& strsex,
                                        const QString& strage, const QString& strcharge_type,
                                        const QString& strUnit_In_Contract, const QString& strHCard_no,
                                        const QString& strhcardno, const QString& strClinicType,
                                        const QVariant& Detail)
{
    // Without this test, a variant of another type could turn into a default-built array and the
    // visit would go ahead without its fees.
    if (Detail.metaType() != QMetaType::fromType<RegistrationFeeArray>()) {
        platform::seams::messageBox(nullptr, platform::seams::Icon::Critical, QStringLiteral("挂号"),
                                    QStringLiteral("传入了非法的数组!"));
        return {};
    }
    const RegistrationFeeArray fees = Detail.value<RegistrationFeeArray>();
    try {
        // Every price is read before the first statement.
        Currency total{};
        // Turns an array index into the row number used in messages, whatever the lower bound:
        // index 2 is row 3 from bound 0 and row 2 from bound 1.
        const auto line = [&fees](int i) { return i - fees.lowerBound() + 1; };
        // A bad price or an overflowing total ends the call here, before a registration number is
        // drawn or a transaction opened. upperBound is inclusive.
        for (int i = fees.lowerBound(); i <= fees.upperBound(); ++i) {
            const Currency price = priceOf(fees.row(i), line(i));
            try {
                total = total + price;
            } catch (const platform::runtime::ConversionError&) {
                Raise(6, QString(), QStringLiteral("挂号费用合计到第%1行超出范围").arg(line(i)));
            }
        }

        WriterConnection w;
        const Visit v = insertMaster(w, strpatient_id, strname, strsex, strage, strcharge_type, strUnit_In_Contract,
                                     strHCard_no, strhcardno, strClinicType);
        for (int i = fees.lowerBound(); i <= fees.upperBound(); ++i) {
            const QVariantList& row = fees.row(i);
            // Read again from the same constant copy, so it equals the amount that went into the
            // total.
            const QString price = platform::runtime::CStr(priceOf(row, line(i)));
            const QDateTime now = serverTime();
            // The price fills two columns, and it goes in as a bare number, unquoted. The number
            // after it is the array index i itself, not the row number line(i) of the messages.
            w.run(insert(QStringLiteral("[outpadm].[dbo].[Clinic_Detail]"), columns::ClinicDetail(),
                         {textLiteral(v.registNo), textLiteral(dateText(now)),
                          textLiteral(field(row, RegistrationFeeArray::Item_Class)),
                          textLiteral(field(row, RegistrationFeeArray::Item_Code)),
                          textLiteral(field(row, RegistrationFeeArray::Item_Spec)), price, QString::number(i),
                          textLiteral(field(row, RegistrationFeeArray::Charge_Item)), textLiteral(v.visitNo),
                          textLiteral(glbPublic::gClinicId), price,
                          textLiteral(field(row, RegistrationFeeArray::Item_Name)),
                          QStringLiteral("'0'")}));
        }
        // A visit of type "免费号" skips the payment, though its fee rows are still written. The
        // payment is given the same connection w, so it must come before the commit.
        if (strClinicType != u"免费号" &&
            !ClsCardManage().ReChargeICCard(w, strHCard_no, strpatient_id, total, QStringLiteral("1"),
                                            QStringLiteral("挂号扣费")))
            return {};  // told by the payment; rolled back here
        w.commit();
        return v.registNo;
    } catch (const AlreadyReported&) {
        return {};
    } catch (...) {
        ReportFailure();
        return {};
    }
}

// Chooses the clinic for later registrations and stores its id and type in gClinicId and
// gClinicType. An expert clinic under the user's own name is preferred to the department's
// ordinary one.
QString ClsClinic::GetClincNo()
{
    using namespace glbPublic;
    try {
        // Only reads, so no transaction is opened and no commit follows.
        WriterConnection w(WriterConnection::NoTransaction);
        const RecordsetPtr rs = w.run(QStringLiteral("select CLinic_id, Clinic_dept, Doctor, Clinic_Type, Doctor_Title "
                                                     "from [outpadm].[dbo].[Clinic_index] where Clinic_dept = ") +
                                      textLiteral(gUserDeptCode));
        QString expertId, expertType, ordinaryId, ordinaryType;
        if (rs->isOpen())
            for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
                const QString type = rs->text(u"Clinic_Type");
                // An expert row counts only when its doctor is the current user, while an ordinary
                // row counts whoever its doctor is. With several matches the last row read wins.
                if (type == u"专家号" && rs->text(u"Doctor") == gUserName) {
                    expertId = rs->text(u"CLinic_id");
                    expertType = type;
                }
                if (type == u"普通号") {
                    ordinaryId = rs->text(u"CLinic_id");
                    ordinaryType = type;
                }
            }
        // With neither kind found, both globals and the answer become empty. A failed query does
        // not get this far and leaves the globals as they were.
        if (!expertId.isEmpty()) {
            gClinicId = expertId;
            gClinicType = expertType;
        } else {
            gClinicId = ordinaryId;
            gClinicType = ordinaryType;
        }
        return gClinicId;
    } catch (...) {
        ReportFailure();
        return {};
    }
}

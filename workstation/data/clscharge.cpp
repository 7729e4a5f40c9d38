// The save with charge of ClsPresc and the taking back of a saved order: receipts, charge
// lines, the pharmacy's queue and stock, appointments; DelPresc and PrescReturn.
#include "platform/data/literals.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/messages.h"
#include "workstation/core/globals.h"
#include "workstation/core/helpers.h"
#include "workstation/data/clspresc.h"
#include "workstation/data/tables.h"
#include "workstation/data/writer.h"

#include <vector>

using platform::data::RecordsetPtr;
using platform::data::textLiteral;
using namespace outpdata;
using namespace outpdata::presc;
namespace rt = platform::runtime;

namespace {

using F = OrderDetailArray;

// For values placed between quotes that the statement text already holds; textLiteral brings its
// own quotes, so the two must not be combined.
QString esc(const QString& text) { return glbPublic::EscapeQuotes(text); }

// Null is tested first, since the other two tests use the pointer; a recordset that is not open
// counts as having no row.
bool hasRow(const RecordsetPtr& rs) { return rs && rs->isOpen() && !rs->eof(); }

// Lines are counted from 0 in the array and from 1 in messages: index 0 with "amount" gives "明细第1行
// amount".
QString lineWhat(int line, const char* column)
{
    return QStringLiteral("明细第%1行 %2").arg(line + 1).arg(QLatin1String(column));
}

// Gives the field as a number to be put unquoted into a statement. The lambda leaves the building
// of the line's name to DecimalLiteral. NonNegative is the default; WriteChargeLine passes
// Sign::Any for presctype.
QString numberField(const OrderDetailArray& lines, int field, int line, const char* column,
                    Sign sign = Sign::NonNegative)
{
    return DecimalLiteral(lines.at(field, line), [line, column] { return lineWhat(line, column); }, sign);
}

// "35岁" becomes "35"; an age in another unit stays as it is. The parameter is a copy, so the
// caller's text does not change.
QString withoutSui(QString age) { return age.remove(QStringLiteral("岁")); }

// A sequence number with at least six digits.
QString sixDigits(qint64 n) { return QString::number(n).rightJustified(6, u'0'); }

// Dosage of a charge line: the leading number of the text, 1 when that is 0.
QString dosageLiteral(const QString& text)
{
    // "2片" gives 2 and "0.5g" gives 0.5. Text with no leading number, such as "适量" or an empty
    // field, counts as 0 and so becomes 1.
    const double v = rt::Val(text);
    return v == 0 ? QStringLiteral("1") : rt::CStr(v);
}

// Does not return. The exception leaves the save before its commit, so one short line stops the
// whole order.
[[noreturn]] void shortage(const OrderDetailArray& lines, int line)
{
    Raise(1000, QStringLiteral("药品库存"),
          QStringLiteral("药品【") + lines.at(F::item_name, line) + QStringLiteral("】规格【") +
              lines.at(F::item_spec, line) + QStringLiteral("】批次【") + lines.at(F::batch_no, line) +
              QStringLiteral("】库存不足!"));
}

// The prefix of an appointment number from a performing department.
QString appointmentPrefix(const QString& performBy)
{
    // Pads short codes with dots to three characters: "5" gives "5..", "12" gives "12.", "3204"
    // gives "320". An empty code stays empty.
    const QString code = rt::Trim(performBy);
    if (code.size() == 1)
        return code + QStringLiteral("..");
    if (code.size() == 2)
        return code + u'.';
    return rt::Trim(code.left(3));
}

// The charge lines of a group: its class and the "I" lines of its department.
QString groupLinesWhere(const QString& rcptNo, const QString& itemClass, const QString& performedBy)
{
    // Starts at "from" so that BookExamAppointments can put it behind both a plain select and the
    // select of an insert; the lines looked at and the lines copied then match the same condition.
    return QStringLiteral("from  outpbill..outp_charge_detail where   rcpt_no ='") + esc(rcptNo) +
           QStringLiteral("' and  ") + QStringLiteral(" (item_class='") + esc(itemClass) +
           QStringLiteral("'  or item_class='I') and performed_by= '") + esc(performedBy) + u'\'';
}

}  // namespace

// Hands out the next receipt number of the current operator. The operator's row holds the number
// to give out next: it is returned as stored and the row is moved on by one. With operator 12, a
// stored 12000041 is returned and 12000042 is written back. It works on the caller's connection,
// so the step is part of the same transaction as the receipt.
QString ClsPresc::AllocateReceiptNo(WriterConnection& w)
{
    // The fallback is written to the global itself, not just to a local, so the receipt and
    // dispensing rows written later carry the same operator number as the receipt number's prefix.
    if (rt::Trim(glbPublic::gStaffNo).isEmpty())
        glbPublic::gStaffNo = QStringLiteral("99");
    const QString op = glbPublic::gStaffNo;
    // Locks the counter row before it is read, so that two saves cannot read one number.
    w.run(QStringLiteral("update outpbill.dbo.outp_rcpt_no set rcpt_no=rcpt_no where operation_no='") + esc(op) +
          u'\'');
    const RecordsetPtr rs =
        w.run(QStringLiteral("select * from outpbill.dbo.outp_rcpt_no where operation_no='") + esc(op) + u'\'');
    // An operator without a row gets number 1 at once, so the new row starts at 2: for 99 the
    // result is 99000001 and the row holds 99000002.
    if (!hasRow(rs)) {
        w.run(QStringLiteral("insert into outpbill.dbo.outp_rcpt_no values ('") + esc(op + sixDigits(2)) +
              QStringLiteral("','") + esc(op) + QStringLiteral("')"));
        return op + sixDigits(1);
    }
    // A number that does not begin with the operator falls back to its last six characters.
    const QString rcptNo = Common::TrimValue(rs->value(u"Rcpt_No"));
    // The sequence is everything after the operator's number (it outgrows six digits).
    const QString sequence = rcptNo.startsWith(op) ? rcptNo.mid(op.size()) : rcptNo.right(6);
    // Six digits are a minimum, not a limit: after 12999999 comes 121000000. Its last six digits
    // alone would read 000000 and start the count again, which is why the prefix is cut off
    // instead.
    const QString next = op + sixDigits(qint64(rt::Val(sequence)) + 1);
    w.run(QStringLiteral("update outpbill.dbo.outp_rcpt_no  set rcpt_no='") + esc(next) +
          QStringLiteral("' where operation_no='") + esc(op) + u'\'');
    return rcptNo;
}

// Writes the receipt's head row and one cash payment line. Both use the same literal of
// total_costs, so the payment equals the receipt's costs; total_charges goes only into the head
// row.
void ClsPresc::WriteReceiptMaster(WriterConnection& w, const QString& rcptNo, const MasterFields& m)
{
    const QString costs = DecimalLiteral(m.total_costs, QStringLiteral("total_costs"), Sign::NonNegative);
    const QString empty = textLiteral(QString());
    // The values follow the order of columns::OutpRcptMaster(), so the empty and "0" entries hold
    // positions and none may be dropped or moved on its own.
    w.run(InsertStatement(
        QStringLiteral("[outpbill].[dbo].[OUTP_RCPT_MASTER]"), columns::OutpRcptMaster(),
        {textLiteral(rcptNo), textLiteral(m.patient_id), textLiteral(m.name), empty, textLiteral(m.sex),
         textLiteral(withoutSui(m.age)),
         textLiteral(m.inentity), textLiteral(m.charge_type), textLiteral(m.Unit_In_Contract),
         QStringLiteral("getdate()"), costs,
         DecimalLiteral(m.total_charges, QStringLiteral("total_charges"), Sign::NonNegative),
         textLiteral(glbPublic::gStaffNo),
         textLiteral(QStringLiteral("0")), empty, empty, empty, textLiteral(QStringLiteral("1899-12-31")), empty,
         textLiteral(QStringLiteral("0")), empty, empty, textLiteral(QStringLiteral("0")), empty, empty, empty}));
    // There is no column list, so this insert depends on the number and order of the table's
    // columns.
    w.run(QStringLiteral("insert into outpbill.dbo.outp_payments_money values ('") + esc(rcptNo) +
          QStringLiteral("','现金',1,") + costs + QStringLiteral(",0 )"));
}

// Writes line i of the order as a charge line under the receipt. BookExamAppointments later reads
// these rows back instead of the array, so the class and department stored here decide which
// appointments are made.
void ClsPresc::WriteChargeLine(WriterConnection& w, const QString& rcptNo, const OrderDetailArray& prescD, int i)
{
    const auto q = [&](int field) { return textLiteral(prescD.at(field, i)); };
    // Values go by position, which is why performed_by appears twice. The item name gets
    // FREQ_DETAIL in brackets, and the brackets are written even when that field is empty.
    // presctype may be negative; the other numbers taken through numberField may not.
    w.run(InsertStatement(
        QStringLiteral("[outpbill].[dbo].[outp_charge_detail]"), columns::OutpChargeDetail(),
        {QStringLiteral("getdate()"), textLiteral(QStringLiteral("0")), textLiteral(rcptNo), q(F::Presc_sno),
         q(F::item_class), q(F::rcpt_class), q(F::rcpt_on_inp_class), q(F::class_on_reckoning), q(F::item_code),
         textLiteral(prescD.at(F::item_name, i) + QStringLiteral("【") + prescD.at(F::FREQ_DETAIL, i) +
                     QStringLiteral("】")),
         q(F::item_spec), q(F::batch_no), q(F::package_spec), q(F::package_unit),
         numberField(prescD, F::repetition, i, "repetition"), q(F::performed_by),
         numberField(prescD, F::amount, i, "amount"), numberField(prescD, F::price, i, "price"), q(F::units),
         q(F::order_dept), textLiteral(glbPublic::gUserName), q(F::performed_by),
         numberField(prescD, F::costs, i, "costs"),
         numberField(prescD, F::charges, i, "charges"), q(F::perform_stat),
         numberField(prescD, F::presctype, i, "presctype", Sign::Any), q(F::subj_code), q(F::package),
         dosageLiteral(prescD.at(F::Dosage, i)), q(F::Frequency)}));
}

// Puts the order at the head of the pharmacy's queue and returns the dispensing number, which is
// not the prescription number. AddPrescNew passes it on to WriteDispensingLine, so this call must
// come before the lines. The receipt number in the row is what PrescReturn later searches by.
QString ClsPresc::WriteDispensingMaster(WriterConnection& w, const MasterFields& m, const QString& StrJs,
                                        const QString& StrPerformBy, const QString& rcptNo)
{
    const RecordsetPtr rs = w.run(QStringLiteral("exec PhamstoreNew.dbo.Get_Sequence  'Presc' "));
    const QString no = hasRow(rs) ? Common::TrimValue(rs->value(u"SequenceNo")) : QString();
    // Without a number the save fails here, since the queued lines are tied to their head row by
    // this number alone.
    if (no.isEmpty())
        Raise(1000, QStringLiteral("PhamstoreNew.dbo.Get_Sequence"), QStringLiteral("未取得发药处方号"));
    const QString empty = textLiteral(QString());
    const QString zero = textLiteral(QStringLiteral("0"));
    w.run(InsertStatement(
        QStringLiteral("[phamstorenew].[dbo].[Outp_Presc_Master_Temp]"), columns::OutpPrescMasterTemp(),
        {textLiteral(no), QStringLiteral("getdate()"), textLiteral(m.CardNO), textLiteral(m.name),
         textLiteral(NamePhonetic(m.name_phonetic)),
         textLiteral(m.sex), textLiteral(withoutSui(m.age)), textLiteral(m.inentity), textLiteral(m.charge_type),
         textLiteral(m.Unit_In_Contract), zero, zero, textLiteral(StrJs), textLiteral(StrPerformBy),
         textLiteral(glbPublic::gUserDeptCode),
         textLiteral(m.operator_), textLiteral(glbPublic::gStaffNo),
         DecimalLiteral(m.total_costs, QStringLiteral("total_costs")),
         textLiteral(rcptNo), zero, empty, textLiteral(m.Memo), zero, empty, textLiteral(m.IsDj), empty}));
    return no;
}

// Queues one line for the pharmacy and takes its amount from the batch's usable stock. need is the
// quantity CheckStock returned for the line, and the stock update tests it again. A failure in
// either step leaves by exception, so the caller's transaction is not committed with only one of
// them.
void ClsPresc::WriteDispensingLine(WriterConnection& w, const QString& dispensingNo, const QString& prescNo,
                                   const QString& Memo, const OrderDetailArray& prescD, int i, double need)
{
    // The same text goes unquoted into the stock update and into the division below.
    const QString amount = numberField(prescD, F::amount, i, "amount");
    QString quantity = amount;
    // For class A the queue holds packages instead of single units: an amount of 24 with
    // package_spec 12 gives 2, and 10 gives a fraction. Other classes queue the amount itself. The
    // stock is lowered by the amount in both cases, not by this quantity.
    if (prescD.at(F::item_class, i).toLower() == u"a") {
        const double perPackage =
            DecimalValue(prescD.at(F::package_spec, i), [i] { return lineWhat(i, "package_spec"); }, Sign::NonNegative);
        // A floating-point division by zero would not throw but give infinity, so it is refused
        // here with the number of the line.
        if (perPackage == 0)
            Raise(11, QString(), lineWhat(i, "package_spec") + QStringLiteral(" 除数为零"));
        quantity = rt::CStr(amount.toDouble() / perPackage);
    }
    const auto q = [&](int field) { return textLiteral(prescD.at(field, i)); };
    // The row carries both numbers: PrescReturn finds the queued lines by the dispensing number
    // and then looks up each amount in the order's details by the prescription number. Frequency
    // and usage share one column, separated by "|".
    w.run(InsertStatement(
        QStringLiteral("[phamstorenew].[dbo].[Outp_Presc_Detail_Temp]"), columns::OutpPrescDetailTemp(),
        {textLiteral(dispensingNo), q(F::Presc_sno), q(F::Presc_sno), q(F::item_code), q(F::item_spec), q(F::batch_no),
         q(F::package), q(F::package_unit), textLiteral(quantity), q(F::package_spec),
         numberField(prescD, F::costs, i, "costs"), numberField(prescD, F::charges, i, "charges"), q(F::Dosage),
         textLiteral(prescD.at(F::Frequency, i) + u'|' + prescD.at(F::Usage, i)), q(F::presctype), textLiteral(prescNo),
         q(F::order_no), q(F::order_sub_no), textLiteral(Memo)}));
    // Only when the batch still holds what the check found: another save may have taken it. A
    // Null usable quantity passed the check and stays Null.
    const qint32 changed = w.runCounted(
        QStringLiteral("update [phamstorenew].[dbo].[pham_stock_table] set usable_quantity=usable_quantity -") +
        amount + QStringLiteral(" where  storage = '") + esc(prescD.at(F::performed_by, i)) +
        QStringLiteral("' and   pham_code = '") + esc(prescD.at(F::item_code, i)) +
        QStringLiteral("' and pham_spec ='") + esc(prescD.at(F::item_spec, i)) +
        QStringLiteral("' and batch_time = '") + esc(prescD.at(F::batch_no, i)) +
        QStringLiteral("' and (usable_quantity is null or usable_quantity >= ") + rt::CStr(need) +
        QStringLiteral(")"));
    // No row changed means that the batch is not there or now holds less than need: with need 10
    // and 8 left, the condition matches nothing and the save ends here.
    if (changed == 0)
        shortage(prescD, i);
}

// Makes one appointment for each group of class C or D charge lines with the same performing and
// ordering department, and returns the appointment numbers joined by commas, or empty text when
// there is no such line. It reads the charge lines from the database, so it must run after the
// last WriteChargeLine on the same connection. ExamClass and StrPerformBy are left with the values
// of the last group, and stay untouched when there is none.
QString ClsPresc::BookExamAppointments(WriterConnection& w, const QString& rcptNo, const QString& prescNo,
                                       const MasterFields& m, const RequestFields& r, QString& ExamClass,
                                       QString& ExamSubClass, QString& StrPerformBy)
{
    struct Group {
        QString itemClass, performedBy;
    };
    // The groups are copied out first and the recordset goes out of scope, because the loop below
    // runs many other statements on the same connection.
    std::vector<Group> groups;
    {
        const RecordsetPtr rs =
            w.run(QStringLiteral("select  item_class, performed_by,order_dept from  outpbill..outp_charge_detail "
                                 "where   rcpt_no ='") +
                  esc(rcptNo) + QStringLiteral("' and  ") + QStringLiteral(" (item_class='C' or item_class='D' ) ") +
                  QStringLiteral("  group by item_class,performed_by,order_dept   "));
        if (rs->isOpen())
            for (; !rs->eof(); rs->moveNext())
                groups.push_back({Common::TrimValue(rs->value(u"item_class")), rs->text(u"performed_by")});
    }
    QStringList numbers;
    for (const Group& g : groups) {
        // The query lets through only C and D, so whatever is not C here is an examination.
        const bool lab = g.itemClass.toUpper() == u"C";
        const QString letter = lab ? QStringLiteral("H") : QStringLiteral("J");
        const QString examFlag = lab ? QStringLiteral("C") : QStringLiteral("D");
        ExamClass = lab ? QStringLiteral("化验") : QStringLiteral("检查");
        StrPerformBy = rt::Trim(g.performedBy);
        const QString prefix = appointmentPrefix(StrPerformBy);

        const RecordsetPtr app = w.run(QStringLiteral("select * from hiscomm.dbo.App_Master where name ='") +
                                       esc(ExamClass) + QStringLiteral("' and dept='") + esc(prefix) + u'\'');
        // The stored number is used as it stands. Without an App_Master row the first one is built
        // from letter, prefix and counter: class C at department 12 gives "H12.000001", class D at
        // 3204 gives "J320000001".
        const QString examNo = hasRow(app) ? Common::TrimValue(app->value(u"app_no"))
                                           : letter + prefix + QStringLiteral("000001");
        w.run(QStringLiteral(" Hiscomm.dbo.Up_AppMaster('") + esc(ExamClass) + QStringLiteral("','") + esc(prefix) +
              QStringLiteral("','") + esc(examNo) + QStringLiteral("')"));
        numbers << examNo;

        const QString empty = textLiteral(QString());
        const QString noDate = textLiteral(QStringLiteral("1899-12-30"));
        // The costs, charges and ExamSubClass written here are first values: the totals are those
        // of the whole order. Once the group's items are copied, the update at the end of the loop
        // replaces them with the group's own sum and name. The order of the values must follow
        // columns::ExamAppoints().
        w.run(InsertStatement(
            QStringLiteral("exam.dbo.exam_appoints"), columns::ExamAppoints(),
            {textLiteral(examNo), textLiteral(m.patient_id), textLiteral(QStringLiteral("1")), textLiteral(m.name),
             textLiteral(NamePhonetic(m.name_phonetic)),
             textLiteral(m.sex), textLiteral(r.Birth_date), empty, empty, textLiteral(m.charge_type), empty, empty,
             textLiteral(ExamClass),
             textLiteral(ExamSubClass), textLiteral(r.TestCause), textLiteral(r.Specimen), textLiteral(r.Specimennotes),
             noDate,
             textLiteral(r.ClinSymp), textLiteral(r.PhySign), empty, empty, textLiteral(r.ClinDiag), empty, empty,
             textLiteral(StrPerformBy), textLiteral(QStringLiteral("门诊")), empty, QStringLiteral("getdate()"),
             textLiteral(m.Order_dept), textLiteral(m.operator_), textLiteral(r.ReqMemo), noDate, textLiteral(r.Notice),
             noDate, noDate,
             empty, empty, empty, textLiteral(QStringLiteral("A")),
             DecimalLiteral(m.total_costs, QStringLiteral("total_costs")),
             DecimalLiteral(m.total_charges, QStringLiteral("total_charges")), textLiteral(QStringLiteral("1")),
             textLiteral(QStringLiteral("0")), textLiteral(examFlag), textLiteral(rcptNo), textLiteral(m.operator_),
             empty}));

        const QString where = groupLinesWhere(rcptNo, g.itemClass, g.performedBy);
        const RecordsetPtr lines = w.run(QStringLiteral("select *  ") + where);
        if (hasRow(lines)) {
            // Taken from the first row the server returns, as the query sets no order; a group
            // with several items is named after that one.
            ExamSubClass = Common::TrimValue(lines->value(u"item_name"));
            // The items are copied from the charge lines inside the database, so their prices and
            // costs are those charged; rcpt_sno serves both as item_no and as the link back to the
            // receipt line.
            w.run(QStringLiteral("INSERT INTO [exam].[dbo].[exam_items]([exam_no], [item_no], [item_class], "
                                 "[item_code], [item_spec], [item_name], [unit], [price], [amount], [costs], "
                                 "[charge_flag], [rcpt_no], [rcpt_sno])") +
                  QStringLiteral(" select '") + esc(examNo) +
                  QStringLiteral("',rcpt_sno,item_class,item_code,item_spec,item_name,units,price,amount,costs,'0','") +
                  esc(rcptNo) + QStringLiteral("',[rcpt_sno] ") + where);
            w.run(QStringLiteral("    update exam..exam_items    Set item_no = 1    where exam_no='") + esc(examNo) +
                  QStringLiteral("'  and item_no ") +
                  QStringLiteral(" in (select top 1 item_no from exam..exam_items where  exam_no='") + esc(examNo) +
                  QStringLiteral("')"));
        }
        const RecordsetPtr detail = w.run(QStringLiteral(" select * from outpdoctor..Presc_Detail where presc_no='") +
                                          esc(prescNo) + QStringLiteral("' and item_class='") + esc(g.itemClass) +
                                          u'\'');
        if (hasRow(detail)) {
            const QString freq = Common::TrimValue(detail->value(u"FREQ_DETAIL"));
            if (!freq.isEmpty())
                ExamSubClass += QStringLiteral("【") + freq + QStringLiteral("】");
        }
        const RecordsetPtr sum = w.run(QStringLiteral("select sum(Costs) Costs from [exam].[dbo].[exam_items] where "
                                                      "exam_no= '") +
                                       esc(examNo) + u'\'');
        // A sum over no rows still returns one row, holding Null, so a row alone does not show
        // that there are items. In that case the first values of the appointment stay.
        if (hasRow(sum) && !sum->value(u"Costs").isNull()) {
            // Costs and charges are both set to the sum of the item costs.
            const QString total = DecimalLiteral(sum->text(u"Costs"), QStringLiteral("costs"));
            w.run(QStringLiteral("update [exam].[dbo].[exam_appoints] set costs=") + total +
                  QStringLiteral(",charges=") + total + QStringLiteral(",exam_sub_class='") + esc(ExamSubClass) +
                  QStringLiteral("'  where exam_no= '") + esc(examNo) + u'\'');
        }
    }
    return numbers.join(u',');
}

// Saves an order and charges it in one transaction: prescription head, receipt, dispensing head
// for a drug order, then each line with its charge, then the appointments and the doctor's row.
// Each step uses numbers or rows made by an earlier one, so the order matters. Any exception on
// the way is reported and gives false with LbPrescNo emptied.
bool ClsPresc::AddPrescNew(const QString& strRegist_NO, const QString& strpatient_id, const QString& strname,
                           const QString& strname_phonetic, const QString& strsex, const QString& lngage,
                           const QString& strinentity, const QString& strcharge_type,
                           const QString& strUnit_In_Contract, const QString& vartotal_costs,
                           const QString& vartotal_charges, const QString& stroperator, const QString& strRCPT_NO,
                           const QString& strOrder_dept, const QString& /*strPrescFlag*/, const QString& strVisit_no,
                           const QString& CardNO, const QString& IsDj, const QString& Memo, QString& ExamClass,
                           QString& ExamSubClass, QString& StrPerformBy, const QString& StrTestCause,
                           const QString& StrSpecimen, const QString& StrSpecimennotes, const QString& StrClinSymp,
                           const QString& StrPhySign, const QString& StrClinDiag, const QString& StrNotice,
                           const QString& StrReqMemo, const QString& Birth_date, const OrderDetailArray& prescD,
                           const QString& StrDiag, const QString& StrJs, const QString& strClassType,
                           QString& LbPrescNo)
{
    // The fields are filled by position, so this list must keep the order of MasterFields. The
    // flag is fixed to "T", the charged state that DelPresc refuses to delete; the flag passed by
    // the caller is ignored.
    const MasterFields m{strRegist_NO,     strpatient_id, strname,        strname_phonetic,    strsex,
                         lngage,           strinentity,   strcharge_type, strUnit_In_Contract, vartotal_costs,
                         vartotal_charges, stroperator,   strRCPT_NO,     strOrder_dept,       QStringLiteral("T"),
                         strVisit_no,      CardNO,        IsDj,           Memo};
    const RequestFields r{StrTestCause, StrSpecimen, StrSpecimennotes, StrClinSymp, StrPhySign,
                          StrClinDiag,  StrNotice,   StrReqMemo,       Birth_date};
    try {
        // Runs before the connection is opened, so a bad number is refused without a transaction.
        // The prepared statements wait in details until the prescription number is known.
        const DetailInserts details = CheckNumbers(m, prescD);
        // Drug lines are dispensed under the dispensing number that only a drug prescription
        // takes: without it they would be queued under no number at all.
        if (strClassType != u"药品")
            for (int i = 0; i <= prescD.upperBound(); ++i)
                if (IsDrugLine(prescD, i))
                    Raise(5, QStringLiteral("ClsPresc.AddPrescNew"),
                          QStringLiteral("明细第%1行【%2】是药品：药品只能随类别“药品”的处方保存。")
                              .arg(i + 1)
                              .arg(prescD.at(F::item_name, i)));
        WriterConnection w;
        const QString prescNo = TakePrescNo(w);
        // Given to the caller's variable before the save is certain; the catch block empties it
        // again, so a failed save does not leave a number behind.
        LbPrescNo = prescNo;
        w.run(MasterInsert(prescNo, m, StrDiag));
        const QString rcptNo = AllocateReceiptNo(w);
        WriteReceiptMaster(w, rcptNo, m);
        QString dispensingNo;
        // The check above lets drug lines through only with this class, so a dispensing number
        // exists whenever WriteDispensingLine is called in the loop.
        if (strClassType == u"药品")
            dispensingNo = WriteDispensingMaster(w, m, StrJs, StrPerformBy, rcptNo);
        bool drugLines = false;
        for (int i = 0; i <= prescD.upperBound(); ++i) {
            double need = 0;
            if (IsDrugLine(prescD, i)) {
                // The stock is checked before anything of this line is written; the result goes on
                // to WriteDispensingLine, whose update tests the batch once more.
                need = CheckStock(w, prescD, i);
                drugLines = true;
            }
            w.run(details.at(i, prescNo));
            WriteChargeLine(w, rcptNo, prescD, i);
            if (drugLines)
                WriteDispensingLine(w, dispensingNo, prescNo, Memo, prescD, i, need);
        }
        // Placed after the loop because it groups the charge lines which the loop has written.
        const QString examNos = BookExamAppointments(w, rcptNo, prescNo, m, r, ExamClass, ExamSubClass, StrPerformBy);
        // The receipt and appointment numbers are known only now, so the head row gets them
        // afterwards. exam_no can hold a list such as "H12.000001,J320000001". PrescReturn needs
        // this receipt number to take the order back.
        w.run(QStringLiteral("update outpdoctor..presc_master set rcpt_no='") + esc(rcptNo) +
              QStringLiteral("',prescflag='T',exam_no='") + esc(examNos) + QStringLiteral("'  where presc_no='") +
              esc(prescNo) + u'\'');
        // A doctor without a row for this registration gets one starting at 1; an existing row is
        // counted up only when the order has drug lines.
        const RecordsetPtr doctor = w.run(DoctorRowLookup(strRegist_NO, stroperator));
        if (!hasRow(doctor))
            w.run(DoctorRowInsert(strRegist_NO, strpatient_id, strname, stroperator, prescNo, 1, CardNO));
        else if (drugLines)
            w.run(DoctorRowCountUp(strRegist_NO, stroperator));
        w.commit();
        return true;
    } catch (...) {
        LbPrescNo.clear();
        ReportFailure();
        return false;
    }
}

// Deletes an order that has not been charged. An unknown number gives false without a message, a
// charged order gives false with one.
bool ClsPresc::DelPresc(const QString& prescNo, const QString& RegistNo)
{
    try {
        // The lookup and the refusals happen without a transaction, so none is open while the
        // message box waits for the user; begin() starts it just before the deletions.
        WriterConnection w(WriterConnection::NoTransaction);
        const QString key = esc(prescNo);
        const RecordsetPtr rs = w.run(QStringLiteral("select * from outpdoctor.dbo.presc_master where presc_no='") +
                                      key + u'\'');
        if (!hasRow(rs))
            return false;
        // Trimmed and compared in upper case, so "t" or "T " also counts as charged.
        if (Common::TrimValue(rs->value(u"PrescFlag")).toUpper() == u"T") {
            platform::seams::msgBox(nullptr, QStringLiteral("此单已经收过费不能修改或者删除！"));
            return false;
        }
        // Read from the head row now because that row is deleted below. The count belongs to this
        // doctor, who need not be the user deleting the order.
        const QString doctor = rs->text(u"operator");
        w.begin();
        // Must be asked before the details are deleted; afterwards the answer would be no for
        // every order.
        const bool drugOrder =
            hasRow(w.run(QStringLiteral("select * from outpdoctor.dbo.presc_detail where presc_no='") + key +
                         QStringLiteral("' and (item_class='A' or item_class='B')")));
        w.run(QStringLiteral("delete outpdoctor.dbo.presc_detail where presc_no='") + key + u'\'');
        w.run(QStringLiteral("delete outpdoctor.dbo.presc_master where presc_no='") + key + u'\'');
        // Only the ordering doctor's count, which only drug orders raise, and never below 0.
        if (drugOrder)
            w.run(QStringLiteral("update OutpDoctor.dbo.DoctorManagePat set prescnumber=prescnumber-1 where "
                                 "regist_no='") +
                  esc(RegistNo) + QStringLiteral("' and Order_Doctor ='") + esc(doctor) +
                  QStringLiteral("' and prescnumber>0"));
        w.commit();
        return true;
    } catch (...) {
        ReportFailure();
        return false;
    }
}

// Voids a charged order: IsPham takes it out of the pharmacy's queue and gives the stock back,
// otherwise its appointments are closed. Both ways end by marking the order and its receipt, and
// the commit comes after that, so a refusal or an error on the way leaves nothing committed.
bool ClsPresc::PrescReturn(const QString& prescNo, bool IsPham)
{
    // Shows the reason and yields false, so that a refusal is a single return statement.
    const auto refuse = [](const QString& text) {
        platform::seams::msgBox(nullptr, text);
        return false;
    };
    try {
        WriterConnection w;
        const RecordsetPtr master =
            w.run(QStringLiteral("select * from outpdoctor..presc_master where presc_no='") + esc(prescNo) + u'\'');
        if (!hasRow(master))
            return false;
        // This number, not the prescription number, leads to the queue row, the appointments and
        // the receipt.
        const QString rcptNo = Common::TrimValue(master->value(u"Rcpt_No"));
        const QString flag = Common::TrimValue(master->value(u"PrescFlag")).toUpper();
        // Only a charged order with its receipt: an empty number would reach other orders' rows.
        if (flag == u"C")
            return refuse(QStringLiteral("此单已经作废，不用重复作废！"));
        if (flag != u"T" || rcptNo.isEmpty())
            return refuse(QStringLiteral("此单未收费，不能作废！"));
        const QString rcpt = esc(rcptNo);
        if (IsPham) {
            const RecordsetPtr pending = w.run(
                QStringLiteral("select * from [phamstorenew].[dbo].[Outp_Presc_Master_Temp] where rcpt_no='") + rcpt +
                u'\'');
            // A charged drug order with no row left in the queue is taken as already dispensed.
            if (!hasRow(pending))
                return refuse(QStringLiteral("药品已发，不能作废！"));
            // Both values are kept before the row is deleted: the number finds the queued lines,
            // and the pharmacy is the storage that gets the stock back.
            const QString dispensingNo = pending->text(u"Presc_no");
            const QString pharmacy = pending->text(u"performed_by");
            // The pharmacy may have taken the row since the read.
            if (w.runCounted(QStringLiteral("delete  [phamstorenew].[dbo].[Outp_Presc_Master_Temp] where rcpt_no='") +
                             rcpt + u'\'') == 0)
                return refuse(QStringLiteral("药品已发，不能作废！"));
            struct Line {
                QString sno, prescNo, code, drugSpec, batch;
            };
            // The lines are collected before the loop, which runs further statements on the same
            // connection.
            std::vector<Line> lines;
            const RecordsetPtr rs = w.run(
                QStringLiteral("select * from  [phamstorenew].[dbo].[Outp_Presc_detail_Temp] where presc_no='") +
                esc(dispensingNo) + u'\'');
            if (rs->isOpen())
                for (; !rs->eof(); rs->moveNext())
                    lines.push_back({rs->text(u"Presc_SNo"), rs->text(u"DPrescNo"), rs->text(u"pham_code"),
                                     rs->text(u"Pham_Spec"), rs->text(u"batch_time")});
            for (const Line& l : lines) {
                // What the save took: the line's amount, not the rounded-off package count.
                const RecordsetPtr d =
                    w.run(QStringLiteral("select amount from outpdoctor..presc_detail where presc_no='") +
                          esc(l.prescNo) + QStringLiteral("' and presc_sno=") +
                          QString::number(IntegerValue(l.sno, QStringLiteral("Presc_SNo"))));
                // Without the stored amount the quantity to give back is unknown. Raising here
                // also abandons the deletion of the queue row and any stock already returned for
                // earlier lines.
                if (!hasRow(d) || d->value(u"amount").isNull())
                    Raise(1000, QStringLiteral("ClsPresc.PrescReturn"),
                          QStringLiteral("处方【") + l.prescNo + QStringLiteral("】第") + l.sno +
                              QStringLiteral("行无明细，不能退还库存"));
                const QString amount = DecimalLiteral(d->text(u"amount"), QStringLiteral("amount"));
                // A line of 24 units queued as 2 packages gives 24 back. A Null usable quantity
                // stays Null, as Null plus a number is Null, in step with how the save treats it.
                w.run(QStringLiteral("update [phamstorenew].[dbo].[pham_stock_table] set "
                                     "usable_quantity=usable_quantity +") +
                      amount + QStringLiteral(" where  storage = '") + esc(pharmacy) +
                      QStringLiteral("' and   pham_code = '") + esc(l.code) + QStringLiteral("' and pham_spec ='") +
                      esc(l.drugSpec) + QStringLiteral("' and batch_time = '") + esc(l.batch) + u'\'');
            }
            // Comes after the loop and uses the dispensing number, since these rows are not stored
            // under the receipt number in this query.
            w.run(QStringLiteral("delete  [phamstorenew].[dbo].[Outp_Presc_detail_Temp] where presc_no='") +
                  esc(dispensingNo) + u'\'');
        } else {
            // One appointment of the receipt with a flag other than '0' refuses the whole return,
            // so that a partly performed order is not voided.
            if (hasRow(w.run(QStringLiteral("select * from exam..exam_appoints where perform_flag<>'0' and rcpt_no='") +
                             rcpt + u'\'')))
                return refuse(QStringLiteral("医技有确认、冲红、作废记录，不能作废。"));
            w.run(QStringLiteral("update exam..exam_appoints set perform_flag='1' where rcpt_no='") + rcpt + u'\'');
        }
        // From here on a second call for the same order stops at the "C" check, so its stock
        // cannot be given back twice.
        w.run(QStringLiteral("update outpdoctor..presc_master set prescflag='C'  where presc_no='") + esc(prescNo) +
              u'\'');
        // The receipt is marked, not deleted; the charge lines and the payment line are left as
        // they were.
        w.run(QStringLiteral("update outpbill..outp_rcpt_master set state_flag=1  where rcpt_no='") + rcpt + u'\'');
        w.commit();
        return true;
    } catch (...) {
        ReportFailure();
        return false;
    }
}

/*
 * Turns a prescription or an examination request into SQL inserts for Presc_Master and
 * Presc_Detail and runs them over one WriterConnection per save. Statement text is made by small
 * functions that hold no connection; the two saving methods order those statements, commit at the
 * end and turn any exception into a reported failure. Numbers are checked while the text is built,
 * which happens before the connection opens, so a bad amount costs no database work. The
 * prescription number comes from the database afterwards, and is therefore put into line inserts
 * that are already otherwise finished. A separate method writes one examination appointment
 * without a transaction.
 */
#include "workstation/data/clspresc.h"

#include "platform/data/literals.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"
#include "workstation/core/globals.h"
#include "workstation/core/helpers.h"
#include "workstation/data/tables.h"
#include "workstation/data/writer.h"

#include <array>

using platform::data::RecordsetPtr;
using platform::data::textLiteral;
using namespace outpdata;

namespace outpdata::presc {

namespace {

// The fields written as numbers.
constexpr std::array<int, 11> kNumberFields = {0, 11, 13, 14, 18, 19, 21, 27, 28, 30, 31};
// Of them the counts and amounts, never below zero: line number, repetition, amount, price,
// costs, charges, group and sub-group numbers, days.
constexpr std::array<int, 9> kCountFields = {0, 11, 13, 14, 18, 19, 27, 28, 30};

// Decides whether a line field is written as a checked decimal or as quoted text. The positions
// are those of OrderDetailArray, so a field inserted or moved there must be followed in both
// tables above.
bool isNumberField(int field)
{
    for (int f : kNumberFields)
        if (f == field)
            return true;
    return false;
}

// Is asked only about number fields. Fields 21 and 31 are the two numbers missing from the count
// list, so they may be negative; the other nine are refused below zero.
Sign signOf(int field)
{
    for (int f : kCountFields)
        if (f == field)
            return Sign::NonNegative;
    return Sign::Any;
}

// Joins columns and values by position and compares neither their counts nor their order. The
// values must already be SQL literals or expressions, because nothing is quoted here.
QString insert(const QString& table, const QStringList& columns, const QStringList& values)
{
    return QStringLiteral("insert into ") + table + QStringLiteral(" (") + columns.join(u',') +
           QStringLiteral(") values (") + values.join(u',') + u')';
}

// The values of the 21 columns every presc_master row starts with.
QStringList masterValues(const QString& prescNo, const MasterFields& m)
{
    // The order is that of the table's columns, not that of MasterFields: the card number stands
    // last here, but before IsDj in the struct. The date is the expression getdate(), left
    // unquoted so that the server fills in its own time. Both callers append their extra values
    // after these 21.
    return {textLiteral(prescNo),
            textLiteral(m.Regist_NO),
            textLiteral(m.patient_id),
            textLiteral(m.name),
            textLiteral(NamePhonetic(m.name_phonetic)),
            textLiteral(m.sex),
            textLiteral(m.age),
            textLiteral(m.inentity),
            textLiteral(m.charge_type),
            textLiteral(m.Unit_In_Contract),
            QStringLiteral("getdate()"),
            DecimalLiteral(m.total_costs, QStringLiteral("total_costs"), Sign::NonNegative),
            DecimalLiteral(m.total_charges, QStringLiteral("total_charges"), Sign::NonNegative),
            textLiteral(m.operator_),
            textLiteral(m.RCPT_NO),
            textLiteral(m.Order_dept),
            textLiteral(m.PrescFlag),
            textLiteral(m.Visit_no),
            textLiteral(m.IsDj),
            textLiteral(m.Memo),
            textLiteral(m.CardNO)};
}

QString lineName(int line, int field)
{
    return QStringLiteral("明细第") + QString::number(line + 1) + QStringLiteral("行 ") +
           columns::PrescDetail().at(field + 1);
}

// A line insert up to its prescription number, and what follows the number: its other
// values, every number checked as the insert writes it.
const QString& detailHead()
{
    // Built once on first use and shared by every line insert. It ends right after the opening
    // bracket of the values, where the quoted prescription number has to follow.
    static const QString head = QStringLiteral("insert into outpdoctor.dbo.Presc_Detail (") +
                                columns::PrescDetail().join(u',') + QStringLiteral(") values (");
    return head;
}

// Starts with a comma and ends with the closing bracket, so that head, number and tail join
// without further punctuation. Fields are written in index order, which must match the detail
// columns after the first one.
QString detailTail(const OrderDetailArray& lines, int line)
{
    QString tail;
    tail.reserve(512);
    for (int f = 0; f < OrderDetailArray::FieldCount; ++f) {
        tail += u',';
        const QString& text = lines.at(f, line);
        // The name is handed over as a callable instead of ready text, so this loop does not build
        // a label for each number itself. The sign rule goes along with the field, so a negative
        // price fails here, not in the database.
        tail += isNumberField(f) ? DecimalLiteral(text, [line, f] { return lineName(line, f); }, signOf(f))
                                 : textLiteral(text);
    }
    tail += u')';
    return tail;
}

}  // namespace

// Cuts to 20 characters and then trims, so a cut that falls just after a space leaves no blank at
// the end. Text of 20 characters or fewer is returned untouched, including any blanks around it.
QString NamePhonetic(const QString& pinyin)
{
    constexpr qsizetype width = 20;
    return pinyin.size() > width ? pinyin.left(width).trimmed() : pinyin;
}

// Makes the file-local builder reachable from outside, under the same terms: the values come as
// finished literals, in the order of the columns.
QString InsertStatement(const QString& table, const QStringList& columns, const QStringList& values)
{
    return insert(table, columns, values);
}

// Adds the diagnosis as the 22nd value. Besides giving the statement, building it checks the total
// costs and charges, which CheckNumbers relies on.
QString MasterInsert(const QString& prescNo, const MasterFields& m, const QString& diag)
{
    return insert(QStringLiteral("outpdoctor.dbo.Presc_Master"), columns::PrescMaster(),
                  masterValues(prescNo, m) << textLiteral(diag));
}

// Follows the 21 shared values with six of the request: request number, diagnosis, class, and the
// three examination texts. This order has to stay that of columns::RequestMaster().
QString RequestMasterInsert(const QString& prescNo, const MasterFields& m, const QString& examNo, const QString& diag,
                            const QString& examClass, const QString& examBB, const QString& examJJFlag,
                            const QString& examDemo)
{
    return insert(QStringLiteral("outpdoctor.dbo.Presc_Master"), columns::RequestMaster(),
                  masterValues(prescNo, m) << textLiteral(examNo) << textLiteral(diag) << textLiteral(examClass) <<
                  textLiteral(examBB)
                                           << textLiteral(examJJFlag) << textLiteral(examDemo));
}

// Builds and checks all the lines at once, so a bad number in the last line stops the save before
// the first line is written. With an upper bound of -1 the loop does not run and no tails are
// kept.
DetailInserts::DetailInserts(const OrderDetailArray& lines)
{
    tails_.reserve(lines.upperBound() + 1);
    for (int i = 0; i <= lines.upperBound(); ++i)
        tails_ << detailTail(lines, i);
}

// Completes a prepared line once the prescription number is known. The line must be one the
// constructor went through, from 0 to the upper bound of that array.
QString DetailInserts::at(int line, const QString& prescNo) const
{
    return detailHead() + textLiteral(prescNo) + tails_.at(line);
}

// Finds the stock of one exact batch: storage, drug code, specification and batch must all match.
// Quantities and prices come both per package and per smallest unit; checkStock reads
// usable_quantity, the one not divided by package_Amount.
QString StockLookup(const OrderDetailArray& lines, int line)
{
    using F = OrderDetailArray;
    static const QString head = QStringLiteral(
        "select stock.pham_code,stock.pham_spec,name.pham_name,batch_time,stock.pham_unit,stock.pr_rate,"
        "package_spec,package_unit,Quantity/package_Amount as quantity,Quantity as MinQuantity,"
        "Usable_Quantity/package_Amount as Usable,usable_quantity,Retail_Price*Package_Amount as Retail,"
        "Retail_Price,purchase_price*package_Amount as Purchase,Purchase_price,Batch_No,Expire_Date,"
        "supply_Ind,firm_id,location from phamstorenew.dbo.pham_stock_table stock,"
        "phamstorenew.dbo.pham_name_dict name where stock.pham_code=name.pham_code and "
        "name.std_indicator=1 and storage='");
    // one allocation: the statement is long and made once per drug line
    QString sql;
    sql.reserve(head.size() + 120);
    // The head ends inside an open quote. Each following piece closes the quote before it and
    // opens the next, and the final character closes the last, so values and pieces must keep
    // alternating; each value has its own quotes escaped.
    sql += head;
    sql += glbPublic::EscapeQuotes(lines.at(F::performed_by, line));
    sql += QLatin1StringView("' and stock.pham_code='");
    sql += glbPublic::EscapeQuotes(lines.at(F::item_code, line));
    sql += QLatin1StringView("' and pham_spec='");
    sql += glbPublic::EscapeQuotes(lines.at(F::item_spec, line));
    sql += QLatin1StringView("' and batch_time='");
    sql += glbPublic::EscapeQuotes(lines.at(F::batch_no, line));
    sql += u'\'';
    return sql;
}

// The key is registration plus doctor, so each doctor seen on one registration has a separate row.
// The saves only ask whether a row came back.
QString DoctorRowLookup(const QString& registNo, const QString& doctor)
{
    return QStringLiteral("select * from OutpDoctor.dbo.DoctorManagePat  where regist_no ='") +
           glbPublic::EscapeQuotes(registNo) + QStringLiteral("' and Order_Doctor ='") +
           glbPublic::EscapeQuotes(doctor) + u'\'';
}

// The count is written as a bare number and the rest as text literals. Both saves pass 1, counting
// the prescription being saved, whose number the row also stores.
QString DoctorRowInsert(const QString& registNo, const QString& patientId, const QString& patientName,
                        const QString& doctor, const QString& prescNo, int prescNumber, const QString& cardNo)
{
    return insert(QStringLiteral("OutpDoctor.dbo.DoctorManagePat"), columns::DoctorManagePat(),
                  {textLiteral(registNo), textLiteral(patientId), textLiteral(patientName), textLiteral(doctor),
                   textLiteral(prescNo),
                   QString::number(prescNumber), textLiteral(cardNo)});
}

// Lets the database add 1 to its stored value, so no count read earlier is written back. The
// condition is the same pair as in DoctorRowLookup and has to stay so, or the row found and the
// row counted could differ.
QString DoctorRowCountUp(const QString& registNo, const QString& doctor)
{
    return QStringLiteral("update OutpDoctor.dbo.DoctorManagePat set prescnumber=prescnumber+1 where regist_no='") +
           glbPublic::EscapeQuotes(registNo) + QStringLiteral("' and Order_Doctor ='") +
           glbPublic::EscapeQuotes(doctor) + u'\'';
}

// Item classes a and b count as drugs in either case. The text is not trimmed, so a class with a
// blank beside the letter is not matched and its line gets no stock check.
bool IsDrugLine(const OrderDetailArray& lines, int line)
{
    const QString c = lines.at(OrderDetailArray::item_class, line).toLower();
    return c == u"a" || c == u"b";
}

// Gives the first letter of a request number made without a counter row. The class must match
// exactly; anything else, empty text included, gets M.
QString RequestPrefix(const QString& examClass)
{
    if (examClass == u"检查")
        return QStringLiteral("J");
    if (examClass == u"化验")
        return QStringLiteral("H");
    if (examClass == u"手术")
        return QStringLiteral("S");
    return QStringLiteral("M");
}

// Brings a short department code to three places with @: "5" gives "5@@" and "12" gives "12@". A
// longer one is cut, so "2031" gives "203", while an empty code stays empty and is not padded.
QString RequestDeptPart(const QString& performBy)
{
    const QString code = platform::runtime::Trim(performBy);
    if (code.size() == 1)
        return code + QStringLiteral("@@");
    if (code.size() == 2)
        return code + u'@';
    return platform::runtime::Trim(performBy.left(3));
}

}  // namespace outpdata::presc

namespace {

using namespace outpdata::presc;

// The new prescription number; a sequence that answers no number fails the save.
QString takePrescNo(WriterConnection& w)
{
    const RecordsetPtr rs = w.run(QString::fromUtf16(SequenceCall));
    // A closed recordset, a missing row and a blank value all end as an empty string, so the
    // single test below covers the three cases.
    const QString no = rs->isOpen() && !rs->eof() ? Common::TrimValue(rs->value(u"SequenceNo")) : QString();
    if (no.isEmpty())
        Raise(1000, QStringLiteral("PhamstoreNew.dbo.Get_Sequence"), QStringLiteral("未取得处方号"));
    return no;
}

// Refuses a drug line whose batch has no stock row or less usable stock than the line needs
// (amount × repetition); a batch whose usable quantity is Null is not compared.
double checkStock(WriterConnection& w, const OrderDetailArray& lines, int line)
{
    using F = OrderDetailArray;
    const QString stockSource = QStringLiteral("药品库存");
    const QString name = lines.at(F::item_name, line);
    // Parsed first, so that a bad number is named rather than met as a SQL error.
    const double amount = DecimalValue(
        lines.at(F::amount, line), [line] { return QStringLiteral("明细第%1行 amount").arg(line + 1); },
        Sign::NonNegative);
    // Checked like the amount, with its own field name in the message, before the stock query is
    // run.
    const double repetition = DecimalValue(
        lines.at(F::repetition, line), [line] { return QStringLiteral("明细第%1行 repetition").arg(line + 1); },
        Sign::NonNegative);
    const RecordsetPtr rs = w.run(StockLookup(lines, line));
    if (!rs->isOpen() || rs->eof())
        Raise(1000, stockSource, QStringLiteral("药品【") + name + QStringLiteral("】无库存总帐记录!"));
    // The product goes through text and back, so the comparison uses the number as CStr writes it
    // and not the raw binary product.
    const double need = platform::runtime::CDbl(platform::runtime::CStr(amount * repetition));
    const QVariant usable = rs->value(u"usable_quantity");
    // Only a need above the usable quantity is refused: amount 2.5 with repetition 4 needs 10,
    // which passes with 10 in stock and fails with 9.5.
    if (!usable.isNull() && need > usable.toDouble())
        Raise(1000, stockSource,
              QStringLiteral("药品【") + name + QStringLiteral("】规格【") + lines.at(F::item_spec, line) +
                  QStringLiteral("】批次【") + lines.at(F::batch_no, line) + QStringLiteral("】库存不足!"));
    return need;
}

}  // namespace

namespace outpdata::presc {
// Every number of the master and the lines, checked before the first statement runs.
DetailInserts CheckNumbers(const MasterFields& m, const OrderDetailArray& lines)
{
    // The statement is thrown away; it is built only because building it checks the master's two
    // totals. The empty number and diagnosis are placeholders with no part in that check. Removing
    // this line would move the check to after the connection is open and a number has been taken.
    MasterInsert(QString(), m, QString());
    return DetailInserts(lines);
}
// This and the next function give the file-local helpers a name usable from outside. Both work on
// the caller's connection, so what they run belongs to whatever transaction that caller holds.
QString TakePrescNo(WriterConnection& w) { return takePrescNo(w); }
double CheckStock(WriterConnection& w, const OrderDetailArray& lines, int line) { return checkStock(w, lines, line); }
}  // namespace outpdata::presc

// Saves a prescription in the order number, master, lines, doctor's row, commit. LbPrescNo carries
// the new number only when the result is true; every failure leaves it empty.
bool ClsPresc::AddPresc(const QString& strRegist_NO, const QString& strpatient_id, const QString& strname,
                        const QString& strname_phonetic, const QString& strsex, const QString& lngage,
                        const QString& strinentity, const QString& strcharge_type, const QString& strUnit_In_Contract,
                        const QString& vartotal_costs, const QString& vartotal_charges, const QString& stroperator,
                        const QString& strRCPT_NO, const QString& strOrder_dept, const QString& strPrescFlag,
                        const QString& strVisit_no, const QString& CardNO, const QString& IsDj, const QString& Memo,
                        const OrderDetailArray& prescD, const QString& StrDiag, QString& LbPrescNo)
{
    // Filled by position from arguments of one type, so two swapped entries would still compile
    // and land in the wrong columns. Keep the order equal to the declaration of MasterFields.
    const MasterFields m{strRegist_NO,   strpatient_id, strname,       strname_phonetic, strsex,
                         lngage,         strinentity,   strcharge_type, strUnit_In_Contract, vartotal_costs,
                         vartotal_charges, stroperator, strRCPT_NO,    strOrder_dept,    strPrescFlag,
                         strVisit_no,    CardNO,        IsDj,          Memo};
    try {
        // Stands before the connection on purpose: a bad number ends the save with nothing opened
        // and no prescription number used up.
        const DetailInserts details = CheckNumbers(m, prescD);
        WriterConnection w;
        const QString prescNo = takePrescNo(w);
        LbPrescNo = prescNo;
        w.run(MasterInsert(prescNo, m, StrDiag));
        bool stockChecked = false;
        for (int i = 0; i <= prescD.upperBound(); ++i) {
            if (IsDrugLine(prescD, i)) {
                // Checked right before the line's own insert. When the third line lacks stock, the
                // master and two lines have already been run, but the exception skips the commit.
                checkStock(w, prescD, i);
                stockChecked = true;
            }
            w.run(details.at(i, prescNo));
        }
        const RecordsetPtr doctor = w.run(DoctorRowLookup(strRegist_NO, stroperator));
        // A new row starts at 1 whatever the prescription holds, while an existing row is counted
        // up only when at least one line was a drug. A first prescription without drugs gives 1, a
        // second with drugs 2, and a third without drugs leaves it at 2.
        if (!doctor->isOpen() || doctor->eof())
            w.run(DoctorRowInsert(strRegist_NO, strpatient_id, strname, stroperator, prescNo, 1, CardNO));
        else if (stockChecked)
            w.run(DoctorRowCountUp(strRegist_NO, stroperator));
        w.commit();
        return true;
    } catch (...) {
        // The number was handed out before the inserts, so it must be withdrawn here. The
        // connection is a local of the try block and is already destroyed when this runs.
        LbPrescNo.clear();
        ReportFailure();
        return false;
    }
}

// Saves an examination, laboratory or operation request: it settles a request number first, then
// writes master and lines as AddPresc does. It makes no stock check, and an existing doctor's row
// is left uncounted. Parameters without a name are accepted but not stored by this method.
bool ClsPresc::AddPrescSQD(const QString& strRegist_NO, const QString& strpatient_id, const QString& strname,
                           const QString& strname_phonetic, const QString& strsex, const QString& lngage,
                           const QString& strinentity, const QString& strcharge_type,
                           const QString& strUnit_In_Contract, const QString& vartotal_costs,
                           const QString& vartotal_charges, const QString& stroperator, const QString& strRCPT_NO,
                           const QString& strOrder_dept, const QString& strPrescFlag, const QString& /*strVisit_no*/,
                           const QString& CardNO, const QString& IsDj, const QString& Memo, const QString& ExamClass,
                           const QString& /*ExamSubClass*/, const QString& StrPerformBy,
                           const QString& /*StrTestCause*/, const QString& /*StrSpecimen*/,
                           const QString& /*StrSpecimennotes*/, const QString& /*StrClinSymp*/,
                           const QString& /*StrPhySign*/, const QString& StrClinDiag, const QString& /*StrNotice*/,
                           const QString& /*StrReqMemo*/, const QString& /*Birth_date*/,
                           const OrderDetailArray& prescD, QString& LbPrescNo, const QString& Exam_class,
                           const QString& Exam_BB, const QString& Exam_JJFlag, const QString& Exam_Demo)
{
    // The visit number is written as "0" whatever the caller passes. As in AddPresc, the entries
    // are matched by position.
    const MasterFields m{strRegist_NO,     strpatient_id, strname,        strname_phonetic,    strsex,
                         lngage,           strinentity,   strcharge_type, strUnit_In_Contract, vartotal_costs,
                         vartotal_charges, stroperator,   strRCPT_NO,     strOrder_dept,       strPrescFlag,
                         QStringLiteral("0"), CardNO,     IsDj,           Memo};
    const QString prefix = RequestPrefix(ExamClass);
    const QString deptPart = RequestDeptPart(StrPerformBy);
    // The plain first three characters, used as the key for App_Master. The part padded with @ is
    // used only inside a newly made request number.
    const QString dept = StrPerformBy.left(3);
    try {
        const DetailInserts details = CheckNumbers(m, prescD);
        WriterConnection w;
        const RecordsetPtr app = w.run(QStringLiteral("select * from hiscomm.dbo.App_Master where name ='") +
                                       glbPublic::EscapeQuotes(ExamClass) + QStringLiteral("' and dept='") +
                                       glbPublic::EscapeQuotes(dept) + u'\'');
        // Takes the counter's app_no when the class and department have a row. Otherwise the
        // number is put together as the first one: 检查 for department "12" gives J, 12@ and 000001,
        // so J12@000001.
        const QString requestNo =
            app->isOpen() && !app->eof()
                ? Common::TrimValue(app->value(u"app_no"))
                : platform::runtime::Trim(prefix + deptPart + platform::runtime::Format(1.0, QStringLiteral("000000")));
        // Set as soon as the number is known, before the inserts. The failure path clears
        // LbPrescNo only, so this value alone does not show that a request was saved.
        glbPublic::gLastRequestNo = requestNo;
        // Runs after the number was read and with the same class and department, on the same
        // connection as the inserts that follow.
        w.run(QStringLiteral(" Hiscomm.dbo.Up_AppMaster('") + glbPublic::EscapeQuotes(ExamClass) +
              QStringLiteral("','") + glbPublic::EscapeQuotes(dept) + QStringLiteral("','") +
              glbPublic::EscapeQuotes(requestNo) + QStringLiteral("')"));
        const QString prescNo = takePrescNo(w);
        LbPrescNo = prescNo;
        w.run(RequestMasterInsert(prescNo, m, requestNo, StrClinDiag, Exam_class, Exam_BB, Exam_JJFlag, Exam_Demo));
        for (int i = 0; i <= prescD.upperBound(); ++i)
            w.run(details.at(i, prescNo));
        const RecordsetPtr doctor = w.run(DoctorRowLookup(strRegist_NO, stroperator));
        // Only a missing row is acted on, and it starts at 1. There is no count-up branch here,
        // unlike in AddPresc.
        if (!doctor->isOpen() || doctor->eof())
            w.run(DoctorRowInsert(strRegist_NO, strpatient_id, strname, stroperator, prescNo, 1, CardNO));
        w.commit();
        return true;
    } catch (...) {
        LbPrescNo.clear();
        ReportFailure();
        return false;
    }
}

// Writes one appointment row, with every value in quotes, dates and amounts included. There is no
// result: a failure is only reported, so a caller cannot tell it from success by the return.
void ClsPresc::Insertexamappoints(
    const QString& strexam_no, const QString& strpatient_id, const QString& strvisit_id, const QString& strname,
    const QString& strname_phonetic, const QString& strsex, const QString& strbirth_date,
    const QString& strbirth_place, const QString& stridentity_Name, const QString& strcharge_type,
    const QString& straddress, const QString& strPhone, const QString& strexam_class,
    const QString& strexam_sub_class, const QString& strtest_cause, const QString& StrSpecimen,
    const QString& strspecimen_notes, const QString& strspecimen_Reve_Date, const QString& strclin_symp,
    const QString& strphys_sign, const QString& strrelevant_lab_test, const QString& strrelevant_diag,
    const QString& strclin_diag, const QString& strexam_mode, const QString& strdevice,
    const QString& strPERFORMED_BY, const QString& strpatient_source, const QString& strfacility,
    const QString& strreq_date, const QString& strreq_dept, const QString& strreq_doctor, const QString& strreq_memo,
    const QString& strappoint_date, const QString& StrNotice, const QString& strperform_date,
    const QString& strreport_date, const QString& strtechnician, const QString& strreporter,
    const QString& strverify, const QString& strresult_status, const QString& strcosts, const QString& strcharges,
    const QString& strcharge_flag, const QString& strperform_flag, const QString& strexam_flag,
    const QString& strRCPT_NO, const QString& strEntered_by, const QString& strExam_Cancel_Flag,
    const QString& /*DeptCode*/)
{
    QStringList values;
    // The order must be exactly that of columns::ExamAppoints(), as the insert pairs them by
    // position. Pointers are listed so that the strings are not copied into the list; an empty
    // argument is stored as an empty text.
    for (const QString* v :
         {&strexam_no,         &strpatient_id,     &strvisit_id,        &strname,
          &strname_phonetic,   &strsex,            &strbirth_date,      &strbirth_place,
          &stridentity_Name,   &strcharge_type,    &straddress,         &strPhone,
          &strexam_class,      &strexam_sub_class, &strtest_cause,      &StrSpecimen,
          &strspecimen_notes,  &strspecimen_Reve_Date, &strclin_symp,   &strphys_sign,
          &strrelevant_lab_test, &strrelevant_diag, &strclin_diag,      &strexam_mode,
          &strdevice,          &strPERFORMED_BY,   &strpatient_source,  &strfacility,
          &strreq_date,        &strreq_dept,       &strreq_doctor,      &strreq_memo,
          &strappoint_date,    &StrNotice,         &strperform_date,    &strreport_date,
          &strtechnician,      &strreporter,       &strverify,          &strresult_status,
          &strcosts,           &strcharges,        &strcharge_flag,     &strperform_flag,
          &strexam_flag,       &strRCPT_NO,        &strEntered_by,      &strExam_Cancel_Flag})
        values << glbPublic::EscapeQuotes(*v);
    try {
        // the costs and charges stand quoted as every value, but are amounts: checked as the
        // other writers' numbers, so that no text reaches the decimal columns
        values[40] = DecimalLiteral(strcosts, QStringLiteral("costs"), Sign::NonNegative);
        // Positions 40 and 41 are those of costs and charges in the list above, counted from 0.
        // Adding or removing an entry before them means changing both indexes, or the checked
        // amounts would overwrite other columns.
        values[41] = DecimalLiteral(strcharges, QStringLiteral("charges"), Sign::NonNegative);
        const QString sql = QStringLiteral("insert into exam.dbo.exam_appoints (") +
                            columns::ExamAppoints().join(u',') + QStringLiteral(" ) values  ('") +
                            values.join(QStringLiteral("','")) + QStringLiteral("')");
        // A single insert needs no grouping with other statements, so no transaction is opened and
        // no commit follows.
        WriterConnection w(WriterConnection::NoTransaction);
        w.run(sql);
    } catch (...) {
        ReportFailure();
    }
}

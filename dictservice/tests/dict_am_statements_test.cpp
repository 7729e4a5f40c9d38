// Statements and failure forms of the dictionary classes Administration … Measures.
#include "dictservice/frame.h"
#include "platform/automation/classstore.h"
#include "platform/data/connection.h"
#include "platform/testing/datafolder.h"
#include "platform/testing/errors.h"

#include <gtest/gtest.h>

using namespace platform::automation;
using quillet::Failure;

namespace {
// The expected statements are decoded as UTF-8 too, so an argument in Chinese and its copy inside
// the statement text agree.
QVariant t(const char* text) { return QString::fromUtf8(text); }
// Stands for an argument left out, which sets no condition. Administration.Find with M and an
// input code tests the input code alone, while t("") in place of M adds administration_code='' to
// the statement.
const QVariant M = missing();

// One method call with the statement it must run. The same row serves two checks: with the tables
// in place it must succeed, and with the tables dropped it must fail in the given form.
struct Case {
    const char* cls;
    const char* method;
    QVariantList args;
    // Compared character by character, so doubled spaces, tabs, trailing spaces and the letter
    // case of table names all count. A change in how a class puts its text together shows up here
    // even when the database would treat both texts alike.
    const char* statement;
    // Which parts the error description is made of; checkFailures reads it, checkStatements does
    // not.
    Failure form;
};

QVariant call(const Case& c)
{
    ObjectPtr o = createObject(QStringLiteral("Quillet.") + QString::fromLatin1(c.cls));
    // Passes on a copy, because the case is const and its table is used again by a second test.
    QVariantList args = c.args;
    return o->call(QString::fromLatin1(c.method), args);
}

// The statement is included because many cases share class and method. Statements can hold percent
// signs, as in like '%a%'; one arg() call with all three texts fills the places in a single pass
// and does not look for place markers in text already put in.
QString label(const Case& c) { return QStringLiteral("%1.%2: %3").arg(c.cls, c.method, QString::fromUtf8(c.statement)); }

// Every case runs on the demo data folder without error and runs exactly its statement.
void checkStatements(const std::vector<Case>& cases)
{
    // All cases of a table share one folder, so the writers among them change what later cases
    // find. This does no harm here, since the text of the statement is checked and not the rows it
    // returns or touches.
    platform::testing::makeDataFolder(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(label(c).toStdString());
        try {
            // The result is dropped on purpose; dict_am_data_test.cpp checks rows and values.
            call(c);
        } catch (const Error& e) {
            // Reports the error and still falls through to the comparison below, so a failing case
            // shows the database message and any difference in the statement together.
            ADD_FAILURE() << e.description().toStdString();
        }
        // Read straight after the call, before the next case replaces the recorded text. The
        // conversion to std::string lets the test library print both sides as readable text.
        EXPECT_EQ(quillet::lastStatement().toStdString(), std::string(c.statement));
    }
}

// With the tables gone every case fails with its class's identity and its method's text form.
void checkFailures(const std::vector<Case>& cases)
{
    // Starts with the tables present, because the script below drops them by name and an earlier
    // failure test has already dropped its own.
    platform::testing::makeDataFolder(true);
    // With the tables gone, a correctly built statement fails when the database runs it, which
    // gives an error for each case without any special hook in the classes. A case on a table not
    // named here would succeed and break the test, so a new table has to be added to this script
    // as well. The stock table is left alone: the statement that joins it also reads
    // clinic_item_name_dict, and that is enough to make it fail.
    platform::testing::runOn(
        platform::data::defaultDataFolder(), QStringLiteral("hiscomm"),
        QStringLiteral(
            "drop table administration_dict; drop table admission_cause_dict; drop table anaesthesia_dict;"
            "drop table anci_exam_item_dict; drop table anci_treat_item_dict; drop table bed_approved_type_dict;"
            "drop table bed_class_dict; drop table bed_status_dict; drop table bed_type_dict; drop table bill_units_dict;"
            "drop table blood_type_dict; drop table check_label_dict; drop table clinic_item_class_dict;"
            "drop table clinic_type_dict; drop table dept_oi_attr_dict; drop table dept_is_attr_dict;"
            "drop table dept_clinic_attr_dict; drop table diag_comp_group_dict; drop table diag_corr_dict;"
            "drop table diagnosis_dict; drop table diagnosis_type_dict; drop table discharge_disposition_dict;"
            "drop table doctor_title_dict; drop table heal_dict; drop table job_class_dict;"
            "drop table lab_order_vs_report; drop table lab_report_item_dict; drop table local_id_class_dict;"
            "drop table Commondict; drop table hospital_config; drop table Applications; drop table App_Capability;"
            "drop table App_Grants; drop table dept_dict; drop table dept_vs_ward; drop table charge_type_dict;"
            "drop table charge_price_schedule; drop table clinic_vs_charge; drop table clinic_item_name_dict;"
            "drop table clinic_item_dict; drop table Bill_misc_item; drop table inp_rcpt_fee_dict;"
            "drop table identity_dict; drop table Area_Dict; drop table Country_Dict; drop table Blood_tran_dict;"
            "drop table dispense_drug_way; drop table Dosage_Units_Dict; drop table Marital_Status_Dict;"
            "drop table Measures_Dict; drop table diagnosis_dict1;"));
    for (const Case& c : cases) {
        SCOPED_TRACE(label(c).toStdString());
        // The call must raise an automation error here; its parts are compared one after another
        // below.
        const Error e = platform::testing::automationErrorOf([&] { call(c); });
        const QString sql = QString::fromUtf8(c.statement);
        const QString d = e.description();
        // The statement is recorded even when it fails, and it is the same text as in the
        // successful run, so dropping the tables does not change how it is built.
        EXPECT_EQ(quillet::lastStatement(), sql);
        // The source is the class name between the Quillet prefix and a closing .1, for example
        // Quillet.Depts.1.
        EXPECT_EQ(e.source(), QStringLiteral("Quillet.%1.1").arg(QLatin1StringView(c.cls)));
        // The interface id in the error must be that of the class called. It is read from a newly
        // created object of the class, so no id has to be written out in the tables.
        EXPECT_EQ(e.iid(), createObject(QStringLiteral("Quillet.") + QLatin1StringView(c.cls))->classInfo().iid);
        // The number, source and id are common to the classes, but the description is not: its
        // form goes with the method, and one class may use two forms.
        switch (c.form) {
        // The description is the statement and nothing else; the database message is not passed
        // on.
        case Failure::Statement: EXPECT_EQ(d, sql); break;
        case Failure::StatementAndMessage:
            // The marker " Error:" is 7 characters long, counting its leading space. A description
            // longer than the statement plus 7 therefore has some message after the marker, and an
            // empty message fails the check.
            EXPECT_TRUE(d.startsWith(sql + QStringLiteral(" Error:")) && d.size() > sql.size() + 7) << d.toStdString();
            break;
        case Failure::Message:
        // Shares the checks of Message. The tables below do not use this form, but a case that did
        // would be accepted.
        case Failure::MessageOrUnknown:
            // The wording of the message belongs to the database, so no fixed text is expected,
            // just that there is one.
            EXPECT_FALSE(d.isEmpty());
            // Neither the statement nor the marker may appear, which keeps this form apart from
            // the three that show the statement.
            EXPECT_FALSE(d.contains(sql) || d.contains(QStringLiteral(" Error:"))) << d.toStdString();
            break;
        case Failure::MessageThenStatement:
            // The message comes first and the statement closes the text. The length check proves
            // that something stands before the statement; without it a description in the
            // Statement form would pass too.
            EXPECT_TRUE(d.endsWith(sql) && d.size() > sql.size() && !d.contains(QStringLiteral(" Error:")))
                << d.toStdString();
            break;
        // Catches a case that names some other form, which would otherwise pass without its
        // description being checked.
        default: ADD_FAILURE() << "a form these classes do not use"; break;
        }
    }
}

// Short names for the four forms used in the tables, so that most cases fit on one or two lines.
const Failure SM = Failure::StatementAndMessage;
const Failure MO = Failure::Message;
const Failure ST = Failure::Statement;
const Failure MS = Failure::MessageThenStatement;

// The list is built on the first call and kept, so the statement test and the failure test work
// through the same cases. The other case functions are made the same way.
const std::vector<Case>& plainCases()
{
    // Most finders are tested with both arguments, which shows the two columns and how they are
    // compared in one statement. Administration has more cases: no argument, one, an empty one,
    // and K'F, whose quote is doubled to 'K''F' inside the text. It is also the one plain finder
    // here that sorts by serial number. Anaesthesia matches its input code anywhere with '%a%' and
    // Diagnosis by prefix with 'a%', while the others with an input code test for equality. The
    // last two classes take no arguments and report the message alone.
    static const std::vector<Case> cases = {
        {"Administration", "Find", {}, "select * from Hiscomm.dbo.administration_dict  order by serial_no", SM},
        {"Administration", "Find", {t("01")},
         "select * from Hiscomm.dbo.administration_dict  where administration_code='01' order by serial_no", SM},
        {"Administration", "Find", {M, t("K'F")},
         "select * from Hiscomm.dbo.administration_dict  where input_code='K''F' order by serial_no", SM},
        {"Administration", "Find", {t(""), t("KF")},
         "select * from Hiscomm.dbo.administration_dict  where administration_code='' and input_code='KF' order by serial_no", SM},
        {"AdmissionCause", "Find", {t("1"), t("a")},
         "select * from Hiscomm.dbo.admission_cause_dict  where admission_cause_code='1' and input_code='a'", SM},
        {"Anaesthesia", "Find", {M, t("a")}, "select * from Hiscomm.dbo.anaesthesia_dict  where input_code like '%a%'", SM},
        {"Anaesthesia", "Find", {t("1"), t("a")},
         "select * from Hiscomm.dbo.anaesthesia_dict  where anaesthesia_code='1' and input_code like '%a%'", SM},
        {"AnciExamItem", "Find", {t("1"), t("a")},
         "select * from Hiscomm.dbo.anci_exam_item_dict  where diag_exam_code='1' and input_code='a'", SM},
        {"AnciTreatItem", "Find", {t("1"), t("a")},
         "select * from Hiscomm.dbo.anci_treat_item_dict  where diag_treat_code='1' and input_code='a'", SM},
        {"BedApprovedType", "Find", {t("1"), t("a")},
         "select * from Hiscomm.dbo.bed_approved_type_dict  where bed_approved_type_code='1' and input_code='a'", SM},
        {"BedClass", "Find", {t("1"), t("a")},
         "select * from Hiscomm.dbo.bed_class_dict  where bed_class_code='1' and input_code='a'", SM},
        {"BedStatus", "Find", {t("1"), t("a")},
         "select * from Hiscomm.dbo.bed_status_dict  where bed_status_code='1' and input_code='a'", SM},
        {"BedType", "Find", {t("1"), t("a")}, "select * from Hiscomm.dbo.bed_type_dict  where bed_type_code='1' and input_code='a'", SM},
        {"BillUnits", "Find", {t("1"), t("a")},
         "select * from Hiscomm.dbo.bill_units_dict  where bill_units_code='1' and input_code='a'", SM},
        {"BloodType", "Find", {t("1"), t("a")},
         "select * from Hiscomm.dbo.blood_type_dict  where blood_type_code='1' and input_code='a'", SM},
        {"CheckLabel", "Find", {t("1"), t("a")},
         "select * from Hiscomm.dbo.check_label_dict  where check_label_code='1' and input_code='a'", SM},
        {"ClinicItemClass", "Find", {t("1"), t("a")},
         "select * from Hiscomm.dbo.clinic_item_class_dict  where class_code='1' and input_code='a'", SM},
        {"ClinicType", "Find", {t("1"), t("a")},
         "select * from Hiscomm.dbo.clinic_type_dict  where clinic_type_code='1' and input_code='a'", SM},
        {"DepOiAttr", "Find", {t("1"), t("a")}, "select * from Hiscomm.dbo.dept_oi_attr_dict  where oi_attr_code='1' and input_code='a'", SM},
        {"DeptIsAttr", "Find", {t("1"), t("a")}, "select * from Hiscomm.dbo.dept_is_attr_dict  where is_attr_code='1' and input_code='a'", SM},
        {"Deptlinic_attr_dict", "Find", {t("1"), t("a")},
         "select * from Hiscomm.dbo.dept_clinic_attr_dict  where clinic_attr_code='1' and input_code='a'", SM},
        {"DiagCompGroup", "Find", {t("1"), t("a")},
         "select * from Hiscomm.dbo.diag_comp_group_dict  where diag_comp_group_code='1' and input_code='a'", SM},
        {"DiagCorr", "Find", {t("1"), t("a")}, "select * from Hiscomm.dbo.diag_corr_dict  where diag_corr_code='1' and input_code='a'", SM},
        {"Diagnosis", "Find", {M, t("a")}, "select * from Hiscomm.dbo.diagnosis_dict  where input_code like 'a%'", SM},
        {"Diagnosis", "Find", {t("1"), t("a")},
         "select * from Hiscomm.dbo.diagnosis_dict  where diagnosis_code='1' and input_code like 'a%'", SM},
        {"DiagnosisType", "Find", {t("1"), t("a")},
         "select * from Hiscomm.dbo.diagnosis_type_dict  where diagnosis_type_code='1' and input_code='a'", SM},
        {"DischargeDisposition", "Find", {t("1"), t("a")},
         "select * from Hiscomm.dbo.discharge_disposition_dict  where discharge_disposition_code='1' and input_code='a'", SM},
        {"DoctorTitle", "Find", {t("1"), t("a")}, "select * from Hiscomm.dbo.doctor_title_dict  where title_code='1' and input_code='a'", SM},
        {"HealDict", "Find", {t("1"), t("a")}, "select * from Hiscomm.dbo.heal_dict  where heal_code='1' and input_code='a'", SM},
        {"JobClass", "Find", {t("1"), t("a")}, "select * from Hiscomm.dbo.job_class_dict  where job_class_code='1' and input_code='a'", SM},
        {"LabOrderVsReport", "Find", {M, t("r")}, "select * from Hiscomm.dbo.lab_order_vs_report  where report_item_code='r'", SM},
        {"LabOrderVsReport", "Find", {t("1"), t("r")},
         "select * from Hiscomm.dbo.lab_order_vs_report  where order_item_code='1' and report_item_code='r'", SM},
        {"LabReportItem", "Find", {t("1"), t("a")}, "select * from Hiscomm.dbo.lab_report_item_dict  where item_code='1' and input_code='a'", SM},
        {"LocalIdClass", "Find", {t("1"), t("a")},
         "select * from Hiscomm.dbo.local_id_class_dict  where local_id_class_code='1' and input_code='a'", SM},
        {"CommDictName", "FindAll", {}, "select * from hiscomm.dbo.Commondict", MO},
        {"HospitalConfige", "GetHospatelInformation", {}, "select * from hiscomm.dbo.hospital_config", MO},
    };
    return cases;
}

// Applications, their capabilities and the grants to users. The argument order differs within
// AppGrants: Add and Update take the application before the user, but Find and Delete take the
// user first.
const std::vector<Case>& appCases()
{
    // An empty capability is a value for AppCapabilities.Delete: x with an empty text deletes rows
    // of x whose capability is empty, while x alone deletes all rows of x. The trailing space
    // after 'outpdoctor' in Find belongs to the expected text, and a following condition then
    // stands after two spaces.
    static const std::vector<Case> cases = {
        {"Applications", "Add", {t("la'b"), t("检验")}, "insert into hiscomm.dbo.Applications(application,description) values('la''b','检验')", MO},
        {"Applications", "Find", {}, "select * from hiscomm.dbo.Applications", MO},
        {"Applications", "Find", {t("la'b")}, "select * from hiscomm.dbo.Applications where application = 'la''b'", MO},
        {"Applications", "Delete", {t("la'b")}, "delete hiscomm.dbo.Applications where application = 'la''b'", MO},
        {"AppCapabilities", "Add", {t("outpdoctor"), t("J"), t("d")},
         "insert into hiscomm.dbo.App_Capability(application,Capability,capability_desc) values('outpdoctor','J','d')", MO},
        {"AppCapabilities", "Find", {t("outpdoctor")}, "select * from hiscomm.dbo.App_Capability where application = 'outpdoctor' ", MO},
        {"AppCapabilities", "Find", {t("outpdoctor"), t("J")},
         "select * from hiscomm.dbo.App_Capability where application = 'outpdoctor'  and capability = 'J'", MO},
        {"AppCapabilities", "Delete", {t("x"), t("")}, "delete hiscomm.dbo.App_Capability where application = 'x' and capability = ''", MO},
        {"AppCapabilities", "Delete", {t("x")}, "delete hiscomm.dbo.App_Capability where application = 'x'", MO},
        {"AppGrants", "Add", {t("x"), t("u"), t("C")}, "insert into hiscomm.dbo.App_Grants(application,db_user,capability) values('x','u','C')", MO},
        {"AppGrants", "Find", {t("zhangs")}, "select * from hiscomm.dbo.App_Grants  where db_user = 'zhangs'", MO},
        {"AppGrants", "Find", {t("zhangs"), t("outpdoctor")},
         "select * from hiscomm.dbo.App_Grants  where db_user = 'zhangs' and application = 'outpdoctor'", MO},
        {"AppGrants", "Update", {t("outpdoctor"), t("lis"), t("BJ")},
         "update hiscomm.dbo.App_Grants set capability = 'BJ' where application = 'outpdoctor' and db_user = 'lis'", MO},
        {"AppGrants", "Delete", {t("u"), t("x")}, "delete hiscomm.dbo.App_Grants where db_user = 'u' and application = 'x'", MO},
        {"AppGrants", "Delete", {t("u")}, "delete hiscomm.dbo.App_Grants where db_user = 'u'", MO},
    };
    return cases;
}

// The department cases cover the longest argument lists. Add starts with the serial number
// followed by the code, while Update starts with the code, its key, followed by the serial number;
// from the third argument on both follow the same order.
const std::vector<Case>& deptCases()
{
    // Update lists just the columns that were given and puts commas between them, so a lone grade
    // gives "set grade = 3" with no comma left over. The grade may come as the text 3 or the
    // number 3; both are written without quotes because the column is numeric. FindByClinicattr
    // goes the other way and turns the number 0 into the quoted text '0'. An empty flag in
    // FindByTotalFlag gives '%%', a pattern that matches any text.
    static const std::vector<Case> cases = {
        {"Depts", "Add", {20, t("0901"), t("新科"), t("别'名"), t("0"), t("0"), t("0"), t("09"), 1, -1, 2, 3, 4, 5, 6, 7, t("T"), t("XK")},
         "insert into hiscomm.dbo.dept_dict(serial_no,dept_code,dept_name,dept_alias,clinic_attr,outp_or_inp,internal_or_sergery,"
         "super_code,grade,bed_nums,doc_nums,director_nums,sub_director_nums,charge_case_nums,in_doctor_nums,nurse_nums,total_flag,"
         "input_code) values(20,'0901','新科','别''名','0','0','0','09',1,-1,2,3,4,5,6,7,'T','XK')", MO},
        {"Depts", "Update", {t("0901"), M, M, M, M, M, M, M, t("3")},
         "update hiscomm.dbo.dept_dict set grade = 3 where dept_code = '0901'", SM},
        {"Depts", "Update", {t("0901"), M, t("N"), M, M, M, M, M, 3},
         "update hiscomm.dbo.dept_dict set dept_name = 'N',grade = 3 where dept_code = '0901'", SM},
        {"Depts", "Update", {t("0901"), 1, t("n"), t("a"), t("c"), t("o"), t("i"), t("s"), 2, 3, 4, 5, 6, 7, 8, 9, t("t"), t("x")},
         "update hiscomm.dbo.dept_dict set serial_no = 1,dept_name = 'n',dept_Alias = 'a',clinic_attr = 'c',outp_or_inp = 'o',"
         "internal_or_sergery = 'i',super_code = 's',grade = 2,bed_nums = 3,doc_nums = 4,director_nums = 5,sub_director_nums = 6,"
         "charge_case_nums = 7,In_doctor_Nums = 8,nurse_nums = 9,total_flag = 't',input_code = 'x' where dept_code = '0901'", SM},
        {"Depts", "FindSubDept", {t("01")}, "select * from hiscomm.dbo.dept_dict where super_code ='01'", MO},
        {"Depts", "FindByCode", {t("0101")}, "select * from hiscomm.dbo.dept_dict where dept_code ='0101'", MO},
        {"Depts", "FindByInputcode", {t("N")}, "select * from hiscomm.dbo.dept_dict where input_code like 'N%' order by dept_name", MO},
        {"Depts", "Delete", {t("0901")}, "delete hiscomm.dbo.dept_dict where dept_code = '0901'", MO},
        {"Depts", "FindAll", {}, "select * from hiscomm.dbo.dept_dict order by grade ", MO},
        {"Depts", "FindByClinicattr", {0}, "select * from hiscomm.dbo.dept_dict where clinic_attr = '0' order by Serial_no", MO},
        {"Depts", "FindByTotalFlag", {t("")}, "select * from hiscomm.dbo.dept_dict where total_flag like '%%' order by serial_no", MO},
        {"Depts", "FindDrugDept", {}, "select * from hiscomm.dbo.dept_dict where clinic_attr in ('4','5','6')", MO},
        {"Depts", "FindOutpDept", {}, "select * from hiscomm.dbo.dept_dict where outp_or_inp in ('0','2')", MO},
        {"Depts", "FindInpDept", {}, "select * from hiscomm.dbo.dept_dict where outp_or_inp in ('1','2')", MO},
        {"Depts", "FindCommunityDepts", {}, "select * from hiscomm.dbo.dept_dict where clinic_attr in ('8')", MO},
        {"DeptVsWard", "FindByDeptCode", {}, "select * from Hiscomm.dbo.dept_vs_ward ", SM},
        {"DeptVsWard", "FindByDeptCode", {t("0101")}, "select * from Hiscomm.dbo.dept_vs_ward  where Dept_Code='0101'", SM},
        {"DeptVsWard", "FindByWardCode", {t("")}, "select * from Hiscomm.dbo.dept_vs_ward  where ward_code=''", SM},
    };
    return cases;
}

// Charge types, price coefficients and the charges that belong to clinic items. These cases fix
// how numbers are written into a statement, as well as the conditions.
const std::vector<Case>& chargeCases()
{
    // Amounts have six decimals. The float nearest to 1234.56 is about 1234.560059, and widening
    // it to double and printing six decimals would show those digits; the expected 1234.560000
    // needs the value cut to the precision of a float first. Whole numbers stay without quotes or
    // decimals, and ClinicVsCharges.Delete writes charge_item_no=1 for both the text 1 and the
    // number 1.
    static const std::vector<Case> cases = {
        {"ChargeTypes", "Add", {4, t("4"), t("农'合"), 1},
         "insert into hiscomm.dbo.charge_type_dict(serial_no,charge_type_code,charge_type_name,charge_price_indicator) values(4,'4','农''合',1)", MO},
        {"ChargeTypes", "FindAll", {}, "select * from hiscomm.dbo.charge_type_dict order by serial_no", MO},
        {"ChargeTypes", "FindByChargeName", {}, "select * from Hiscomm.dbo.charge_type_dict ", SM},
        {"ChargeTypes", "FindByChargeName", {t("农'合")}, "select * from Hiscomm.dbo.charge_type_dict  where charge_type_name='农''合'", SM},
        {"ChargeTypes", "Delete", {t("农'合")}, "delete hiscomm.dbo.charge_type_dict  where charge_type_name='农''合'", SM},
        {"ChargePriceSchedule", "FindFeeClassCode", {}, "select * from Hiscomm.dbo.charge_price_schedule ", SM},
        {"ChargePriceSchedule", "FindFeeClassCode", {t("A")}, "select * from Hiscomm.dbo.charge_price_schedule  where fee_class_code='A'", SM},
        {"ChargePriceSchedule", "Add", {t("1"), t("A"), 0.5f},
         "insert into hiscomm.dbo.charge_price_schedule(charge_type,fee_class_code,price_coeff) values ('1','A',0.500000)", SM},
        {"ChargePriceSchedule", "Update", {t("1"), t("A"), 1234.56f},
         "update hiscomm.dbo.charge_price_schedule set price_coeff=1234.560000 where charge_type='1' and fee_class_code='A'", SM},
        {"ChargePriceSchedule", "Find", {}, "select * from Hiscomm.dbo.charge_price_schedule ", SM},
        {"ChargePriceSchedule", "Find", {M, t("A")}, "select * from Hiscomm.dbo.charge_price_schedule  where fee_class_code='A'", SM},
        {"ChargePriceSchedule", "Find", {t("1"), t("A")},
         "select * from Hiscomm.dbo.charge_price_schedule  where charge_type='1' and fee_class_code='A'", SM},
        {"ChargePriceSchedule", "Delete", {t("1"), t("A")},
         "delete hiscomm.dbo.charge_price_schedule where  charge_type='1' and fee_class_code='A'", SM},
        {"ClinicVsCharges", "Add", {t("C"), t("H0001"), 1, t("C"), t("H0001"), t("次"), 2.5f, t("次"), t("血常规"), t("血'常规")},
         "insert into hiscomm.dbo.clinic_vs_charge(clinic_item_class,clinic_item_code,charge_item_no,charge_item_class,"
         "charge_item_code,charge_item_spec,amount,units,clinic_item_name,charge_item_name) values "
         "('C','H0001',1,'C','H0001','次',2.500000,'次','血常规','血''常规')", SM},
        {"ClinicVsCharges", "Find", {}, "select * from Hiscomm.dbo.clinic_vs_charge ", SM},
        {"ClinicVsCharges", "Find", {M, t("H0001")}, "select * from Hiscomm.dbo.clinic_vs_charge  where clinic_item_code='H0001'", SM},
        {"ClinicVsCharges", "Find", {t("C"), t("H0001")},
         "select * from Hiscomm.dbo.clinic_vs_charge  where clinic_item_class='C' and clinic_item_code='H0001'", SM},
        {"ClinicVsCharges", "Delete", {M, M, t("1")}, "delete hiscomm.dbo.clinic_vs_charge  where charge_item_no=1", SM},
        {"ClinicVsCharges", "Delete", {t("C"), t("H0001"), 1},
         "delete hiscomm.dbo.clinic_vs_charge  where clinic_item_class='C' and clinic_item_code='H0001' and charge_item_no=1", SM},
    };
    return cases;
}

// Clinic items, miscellaneous bill items, inpatient fee classes and identities. The longest
// statement here belongs to ClinicItemName.Find without arguments.
const std::vector<Case>& itemCases()
{
    // ClinicItemName.Find has two shapes. Without arguments it joins classes A and B with the
    // stock and adds the other classes by a union; DISTINCT keeps an item with several stock rows
    // from repeating. With an argument it reads one table and keeps the stop date condition. FindR
    // takes code, name, input code and class, but writes the name condition last.
    // InpClasses.Update puts two spaces after "set" when the serial number leads the list and one
    // when it does not.
    static const std::vector<Case> cases = {
        {"ClinicItemName", "Find", {},
         "select DISTINCT a.* from hiscomm.dbo.clinic_item_name_dict a,phamstorenew.dbo.pham_stock_table b "
         "where item_class in ('A','B') and a.item_code=b.pham_code and b.quantity > 0 and stop_date = '2999-12-30' "
         "union all select * from hiscomm.dbo.clinic_item_name_dict where item_class not in ('A','B') and stop_date = '2999-12-30' "
         "order by item_code ", SM},
        {"ClinicItemName", "Find", {M, t("XCG")},
         "select * from Hiscomm.dbo.clinic_item_name_dict where  stop_date = '2999-12-30'  and  input_code='XCG'", SM},
        {"ClinicItemName", "Find", {t("Y0001"), t("AMXLJN"), t("A")},
         "select * from Hiscomm.dbo.clinic_item_name_dict where  stop_date = '2999-12-30'  and  item_code='Y0001' "
         "and input_code='AMXLJN' and item_class='A'", SM},
        {"ClinicItemName", "FindR", {}, "select * from Hiscomm.dbo.clinic_item_name_dict  order by input_code", SM},
        {"ClinicItemName", "FindR", {M, t("胶囊"), M, t("A")},
         "select * from Hiscomm.dbo.clinic_item_name_dict  where item_class='A' and item_name like '%胶囊%' order by input_code", SM},
        {"ClinicItemName", "FindR", {t("Y0001"), t("x"), t("AM"), t("A")},
         "select * from Hiscomm.dbo.clinic_item_name_dict  where item_code='Y0001' and input_code like 'AM%' and item_class='A' "
         "and item_name like '%x%' order by input_code", SM},
        {"ClinicItem", "Find", {}, "select * from Hiscomm.dbo.clinic_item_dict ", SM},
        {"ClinicItem", "Find", {t("H0001")}, "select * from Hiscomm.dbo.clinic_item_dict  where item_code='H0001'", SM},
        {"ClinicItem", "Find", {M, t("XC"), t("C")},
         "select * from Hiscomm.dbo.clinic_item_dict  where input_code like '%XC%' and Item_Class='C'", SM},
        {"BillMiscItem", "FindByItemCode", {}, "select * from Hiscomm.dbo.Bill_misc_item ", SM},
        {"BillMiscItem", "FindByItemCode", {t("M1")}, "select * from Hiscomm.dbo.Bill_misc_item  where item_code='M1'", SM},
        {"InpClasses", "Add", {6, t("F"), t("手术费"), t("SSF")},
         "insert into hiscomm.dbo.inp_Rcpt_Fee_Dict(serial_no,fee_class_code,fee_class_name,input_code) values(6,'F','手术费','SSF')", MO},
        {"InpClasses", "Update", {t("F"), M, t("n")}, "update hiscomm.dbo.inp_rcpt_fee_dict set fee_class_name = 'n' where fee_class_code = 'F'", ST},
        {"InpClasses", "Update", {t("F"), 7, t("n"), t("N")},
         "update hiscomm.dbo.inp_rcpt_fee_dict set  serial_no = 7,fee_class_name = 'n',input_Code = 'N' where fee_class_code = 'F'", ST},
        {"InpClasses", "Find", {}, "select * from hiscomm.dbo.Inp_Rcpt_Fee_Dict order by serial_no", MO},
        {"InpClasses", "Find", {t("A")}, "select * from hiscomm.dbo.Inp_Rcpt_Fee_Dict where fee_class_code = 'A' order by serial_no", MO},
        {"InpClasses", "FindByInputcode", {t("X")}, "select * from hiscomm.dbo.Inp_Rcpt_Fee_Dict where input_code like 'X%'", MO},
        {"InpClasses", "Delete", {t("F")}, "delete hiscomm.dbo.Inp_Rcpt_Fee_Dict where fee_class_code = 'F'", MO},
        {"Identities", "Add", {2, t("2"), t("军人"), t("JR")},
         "insert into hiscomm.dbo.identity_dict(serial_no,identity_code,identity_name,input_code) values(2,'2','军人','JR')", MO},
        {"Identities", "FindAll", {}, "select * from hiscomm.dbo.identity_dict", MO},
    };
    return cases;
}

// Small dictionaries with their own writers and finders. DispenseDrugWays shows that the failure
// form goes with the method: its writers put the message before the statement, while its Find puts
// the statement first.
const std::vector<Case>& maintainedCases()
{
    // Search text goes into a pattern with its quotes doubled but its wildcards untouched:
    // Measures.FindByInputcode with _ gives '_%', which matches any code of at least one
    // character, and an empty text in Areas gives '%', which matches all codes. BloodTranDict
    // differs from its neighbours, comparing the input code for equality and putting a tab before
    // its Order By.
    static const std::vector<Case> cases = {
        {"Areas", "Add", {3, t("440000"), t("广东省"), t("GDS")},
         "insert into hiscomm.dbo.Area_Dict(serial_no,Area_code,Area_name,input_code) values(3,'440000','广东省','GDS')", MO},
        {"Areas", "Update", {t("440000"), M, M, t("GD")}, "update hiscomm.dbo.Area_dict set input_Code = 'GD' where Area_code = '440000'", ST},
        {"Areas", "Update", {t("440000"), 4, t("粤")}, "update hiscomm.dbo.Area_dict set  serial_no = 4,Area_name = '粤' where Area_code = '440000'", ST},
        {"Areas", "Find", {}, "select * from hiscomm.dbo.Area_Dict", MO},
        {"Areas", "Find", {t("")}, "select * from hiscomm.dbo.Area_Dict where Area_code = ''", MO},
        {"Areas", "FindByInputcode", {t("")}, "select * from hiscomm.dbo.Area_Dict where input_code like '%'", MO},
        {"Areas", "Delete", {t("440000")}, "delete hiscomm.dbo.Area_Dict where Area_code = '440000'", MO},
        {"Countries", "Add", {2, t("840"), t("美国"), t("MG")},
         "insert into hiscomm.dbo.Country_Dict(serial_no,country_code,country_name,input_code) values(2,'840','美国','MG')", MO},
        {"Countries", "Update", {t("840"), M, t("美"), t("M")},
         "update hiscomm.dbo.country_dict set country_name = '美',input_Code = 'M' where country_code = '840'", ST},
        {"Countries", "Find", {t("156")}, "select * from hiscomm.dbo.country_Dict where country_code = '156'", MO},
        {"Countries", "FindByInputcode", {t("Z")}, "select * from hiscomm.dbo.Country_Dict where input_code like 'Z%'", MO},
        {"Countries", "Delete", {t("840")}, "delete hiscomm.dbo.country_Dict where country_code = '840'", MO},
        {"BloodTranDict", "Add", {1, t("全血"), t("ml"), t("QX")},
         "insert into hiscomm.dbo.Blood_tran_dict(serial_no,Blood_Tran_type,blood_tran_unit,input_code) values(1,'全血','ml','QX')", MO},
        {"BloodTranDict", "Find", {}, "select * from hiscomm.dbo.Blood_tran_dict\tOrder By Serial_No", MO},
        {"BloodTranDict", "Find", {t("全血")}, "select * from hiscomm.dbo.Blood_tran_dict Where Blood_Tran_Type='全血'\tOrder By Serial_No", MO},
        {"BloodTranDict", "FindByIputCode", {t("QX")}, "select * from hiscomm.dbo.Blood_tran_dict Where Input_Code ='QX'", MO},
        {"BloodTranDict", "Delete", {t("全血")}, "delete hiscomm.dbo.Blood_tran_dict  Where Blood_Tran_type='全血'", MO},
        {"DispenseDrugWays", "Add", {t("窗口'1"), t("c")}, "insert into hiscomm.dbo.dispense_drug_way(name,condition) values('窗口''1','c')", MS},
        {"DispenseDrugWays", "Update", {t("窗口'1"), t("d")},
         "Update hiscomm.dbo.dispense_drug_way Set condition ='d' where Name ='窗口''1'", MS},
        {"DispenseDrugWays", "Find", {}, "select * from Hiscomm.dbo.dispense_drug_way ", SM},
        {"DispenseDrugWays", "Find", {t("窗口'1")}, "select * from Hiscomm.dbo.dispense_drug_way  where name ='窗口''1'", SM},
        {"DispenseDrugWays", "Delete", {t("窗口'1")}, "Delete hiscomm.dbo.dispense_drug_way where Name ='窗口''1'", MS},
        {"Dosages", "Find", {}, "select * from hiscomm.dbo.Dosage_Units_Dict", MO},
        {"Dosages", "FindByInputcode", {t("M")}, "select * from hiscomm.dbo.Dosage_Units_Dict where input_code like 'M%'", MO},
        {"Maritals", "Find", {}, "select * from hiscomm.dbo.Marital_Status_Dict", MO},
        {"Maritals", "Find", {t("1")}, "select * from hiscomm.dbo.Marital_Status_Dict where Marital_Status_code = '1'", MO},
        {"Maritals", "FindByInputcode", {t("W")}, "select * from hiscomm.dbo.Marital_Status_Dict where input_code like 'W%'", MO},
        {"Measures", "Find", {}, "select * from hiscomm.dbo.Measures_Dict", MO},
        {"Measures", "Find", {M, t("01")}, "select * from hiscomm.dbo.Measures_Dict where Measures_code = '01'", MO},
        {"Measures", "Find", {t("1"), t("01")},
         "select * from hiscomm.dbo.Measures_Dict where measures_Class = '1' and Measures_code = '01'", MO},
        {"Measures", "FindByInputcode", {t("_")}, "select * from hiscomm.dbo.Measures_Dict where input_code like '_%'", MO},
    };
    return cases;
}

// The two-code diagnosis dictionary, whose methods do not treat an empty code alike: Find takes it
// as not given, but Delete compares with it.
const std::vector<Case>& icd10Cases()
{
    // Find with two empty codes gives the plain select, whereas Delete with an empty first code
    // keeps Diag_code1='' as a condition. Find matches codes by prefix and Delete by equality, so
    // deleting A02 does not reach A02.1. Update takes the two old codes as its key, then the new
    // values; the fourth and fifth arguments replace the codes themselves, so A01 with A01.000 can
    // become A02 with A02.000 in one statement.
    static const std::vector<Case> cases = {
        {"DiagnosisICD10", "Add", {6, t("A01"), t("A01.000"), t("伤寒"), t("6"), t("SH")},
         "insert into hiscomm.dbo.diagnosis_dict1(serial_no,diag_code1,diag_code2,diag_name,ord_no,input_code) "
         "values(6,'A01','A01.000','伤寒','6','SH')", MO},
        {"DiagnosisICD10", "Update", {t("A01"), t("A01.000"), M, M, M, M, t("7")},
         "update hiscomm.dbo.diagnosis_dict1 set ord_no = '7' where Diag_code1 = 'A01' and diag_code2 = 'A01.000'", SM},
        {"DiagnosisICD10", "Update", {t("A01"), t("A01.000"), 8, M, M, t("伤'寒")},
         "update hiscomm.dbo.diagnosis_dict1 set serial_no = 8,Diag_Name = '伤''寒' where Diag_code1 = 'A01' and diag_code2 = 'A01.000'", SM},
        {"DiagnosisICD10", "Update", {t("A01"), t("A01.000"), 9, t("A02"), t("A02.000"), t("n"), t("9"), t("X")},
         "update hiscomm.dbo.diagnosis_dict1 set serial_no = 9,Diag_code1 = 'A02',Diag_code2 = 'A02.000',Diag_Name = 'n',"
         "ord_no = '9',input_code = 'X' where Diag_code1 = 'A01' and diag_code2 = 'A01.000'", SM},
        {"DiagnosisICD10", "Find", {}, "select * from hiscomm.dbo.diagnosis_dict1", MO},
        {"DiagnosisICD10", "Find", {t(""), t("")}, "select * from hiscomm.dbo.diagnosis_dict1", MO},
        {"DiagnosisICD10", "Find", {t("J06")}, "select * from hiscomm.dbo.diagnosis_dict1 Where Diag_Code1 like 'J06%'", MO},
        {"DiagnosisICD10", "Find", {t(""), t("J06")}, "select * from hiscomm.dbo.diagnosis_dict1 Where Diag_Code2 like 'J06%'", MO},
        {"DiagnosisICD10", "Find", {t("J"), t("J06")},
         "select * from hiscomm.dbo.diagnosis_dict1 Where Diag_Code1 like 'J%' And Diag_Code2 like 'J06%'", MO},
        {"DiagnosisICD10", "FindByInput", {t("")}, "select * from hiscomm.dbo.Diagnosis_dict1 Where Input_Code LIKE '%%'", MO},
        {"DiagnosisICD10", "Delete", {t("A02")}, "delete hiscomm.dbo.diagnosis_dict1  Where Diag_code1='A02'", MO},
        {"DiagnosisICD10", "Delete", {M, t("A02.000")}, "delete hiscomm.dbo.diagnosis_dict1  Where Diag_code2='A02.000'", MO},
        {"DiagnosisICD10", "Delete", {t(""), t("A02.000")},
         "delete hiscomm.dbo.diagnosis_dict1  Where Diag_code1='' And Diag_code2='A02.000'", MO},
    };
    return cases;
}
}  // namespace

// These tests run the tables against a complete data folder. Each one makes its own folder, so
// they can run alone or in any order.
TEST(QuilletAM, PlainFinderStatements) { checkStatements(plainCases()); }
TEST(QuilletAM, ApplicationStatements) { checkStatements(appCases()); }
TEST(QuilletAM, DepartmentStatements) { checkStatements(deptCases()); }
TEST(QuilletAM, ChargeStatements) { checkStatements(chargeCases()); }
TEST(QuilletAM, ItemStatements) { checkStatements(itemCases()); }
TEST(QuilletAM, MaintainedDictionaryStatements) { checkStatements(maintainedCases()); }
TEST(QuilletAM, DiagnosisICD10Statements) { checkStatements(icd10Cases()); }

// The same tables again with the database tables dropped. Since checkFailures drops them after
// making its folder, the loss does not reach the next test, which makes the folder again.
TEST(QuilletAM, PlainFinderFailures) { checkFailures(plainCases()); }
TEST(QuilletAM, ApplicationFailures) { checkFailures(appCases()); }
TEST(QuilletAM, DepartmentFailures) { checkFailures(deptCases()); }
TEST(QuilletAM, ChargeFailures) { checkFailures(chargeCases()); }
TEST(QuilletAM, ItemFailures) { checkFailures(itemCases()); }
TEST(QuilletAM, MaintainedDictionaryFailures) { checkFailures(maintainedCases()); }
TEST(QuilletAM, DiagnosisICD10Failures) { checkFailures(icd10Cases()); }

// An update without new values has nothing to put after "set", so the updater must return without
// running a statement instead of sending a broken one.
TEST(QuilletAM, UpdatersWithNothingGivenRunNothing)
{
    platform::testing::makeDataFolder(true);
    // Class, method and arguments are what count here; the empty statement and the form just fill
    // the remaining members and are not read. Each case gives the full key and no new value. Areas
    // passes missing markers where the others end the list early, and both must count as nothing
    // given.
    const std::vector<Case> cases = {
        {"Depts", "Update", {t("0101")}, "", MO},
        {"InpClasses", "Update", {t("A")}, "", MO},
        {"Areas", "Update", {t("110000"), M, M, M}, "", MO},
        {"Countries", "Update", {t("156")}, "", MO},
        {"DiagnosisICD10", "Update", {t("I10"), t("I10.X00")}, "", MO},
    };
    // Runs a known statement first, so the record holds a text that none of the updaters would
    // produce. Without it an empty or leftover record could hide a difference.
    createObject(u"Quillet.Identities")->call(u"FindAll");
    const QString before = quillet::lastStatement();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        // An updater returns no value, whether or not there was something to change.
        EXPECT_FALSE(call(c).isValid());
        // The record must still hold the select on the identities. As no case may change it, the
        // one text read before the loop serves for all five.
        EXPECT_EQ(quillet::lastStatement(), before);
    }
}

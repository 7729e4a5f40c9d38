// The dictionary classes Administration … Measures against a real demo data folder.
#include "platform/automation/classstore.h"
#include "platform/automation/hresult.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/testing/datafolder.h"
#include "platform/testing/errors.h"

#include <gtest/gtest.h>

using namespace platform::automation;
using platform::data::Recordset;

namespace {
// Decodes the literal as UTF-8, because the test data holds Chinese names that a Latin-1
// conversion would garble.
QVariant t(const char* text) { return QString::fromUtf8(text); }
// Marks an argument as left out. An empty text is still a value: DeptVsWard.FindByWardCode given
// t("") looks for the row whose ward is empty.
const QVariant M = missing();

// The dynamic cast yields null when the object is not a Recordset, so a wrong kind of result shows
// up as a failed check in rows() or in the step loop.
std::shared_ptr<Recordset> rsOf(const QVariant& v) { return std::dynamic_pointer_cast<Recordset>(toObject(v)); }

// Creates a new object for each call, so nothing kept inside an object can pass from one call to
// the next; what a later call sees of an earlier one comes through the data folder.
QVariant call(const char* cls, const char* method, QVariantList args)
{
    return createObject(QStringLiteral("Quillet.") + QLatin1StringView(cls))->call(QString::fromLatin1(method), args);
}

// Uses EXPECT_TRUE since the ASSERT macros return without a value and so do not compile in a
// function that returns one.
std::shared_ptr<Recordset> rows(const char* cls, const char* method, const QVariantList& args = {})
{
    auto rs = rsOf(call(cls, method, args));
    EXPECT_TRUE(rs);
    return rs;
}

// Goes to the first row before reading, so the cursor may stand anywhere on entry. On return it
// stands past the last row, and a caller that wants a field value afterwards has to move it back.
QStringList column(const std::shared_ptr<Recordset>& rs, const char* field)
{
    QStringList out;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        out << rs->text(QString::fromLatin1(field));
    return out;
}

// Runs the script straight on the hiscomm database, without going through the dictionary classes,
// so that a finder can be tested apart from any writer.
void hiscomm(const char* script)
{
    platform::testing::runOn(platform::data::defaultDataFolder(), QStringLiteral("hiscomm"), QString::fromUtf8(script));
}

// Sets up the data folder before each test. The expected counts depend on it:
// KeylessDeletesAreRefused removes a charge type, yet WritersAndFindersRoundTrip still counts
// three of them.
class QuilletAMData : public ::testing::Test {
protected:
    void SetUp() override { platform::testing::makeDataFolder(true); }
};
}  // namespace

// The list the input library writes its clinic-item file from: stock-kept classes A and B only
// while some stock row holds a quantity above 0, other classes regardless of stock, only items
// whose stop date is the day 2999-12-30 (at midnight, however the date is stored).
TEST_F(QuilletAMData, ClinicItemNameListsCurrentItemsInStock)
{
    // Each row gives one reason to be listed or left out. Of the seven, just Z0002 and J0002
    // belong in the list: Y0003 and H0003 are stopped, Y0008 and Z0009 lack stock, and H0002 stops
    // eight hours after the midnight that counts. The other five codes expected below come from
    // the demo data.
    hiscomm("INSERT INTO clinic_item_name_dict (item_class, item_code, item_name, std_indicator, input_code, stop_date) VALUES"
            " ('A', 'Y0003', '葡萄糖注射液', 1, 'PTTZSY', '2024-05-01 00:00:00'),"  // in stock, stopped
            " ('A', 'Y0008', '无库存药', 1, 'WKCY', '2999-12-30 00:00:00'),"       // no stock row
            " ('B', 'Z0009', '零库存药', 1, 'LKCY', '2999-12-30 00:00:00'),"       // stock rows of 0 and -1
            " ('B', 'Z0002', '当归', 1, 'DG', '2999-12-30'),"                       // in stock, date-only stop date
            " ('C', 'H0002', '尿常规', 1, 'NCG', '2999-12-30 08:00:00'),"          // not that midnight
            " ('C', 'H0003', '便常规', 1, 'BCG', '2019-01-01 00:00:00'),"          // stopped
            " ('D', 'J0002', '腹部平片', 1, 'FBPP', '2999-12-30');");               // date-only stop date
    // Z0009 gets both 0 and -1, because a test for "not 0" instead of "above 0" would let the
    // negative row through. The join yields an item once for each matching stock row, so the added
    // row for Y0001 calls on the list to drop repeats.
    platform::testing::runOn(platform::data::defaultDataFolder(), QStringLiteral("phamstorenew"),
                             QStringLiteral("INSERT INTO pham_stock_table (storage, pham_code, pham_spec, batch_time, quantity) VALUES"
                                            " ('0202', 'Y0001', '0.25g*24粒', '20240201', 3),"
                                            " ('0201', 'Z0009', '克', '20240101', 0),"
                                            " ('0202', 'Z0009', '克', '20240101', -1);"));

    auto all = rows("ClinicItemName", "Find");
    // The order matters as well as the content. The list joins stock-kept items with the rest, and
    // sorting by item code has to put H, J and L before the medicines under Y and Z.
    EXPECT_EQ(column(all, "item_code"), QStringList({"H0001", "J0001", "J0002", "L0001", "Y0001", "Y0002", "Z0002"}));
    // Six is the number of columns named in the insert above. A stock column such as storage or
    // quantity must not slip in from the join; both halves of a union also need the same number of
    // columns.
    EXPECT_EQ(all->fieldCount(), 6);  // the item dictionary's columns alone

    // With an argument the stock is not consulted; the stop date still is.
    for (const auto& [input, count] : std::vector<std::pair<const char*, int>>{
             {"WKCY", 1}, {"LKCY", 1}, {"FBPP", 1}, {"PTTZSY", 0}, {"NCG", 0}, {"BCG", 0}, {"xcg", 1}}) {
        // Names the input code in a failure message, as the check inside the loop is the same line
        // for all seven inputs.
        SCOPED_TRACE(input);
        // WKCY and LKCY are found although they have no usable stock. PTTZSY, NCG and BCG stay out
        // because of their stop dates, NCG by its 08:00 alone. The lower-case xcg finds the item
        // stored as XCG, so letter case does not count.
        EXPECT_EQ(rows("ClinicItemName", "Find", {M, t(input)})->recordCount(), count);
    }
    // The class alone also switches the stock check off: Y0008 now appears without a stock row,
    // while Y0003 of the same class stays out because it is stopped.
    EXPECT_EQ(column(rows("ClinicItemName", "Find", {M, M, t("A")}), "item_code"), QStringList({"Y0001", "Y0002", "Y0008"}));

    // FindR finds stopped items too, ordered by input code; the name matches anywhere.
    EXPECT_EQ(column(rows("ClinicItemName", "FindR", {M, M, M, t("C")}), "item_code"), QStringList({"H0003", "H0002", "H0001"}));
    // The arguments are code, name, input code and class. Three names contain the searched text,
    // with input codes BCG, NCG and XCG; the prefix X leaves H0001.
    EXPECT_EQ(column(rows("ClinicItemName", "FindR", {M, t("常规"), t("X")}), "item_code"), QStringList({"H0001"}));
}

// A delete without its key would empty the table: it is refused and nothing is deleted.
TEST_F(QuilletAMData, KeylessDeletesAreRefused)
{
    // These rows give the finders something to count: two blood types and three charge rows. Item
    // number 1 occurs under two clinic items, which the delete by number further down relies on.
    hiscomm("INSERT INTO Blood_tran_dict (serial_no, Blood_Tran_type, blood_tran_unit, input_code) VALUES"
            " (1, '全血', 'ml', 'QX'), (2, '血浆', 'ml', 'XJ');"
            "INSERT INTO clinic_vs_charge (clinic_item_class, clinic_item_code, charge_item_no, amount) VALUES"
            " ('C', 'H0001', 1, 1), ('C', 'H0001', 2, 1), ('D', 'J0001', 1, 1);");
    // One refused call: the arguments without a key, the finder that reads the same table, and the
    // row count it must still give afterwards.
    struct Refused {
        const char* cls;
        QVariantList args;
        const char* finder;
        qsizetype rows;
    };
    // Both ways of leaving a key out are covered: an empty argument list, and a list made up of
    // missing markers.
    const std::vector<Refused> cases = {
        {"ChargeTypes", {}, "FindAll", 3},
        {"ClinicVsCharges", {M, M, M}, "Find", 3},
        {"BloodTranDict", {}, "Find", 2},
        {"DiagnosisICD10", {M}, "Find", 5},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.cls);
        // Runs the call and hands back the automation error it raises, so the parts of the error
        // can be checked one by one.
        const Error e = platform::testing::automationErrorOf([&] { call(c.cls, "Delete", c.args); });
        EXPECT_EQ(e.number(), hr::Exception);
        EXPECT_EQ(e.source(), QStringLiteral("Quillet.%1.1").arg(QLatin1StringView(c.cls)));
        // The opening words tell a refusal apart from an error raised by the database, which could
        // carry the same number and source.
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("Delete refused"))) << e.description().toStdString();
        // Counting after the error shows that the refusal came before any row was deleted.
        EXPECT_EQ(rows(c.cls, c.finder)->recordCount(), c.rows);
    }

    // With a key each removes what it names; the blood-transfusion type is the column Add writes.
    call("ChargeTypes", "Delete", {t("自费")});
    // The demo data starts with three charge types, so deleting one by name leaves two.
    EXPECT_EQ(rows("ChargeTypes", "FindAll")->recordCount(), 2);
    // The item number on its own is a sufficient key. It removes number 1 of both H0001 and J0001
    // and leaves number 2 of H0001.
    call("ClinicVsCharges", "Delete", {M, M, 1});
    EXPECT_EQ(column(rows("ClinicVsCharges", "Find"), "charge_item_no"), QStringList({"2"}));
    call("BloodTranDict", "Delete", {t("全血")});
    EXPECT_EQ(column(rows("BloodTranDict", "Find"), "Blood_Tran_type"), QStringList({"血浆"}));
    // Here the second code alone serves as the key; one of the five demo rows goes and four
    // remain.
    call("DiagnosisICD10", "Delete", {M, t("I10.X00")});
    EXPECT_EQ(rows("DiagnosisICD10", "Find")->recordCount(), 4);
}

// Each plain finder matches its input code as its table says: equal, prefix or contains.
TEST_F(QuilletAMData, PlainFindersMatchTheirColumns)
{
    // One finder: its class, the table it reads, and the columns its first and second arguments
    // are compared with.
    struct Plain {
        const char* cls;
        const char* table;
        const char* code;
        const char* input;
        qsizetype byInput;  // rows of input 'AB' among 'AB', 'ABC', 'XAB'
    };
    // The last number tells the kind of match. Equality finds AB alone and gives 1, a prefix also
    // finds ABC and gives 2, and a match anywhere adds XAB and gives 3. LabOrderVsReport compares
    // its second argument with report_item_code, not with an input code.
    const std::vector<Plain> cases = {
        {"Administration", "administration_dict", "administration_code", "input_code", 1},
        {"AdmissionCause", "admission_cause_dict", "admission_cause_code", "input_code", 1},
        {"Anaesthesia", "anaesthesia_dict", "anaesthesia_code", "input_code", 3},
        {"AnciExamItem", "anci_exam_item_dict", "diag_exam_code", "input_code", 1},
        {"AnciTreatItem", "anci_treat_item_dict", "diag_treat_code", "input_code", 1},
        {"BedApprovedType", "bed_approved_type_dict", "bed_approved_type_code", "input_code", 1},
        {"BedClass", "bed_class_dict", "bed_class_code", "input_code", 1},
        {"BedStatus", "bed_status_dict", "bed_status_code", "input_code", 1},
        {"BedType", "bed_type_dict", "bed_type_code", "input_code", 1},
        {"BillUnits", "bill_units_dict", "bill_units_code", "input_code", 1},
        {"BloodType", "blood_type_dict", "blood_type_code", "input_code", 1},
        {"CheckLabel", "check_label_dict", "check_label_code", "input_code", 1},
        {"ClinicItemClass", "clinic_item_class_dict", "class_code", "input_code", 1},
        {"ClinicType", "clinic_type_dict", "clinic_type_code", "input_code", 1},
        {"DepOiAttr", "dept_oi_attr_dict", "oi_attr_code", "input_code", 1},
        {"DeptIsAttr", "dept_is_attr_dict", "is_attr_code", "input_code", 1},
        {"Deptlinic_attr_dict", "dept_clinic_attr_dict", "clinic_attr_code", "input_code", 1},
        {"DiagCompGroup", "diag_comp_group_dict", "diag_comp_group_code", "input_code", 1},
        {"DiagCorr", "diag_corr_dict", "diag_corr_code", "input_code", 1},
        {"Diagnosis", "diagnosis_dict", "diagnosis_code", "input_code", 2},
        {"DiagnosisType", "diagnosis_type_dict", "diagnosis_type_code", "input_code", 1},
        {"DischargeDisposition", "discharge_disposition_dict", "discharge_disposition_code", "input_code", 1},
        {"DoctorTitle", "doctor_title_dict", "title_code", "input_code", 1},
        {"HealDict", "heal_dict", "heal_code", "input_code", 1},
        {"JobClass", "job_class_dict", "job_class_code", "input_code", 1},
        {"LabOrderVsReport", "lab_order_vs_report", "order_item_code", "report_item_code", 1},
        {"LabReportItem", "lab_report_item_dict", "item_code", "input_code", 1},
        {"LocalIdClass", "local_id_class_dict", "local_id_class_code", "input_code", 1},
    };
    for (const Plain& c : cases) {
        SCOPED_TRACE(c.cls);
        // The pointer from constData() points into the temporary made by toUtf8(). That temporary
        // lives until the end of the full expression, so it outlasts the hiscomm call; keeping the
        // pointer in a variable for later use would leave it dangling.
        hiscomm(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ('K1', 'AB'), ('K2', 'ABC'), ('K3', 'XAB');")
                    .arg(QLatin1StringView(c.table), QLatin1StringView(c.code), QLatin1StringView(c.input))
                    .toUtf8()
                    .constData());
        // The search text is lower case while the stored codes are upper case, so this also checks
        // that letter case is ignored.
        EXPECT_EQ(rows(c.cls, "Find", {M, t("ab")})->recordCount(), c.byInput);
        // Both conditions must hold together. ABC is matched by K2 under all three kinds of match,
        // so one expectation serves the whole table.
        EXPECT_EQ(column(rows(c.cls, "Find", {t("K2"), t("ABC")}), c.code), QStringList({"K2"}));
        // A lower bound, because a demo table may hold rows besides the three inserted here.
        EXPECT_GE(rows(c.cls, "Find")->recordCount(), 3);
    }
    // These two classes take no search arguments and so do not fit the table above. The first is
    // checked by the value in column 0, the second by its row count.
    EXPECT_EQ(rows("HospitalConfige", "GetHospatelInformation")->text(0), QStringLiteral("示范医院"));
    hiscomm("INSERT INTO Commondict (serial_no, dict_code, dict_name) VALUES (1, 'D1', '字典');");
    EXPECT_EQ(rows("CommDictName", "FindAll")->recordCount(), 1);
}

// A representative writer and finder of every class, in order on one folder: a writer step
// expects no rows (-1); a finder step its row count and, when named, the first row's field.
TEST_F(QuilletAMData, WritersAndFindersRoundTrip)
{
    // Fills tables that the steps below read but do not write. The department with an empty ward
    // serves the search for an empty ward code, and the two measures share code 01 in different
    // classes, so that the code alone finds two rows and class plus code finds one.
    hiscomm("INSERT INTO dept_vs_ward (Dept_Code, ward_code) VALUES ('0101', 'W1'), ('0102', 'W1'), ('0103', '');"
            "INSERT INTO clinic_item_dict (Item_Class, item_code, item_name, input_code) VALUES"
            " ('C', 'H0001', '血常规', 'XCG'), ('C', 'H0002', '尿常规', 'NCG'), ('D', 'J0001', '胸片', 'XP');"
            "INSERT INTO Bill_misc_item (item_code, item_name) VALUES ('M1', '病历本');"
            "INSERT INTO Dosage_Units_Dict (serial_no, dosage_units_code, dosage_units_name, input_code) VALUES"
            " (1, '1', '毫克', 'MK'), (2, '2', '克', 'K');"
            "INSERT INTO Measures_Dict (serial_no, measures_Class, Measures_code, measures_name, input_code) VALUES"
            " (1, '1', '01', '片', 'P'), (2, '2', '01', '支', 'Z');");
    // One call and what it must give. A null field means that the row count is the whole check.
    struct Step {
        const char* cls;
        const char* method;
        QVariantList args;
        qsizetype rows;
        const char* field;
        const char* value;
    };
    // Order matters, since a step sees what earlier steps left behind. InpClasses.Update gives F
    // the serial number 0, a real value and not an omission, so the list sorted by serial number
    // then starts with F. Deleting price schedule 1 with class B matches no row and still
    // succeeds; deleting it with class A leaves schedule 2. Five demo diagnoses plus two added
    // make seven, and the prefix A01 finds both new ones, A01 and A01.0. A step put in between
    // must keep these counts true.
    const std::vector<Step> steps = {
        {"Applications", "Add", {t("lab"), t("检'验")}, -1, nullptr, nullptr},
        {"Applications", "Find", {t("LAB")}, 1, "description", "检'验"},
        {"Applications", "Delete", {t("outpdoctor")}, -1, nullptr, nullptr},
        {"AppGrants", "Find", {t("zhangs")}, 1, "capability", "CZ"},  // grants stay
        {"AppCapabilities", "Add", {t("lab"), t("X"), t("d")}, -1, nullptr, nullptr},
        {"AppCapabilities", "Add", {t("lab"), t(""), t("e")}, -1, nullptr, nullptr},
        {"AppCapabilities", "Delete", {t("lab"), t("")}, -1, nullptr, nullptr},
        {"AppCapabilities", "Find", {t("lab")}, 1, "capability_desc", "d"},
        {"AppCapabilities", "Delete", {t("outpdoctor")}, -1, nullptr, nullptr},
        {"AppCapabilities", "Find", {t("outpdoctor")}, 0, nullptr, nullptr},
        {"AppGrants", "Update", {t("outpdoctor"), t("lis"), t("BJ")}, -1, nullptr, nullptr},
        {"AppGrants", "Update", {t("other"), t("lis"), t("A")}, -1, nullptr, nullptr},  // never inserts
        {"AppGrants", "Find", {t("lis")}, 1, "capability", "BJ"},
        {"AppGrants", "Add", {t("lab"), t("lis"), t("A")}, -1, nullptr, nullptr},
        {"AppGrants", "Delete", {t("lis")}, -1, nullptr, nullptr},
        {"AppGrants", "Find", {t("lis")}, 0, nullptr, nullptr},

        {"Depts", "Add", {20, t("0901"), t("新科"), t("x"), t("0"), t("1"), t("0"), t("09"), 3, 0, 0, 0, 0, 0, 0, 0, t("T"), t("XK")},
         -1, nullptr, nullptr},
        {"Depts", "Update", {t("0901"), M, t("新'名"), M, M, M, M, M, t("4")}, -1, nullptr, nullptr},
        {"Depts", "FindByCode", {t("0901")}, 1, "dept_name", "新'名"},
        {"Depts", "FindAll", {}, 10, "dept_code", "0101"},
        {"Depts", "FindByClinicattr", {0}, 6, "dept_code", "0101"},
        {"Depts", "FindOutpDept", {}, 9, nullptr, nullptr},
        {"Depts", "FindInpDept", {}, 5, nullptr, nullptr},
        {"Depts", "FindDrugDept", {}, 4, nullptr, nullptr},
        {"Depts", "FindCommunityDepts", {}, 0, nullptr, nullptr},
        {"Depts", "FindSubDept", {t("02")}, 2, nullptr, nullptr},
        {"Depts", "FindByInputcode", {t("z")}, 2, "dept_name", "中药房"},
        {"Depts", "FindByTotalFlag", {t("t")}, 1, "grade", "4"},
        {"Depts", "Delete", {t("0901")}, -1, nullptr, nullptr},
        {"Depts", "FindByCode", {t("0901")}, 0, nullptr, nullptr},
        {"DeptVsWard", "FindByWardCode", {t("W1")}, 2, nullptr, nullptr},
        {"DeptVsWard", "FindByWardCode", {t("")}, 1, "Dept_Code", "0103"},
        {"DeptVsWard", "FindByDeptCode", {}, 3, nullptr, nullptr},

        {"ChargeTypes", "Add", {4, t("4"), t("农'合"), 1}, -1, nullptr, nullptr},
        {"ChargeTypes", "FindByChargeName", {t("农'合")}, 1, "charge_type_code", "4"},
        {"ChargeTypes", "Delete", {t("农'合")}, -1, nullptr, nullptr},
        {"ChargeTypes", "FindAll", {}, 3, "charge_type_name", "自费"},
        {"ChargePriceSchedule", "Add", {t("1"), t("A"), 0.5f}, -1, nullptr, nullptr},
        {"ChargePriceSchedule", "Add", {t("2"), t("A"), 1.0f}, -1, nullptr, nullptr},
        {"ChargePriceSchedule", "Update", {t("1"), t("A"), 1234.56f}, -1, nullptr, nullptr},
        {"ChargePriceSchedule", "Find", {t("1")}, 1, "price_coeff", "1234.56"},
        {"ChargePriceSchedule", "FindFeeClassCode", {t("A")}, 2, nullptr, nullptr},
        {"ChargePriceSchedule", "Delete", {t("1"), t("B")}, -1, nullptr, nullptr},
        {"ChargePriceSchedule", "Delete", {t("1"), t("A")}, -1, nullptr, nullptr},
        {"ChargePriceSchedule", "Find", {}, 1, "charge_type", "2"},
        {"ClinicVsCharges", "Add", {t("C"), t("H0001"), 1, t("C"), t("H0001"), t(""), 2.5f, t("次"), t("血常规"), t("血常规")},
         -1, nullptr, nullptr},
        {"ClinicVsCharges", "Add", {t("C"), t("H0001"), 2, t("C"), t("H0009"), t(""), 1.0f, t("次"), t("血常规"), t("采血")},
         -1, nullptr, nullptr},
        {"ClinicVsCharges", "Find", {t("C"), t("H0001")}, 2, "amount", "2.5"},
        {"ClinicVsCharges", "Delete", {t("C"), t("H0001")}, -1, nullptr, nullptr},
        {"ClinicVsCharges", "Find", {}, 0, nullptr, nullptr},

        {"ClinicItem", "Find", {M, t("cg")}, 2, nullptr, nullptr},
        {"ClinicItem", "Find", {M, t("X"), t("D")}, 1, "item_code", "J0001"},
        {"BillMiscItem", "FindByItemCode", {t("M1")}, 1, "item_name", "病历本"},
        {"InpClasses", "Add", {6, t("F"), t("手术费"), t("SSF")}, -1, nullptr, nullptr},
        {"InpClasses", "Update", {t("F"), 0, M, t("SS")}, -1, nullptr, nullptr},
        {"InpClasses", "FindByInputcode", {t("ss")}, 1, "fee_class_name", "手术费"},
        {"InpClasses", "Find", {}, 6, "fee_class_code", "F"},
        {"InpClasses", "Delete", {t("F")}, -1, nullptr, nullptr},
        {"InpClasses", "Find", {t("F")}, 0, nullptr, nullptr},
        {"Identities", "Add", {2, t("2"), t("军人"), t("JR")}, -1, nullptr, nullptr},
        {"Identities", "FindAll", {}, 2, nullptr, nullptr},

        {"Areas", "Add", {3, t("440000"), t("广东省"), t("GDS")}, -1, nullptr, nullptr},
        {"Areas", "Update", {t("440000"), 0, t("粤")}, -1, nullptr, nullptr},
        {"Areas", "Find", {t("440000")}, 1, "Area_name", "粤"},
        {"Areas", "FindByInputcode", {t("")}, 3, nullptr, nullptr},
        {"Areas", "FindByInputcode", {t("_J")}, 1, "Area_code", "110000"},  // _ is a pattern character
        {"Areas", "Delete", {t("440000")}, -1, nullptr, nullptr},
        {"Areas", "Find", {t("")}, 0, nullptr, nullptr},
        {"Countries", "Add", {2, t("840"), t("美国"), t("MG")}, -1, nullptr, nullptr},
        {"Countries", "Update", {t("840"), M, M, t("MGG")}, -1, nullptr, nullptr},
        {"Countries", "FindByInputcode", {t("MGG")}, 1, "country_Name", "美国"},
        {"Countries", "Delete", {t("840")}, -1, nullptr, nullptr},
        {"Countries", "Find", {}, 1, "country_code", "156"},
        {"BloodTranDict", "Add", {2, t("全血"), t("ml"), t("QX")}, -1, nullptr, nullptr},
        {"BloodTranDict", "Add", {1, t("血浆"), t("ml"), t("XJ")}, -1, nullptr, nullptr},
        {"BloodTranDict", "Find", {}, 2, "Blood_Tran_type", "血浆"},
        {"BloodTranDict", "Find", {t("全血")}, 1, "blood_tran_unit", "ml"},
        {"BloodTranDict", "FindByIputCode", {t("Q")}, 0, nullptr, nullptr},
        {"BloodTranDict", "FindByIputCode", {t("qx")}, 1, nullptr, nullptr},
        {"BloodTranDict", "Delete", {t("全血")}, -1, nullptr, nullptr},
        {"BloodTranDict", "Find", {t("全血")}, 0, nullptr, nullptr},
        {"DispenseDrugWays", "Add", {t("窗口1"), t("c")}, -1, nullptr, nullptr},
        {"DispenseDrugWays", "Update", {t("窗口1"), t("d'x")}, -1, nullptr, nullptr},
        {"DispenseDrugWays", "Update", {t("无"), t("x")}, -1, nullptr, nullptr},
        {"DispenseDrugWays", "Find", {}, 1, "condition", "d'x"},
        {"DispenseDrugWays", "Delete", {t("窗口1")}, -1, nullptr, nullptr},
        {"DispenseDrugWays", "Find", {t("窗口1")}, 0, nullptr, nullptr},
        {"Dosages", "Find", {}, 2, nullptr, nullptr},
        {"Dosages", "FindByInputcode", {t("m")}, 1, "dosage_units_name", "毫克"},
        {"Maritals", "Find", {t("2")}, 1, "Marital_Status_name", "已婚"},
        {"Maritals", "FindByInputcode", {t("W")}, 1, "Marital_Status_code", "1"},
        {"Measures", "Find", {M, t("01")}, 2, nullptr, nullptr},
        {"Measures", "Find", {t("2"), t("01")}, 1, "measures_name", "支"},
        {"Measures", "FindByInputcode", {t("p")}, 1, "Measures_code", "01"},

        {"DiagnosisICD10", "Add", {6, t("A01"), t("A01.000"), t("伤寒"), t("6"), t("SH")}, -1, nullptr, nullptr},
        {"DiagnosisICD10", "Add", {7, t("A01.0"), t("A01.001"), t("伤寒肺炎"), t("7"), t("SHFY")}, -1, nullptr, nullptr},
        {"DiagnosisICD10", "Find", {t("A01")}, 2, nullptr, nullptr},
        {"DiagnosisICD10", "Find", {t(""), t("")}, 7, nullptr, nullptr},
        {"DiagnosisICD10", "FindByInput", {t("FY")}, 1, "Diag_Name", "伤寒肺炎"},
        {"DiagnosisICD10", "Update", {t("A01"), t("A01.000"), M, t("A02"), M, M, t("8")}, -1, nullptr, nullptr},
        {"DiagnosisICD10", "Find", {t("A02")}, 1, "ord_no", "8"},
        {"DiagnosisICD10", "Delete", {t("A02"), t("A01.000")}, -1, nullptr, nullptr},
        {"DiagnosisICD10", "Find", {M, t("A01.0")}, 1, "diag_code1", "A01.0"},
    };
    for (const Step& s : steps) {
        // The expected row count is part of the trace, because the same class and method occur in
        // several steps.
        SCOPED_TRACE(QStringLiteral("%1.%2 %3").arg(QLatin1StringView(s.cls), QLatin1StringView(s.method)).arg(s.rows).toStdString());
        QVariant result;
        try {
            result = call(s.cls, s.method, s.args);
        } catch (const Error& e) {
            // Records the error and goes on with the next step. Later steps may depend on the
            // failed one, so the first failure reported is the one to look at.
            ADD_FAILURE() << e.description().toStdString();
            continue;
        }
        // A writer must return nothing, which shows as an invalid QVariant.
        if (s.rows < 0) {
            EXPECT_FALSE(result.isValid());
            continue;
        }
        auto rs = rsOf(result);
        // Stops the test on a null recordset, since the lines below dereference it.
        ASSERT_TRUE(rs);
        EXPECT_EQ(rs->recordCount(), s.rows);
        // The field is read without moving the cursor, so a finder has to return its recordset
        // standing on the first row. With no rows expected there is no field to read.
        if (s.field && s.rows > 0) {
            EXPECT_EQ(rs->text(QString::fromLatin1(s.field)), QString::fromUtf8(s.value));
        }
    }
}

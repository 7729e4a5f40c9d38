#pragma once
#include <QString>
#include <QVariant>
#include <memory>

// The physiotherapy sheet: report "mzlld" of a report kit, filled with fourteen header values
// and the prescription's detail rows outside the item classes A, B, C and D.
namespace reportMachine {

// The header values the consultation screen sets before each sheet, in report-field order.
struct PhysioSheet {
    QString Title;  // hospital name
    QString Name;
    QString Cfh;    // prescription number
    QString Kdrq;   // prescription date "YYYY年MM月DD日"
    QString Mzh;    // patient id
    QString Xb;
    QString Nl;
    QString Zb;     // nation
    QString kb;     // department
    QString fb;     // charge type
    QString zs;     // diagnosis
    QString je;     // amount + "元"
    QString ysqm;   // doctor
    QString 理疗次数;
};
extern PhysioSheet PhysioSheetValues;

// The six arguments a report kit receives, in its order.
struct KitCall {
    qint32 owner = 0;
    QString connection;
    QString reportName;
    QString fieldList;
    QString query;
    QString valueList;
};

// A report kit: lays out a named report from the field list, value list and query rows, and
// previews it; a kit with a designer lets the user lay the template out instead. Failures
// are thrown as automation errors.
class ReportKit {
public:
    virtual ~ReportKit();
    virtual bool hasDesigner() const = 0;
    virtual void design(const KitCall& call) = 0;
    virtual void preview(const KitCall& call) = 0;
};

// The kit of this program: "mzlld" as a banded report on the print document, shown in the
// report window; no designer.
std::unique_ptr<ReportKit> BuiltInKit();
// A site's kit library with the entry points RMDesigner and RMPreview (owner window, then
// five zero-terminated GBK strings); loaded when used.
std::unique_ptr<ReportKit> SiteKit(const QString& libraryPath);
// The site kit named by the setting "ReportKit" (application Fennrow, section Setting), else
// the built-in kit.
std::unique_ptr<ReportKit> CurrentKit();
inline constexpr char ReportKitSetting[] = "ReportKit";

// The report connection text: the data source "mssql" with its last user, no password.
QString ConnectionString();
// "Title;Name;Cfh;Kdrq;Mzh;Xb;Nl;Zb;kb;fb;zs;je;ysqm;理疗次数"
QString FieldList();
// The fourteen values joined by ";": every ";" in a value becomes "；", and "(" ")" in the
// doctor's name "（" "）", so the list always holds fourteen values.
QString ValueList(const PhysioSheet& values);
// The report query of a prescription (its number quoted as an SQL literal).
QString PhysioQuery(const QString& prescNo);

void DesignReport(qint32 owner, const QString& reportName, const QString& query, const QString& fieldList,
                  const QString& valueList);
void PreviewReport(qint32 owner, const QString& reportName, const QString& query, const QString& fieldList,
                   const QString& valueList);

// Runs the query of the prescription; with rows, a user whose rights hold "Z" gets the kit's
// designer (when it has one), every other user the preview. No rows: nothing, silently. Any
// failure is reported once through glbPublic::ReportError with its source as the text.
void PrintPhysioSheet(qint32 owner, const QString& prescNo, const QVariant& unused = QVariant());

}  // namespace reportMachine

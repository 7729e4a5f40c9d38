// The data reports: the request reports DRExam and DrLab, the prescription report DrPresc,
// their connection and commands.
#include "workstation/consultation/printing/cfprinting.h"
#include "workstation/consultation/printing/printingsql.h"
#include "workstation/consultation/printing/sheetwriting.h"

#include "platform/automation/error.h"
#include "platform/data/connection.h"
#include "platform/data/dialect/dialect.h"
#include "platform/printing/report.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"
#include "platform/seams/seams.h"
#include "platform/settings/appsettings.h"
#include "platform/settings/machine.h"
#include "platform/settings/secrets.h"
#include "workstation/core/caches.h"
#include "workstation/core/database.h"
#include "workstation/shell/frmprintset.h"
#include "workstation/core/gateway.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"
#include "workstation/core/helpers.h"
#include "workstation/shell/modprintset.h"

#include <QDateTime>

#include <array>

namespace rt = platform::runtime;
namespace seams = platform::seams;
using platform::data::Connection;
using platform::data::Recordset;
using platform::data::RecordsetPtr;
using platform::printing::FontStyle;
using platform::printing::Report;
using Band = platform::printing::Report::Band;

namespace Consultation {

namespace {
using sheet::kSource;

const QString kApp = QString::fromUtf16(glbPublic::SettingsApp);

FontStyle font(double size = 12, bool bold = false, const QString& name = QStringLiteral("宋体"))
{
    FontStyle f;
    f.name = name;
    f.size = size;
    f.bold = bold;
    f.charset = 134;
    return f;
}

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;

void label(platform::printing::ReportSection& s, const char* name, double l, double t, double w, double h,
           const QString& caption = {}, const FontStyle& f = font(), Qt::Alignment a = kLeft)
{
    s.addLabel(QString::fromLatin1(name), QRectF(l, t, w, h), caption, f, a);
}

// A name the report does not have is passed over without an error, so a misspelt name shows up
// only as a caption that keeps its designed text. The layout function must have run first, since
// it creates the controls.
void setCaption(Report& r, const char* name, const QString& caption)
{
    if (platform::printing::ReportControl* c = r.control(QString::fromLatin1(name)))
        c->caption = caption;
}

QString captionOf(Report& r, const char* name)
{
    platform::printing::ReportControl* c = r.control(QString::fromLatin1(name));
    return c ? c->caption : QString();
}

QString trimmed(const Recordset& rs, const char* field)
{
    return rt::Trim(Common::TrimValue(rs.value(QString::fromLatin1(field))));
}

// A null date prints as nothing. Other values are tried as a date-time, then as ISO text, and a
// value that is neither is printed as it stands, so an odd date stays visible on the sheet.
QString visitDate(const Recordset& rs)
{
    const QVariant v = rs.value(u"visit_date");
    if (v.isNull() || !v.isValid())
        return QString();
    QDateTime d = v.toDateTime();
    if (!d.isValid())
        d = QDateTime::fromString(rt::Trim(v.toString()), Qt::ISODate);
    return d.isValid() ? rt::Format(d, QStringLiteral("YYYY年MM月DD日")) : rt::Trim(v.toString());
}

// Gives an empty name when the configuration table has no row; the heading is then blank and the
// report is still printed.
QString hospitalName(Connection& c)
{
    RecordsetPtr rs = PrintingSql::hospitalConfig(c);
    return rs->isOpen() && !rs->eof() ? trimmed(*rs, "hospital") : QString();
}

// The paper of a report: the named form of that size, or the size itself.
void setPaper(Report& r, const QString& formName, const QString& widthMm, const QString& heightMm)
{
    const qint32 w = WholeMillimetres(widthMm), h = WholeMillimetres(heightMm);
    QString name = formName;
    // The form is asked for in thousandths of a millimetre, so 210 mm is passed as 210000. Only a
    // positive answer is used as a paper number; anything else selects the custom size.
    const qint16 paper = ModPrintSet::SelectPaperForm(name, 0, {w * 1000, h * 1000});
    r.paperSize = paper > 0 ? paper : platform::printing::PaperCustom;
    // Converts millimetres to twips at 1440 to the inch: 210 mm becomes about 11906. Both measures
    // are set for a named form too, because PrintPrescriptionReport works out its bottom margin
    // from paperHeight.
    r.paperWidth = w * 1440 / 25.4;
    r.paperHeight = h * 1440 / 25.4;
}

void showReport(const Report& r, const QString& caption, QWidget* owner)
{
    auto doc = std::make_shared<platform::printing::Document>();
    if (!r.layout(*doc)) {  // a form position the document does not know: the size itself
        // The report is const, so the paper is changed on a copy. The second attempt gets a fresh
        // document, so that nothing the failed layout may have written is shown.
        Report custom = r;
        custom.paperSize = platform::printing::PaperCustom;
        doc = std::make_shared<platform::printing::Document>();
        custom.layout(*doc);
    }
    platform::printing::ReportWindow window(doc, caption, owner);
    // The window is a local object, so it has to be shown modally: it is destroyed as soon as this
    // function returns.
    seams::showModal(&window);
}

}  // namespace

// Uses a separate login only when a ReportUser is saved and the machine has a server entry for the
// mssql ODBC source; in the other cases the reports share the workstation's connection. The server
// value itself is not used further: reading it only shows that the source is set up, and the
// source name is what gets opened. A password that was never stored is taken as empty.
std::shared_ptr<Connection> OpenReportConnection()
{
    using namespace platform::settings;
    const QString user = getSetting(kApp, QStringLiteral("Setting"), QStringLiteral("ReportUser"), QString());
    if (user.isEmpty())
        return fennrow_core::RequireConnection();
    QString server;
    if (readMachineValue(RootKey::LocalMachine, QStringLiteral("Software\\ODBC\\ODBC.INI\\mssql"),
                         QStringLiteral("server"), server) != machine_error::Success)
        return fennrow_core::RequireConnection();
    const QString password =
        loadSecret(kApp, QStringLiteral("Setting"), QStringLiteral("ReportPassword")).value_or(QString());
    auto c = std::make_shared<Connection>();
    c->open(QStringLiteral("mssql"), user, password);
    return c;
}

// The user is written first, and a failure there skips the password. Saving an empty user makes
// OpenReportConnection go back to the workstation's connection, whatever password is stored.
bool SaveReportLogin(const QString& user, const QString& password)
{
    using namespace platform::settings;
    return saveSetting(kApp, QStringLiteral("Setting"), QStringLiteral("ReportUser"), user) &&
           storeSecret(kApp, QStringLiteral("Setting"), QStringLiteral("ReportPassword"), password);
}

// Statements are written in T-SQL. Only the embedded database gets a rewritten text; other roads
// receive it unchanged. The parameters fill the ? marks in order, so their number and sequence
// must match the statement.
RecordsetPtr ExecuteCommand(Connection& connection, const QString& tsql, const QVariantList& params)
{
    const QString sql = connection.road() == platform::data::Road::Embedded
                            ? platform::data::dialect::rewrite(tsql)
                            : tsql;
    return connection.executeBound(sql, params);
}

namespace {

// The page header of both request reports: the hospital and the title, the patient's line,
// three lines of the request (what the examination or the laboratory needs to know) and the
// items' caption. The laboratory's name and charge captions are wider, its ID caption narrower.
void requestHeader(Report& r, bool laboratory)
{
    auto& h = r.section(Band::PageHeader);
    // The lowest label starts at 1800 and is 240 high, ending at 2040, which fits both heights. A
    // line added to the header needs a larger height here.
    h.height = laboratory ? 2145 : 2307;
    h.addRule(QStringLiteral("Shape1"), laboratory ? 0 : 40, 850, 11370);
    label(h, "LblHosName", 0, 0, 11340, 300, QStringLiteral("医院名称"), font(14.25, true), kCentre);
    label(h, "LblTitle", 0, 300, 11340, 300, laboratory ? QStringLiteral("检验申请单") : QStringLiteral("申请单"), font(),
          kCentre);
    label(h, "Label5", laboratory ? 2313 : 2513, 570, laboratory ? 900 : 800, 240, QStringLiteral("姓名："));
    label(h, "LblName", laboratory ? 3003 : 3203, 570, 2000, 240);
    label(h, "Label7", 5100, 570, 960, 240, QStringLiteral("性别："), font(), kRight);
    label(h, "LblSex", 5964, 570, 840, 240);
    label(h, "Label9", 6444, 570, 930, 240, QStringLiteral("年龄："));
    label(h, "LblAge", 7134, 570, 1365, 240);
    label(h, "Label11", 567, 570, laboratory ? 645 : 800, 240, QStringLiteral("ID："));
    label(h, "LblMzh", laboratory ? 1134 : 1334, 570, 1155, 240);
    label(h, "Label17", 8394, 570, laboratory ? 900 : 800, 240, QStringLiteral("费别："));
    label(h, "lblChargeType", 9099, 570, 1890, 240);

    // One caption and value pair of the request's middle block. The value's control name is what
    // requestReport later fills, so it must agree with the name used there.
    struct Line {
        const char* captionName;
        const char16_t* caption;
        double captionWidth;
        const char* valueName;
        double valueWidth, valueHeight;
    };
    // Both tables need the same element type and length, because the loop below picks one of them
    // with a conditional expression that has a single type.
    static constexpr std::array<Line, 3> exam{{{"Label8", u"症状：", 1710, "LblZz", 7937, 234},
                                               {"Label1", u"检查部位：", 1710, "LblJcbw", 4545, 240},
                                               {"Label14", u"临床诊断：", 1710, "LblDiag", 4545, 240}}};
    static constexpr std::array<Line, 3> lab{{{"Label8", u"临床诊断：", 1701, "lblDiag", 4545, 240},
                                              {"Label12", u"标本：", 1710, "Label13", 4545, 240},
                                              {"Label14", u"执行科室：", 1710, "LblZxks", 4545, 240}}};
    // The three lines land at 900, 1200 and 1500, which leaves 1800 free for the items' caption
    // below. A fourth line would print over that caption.
    double top = 900;
    for (const Line& l : laboratory ? lab : exam) {
        label(h, l.captionName, 1134, top, l.captionWidth, 240, QString::fromUtf16(l.caption), font(), kRight);
        label(h, l.valueName, 2835, top, l.valueWidth, l.valueHeight);
        top += 300;
    }
    label(h, "Label16", 1134, 1800, 1710, 240, laboratory ? QStringLiteral("检验项目：") : QStringLiteral("检查项目："),
          font(12, true), kRight);
}

// The three captions are fixed here and the values beside them are left empty; requestReport fills
// LblKdKs, LblDoctor and LblReqDate.
void requestPageFooter(Report& r, bool laboratory)
{
    auto& f = r.section(Band::PageFooter);
    f.height = laboratory ? 348 : 465;
    const double w = laboratory ? 1434 : 1400;
    f.addRule(QStringLiteral("Shape2"), laboratory ? 0 : 40, 0, 11370);
    label(f, "Label2", 567, 80, w, 240, QStringLiteral("申请科室："));
    label(f, "LblKdKs", 1701, 80, 1485, 240);
    label(f, "Label3", 3969, 80, 1695, 240, QStringLiteral("申请医生："));
    label(f, "LblDoctor", 5670, 80, 1485, 240);
    label(f, "Label6", 7370, 80, w, 240, QStringLiteral("申请时间："));
    label(f, "LblReqDate", 8504, 80, 1485, 240);
}

}  // namespace

// Only lays out the empty form; requestReport adds captions, data, margins and paper afterwards.
// The detail band is repeated for each row of the data, so every distinct item takes 570 of
// height.
void DRExam(Report& r)
{
    r.caption = QStringLiteral("检查申请单");
    r.section(Band::ReportHeader).height = 0;
    requestHeader(r, false);
    auto& d = r.section(Band::Detail);
    d.height = 570;
    // Bound to tym, the single column that requestItems returns. Renaming that column in the query
    // leaves this box without its field.
    d.addTextBox(QStringLiteral("TxtSheetName"), QRectF(2268, 0, 2835, 570), QStringLiteral("tym"), font());
    requestPageFooter(r, false);
    r.section(Band::ReportFooter).height = 360;
}

// The laboratory counterpart of DRExam, with the same control names for the shared parts. That is
// why requestReport can fill both forms with one set of calls and branches only for the specimen,
// department, symptom and body part.
void DrLab(Report& r)
{
    r.caption = QStringLiteral("检验申请单");
    r.section(Band::ReportHeader).height = 0;
    requestHeader(r, true);
    auto& d = r.section(Band::Detail);
    d.height = 570;
    d.addTextBox(QStringLiteral("TxtSheetName"), QRectF(1701, 0, 2835, 567), QStringLiteral("tym"), font());
    requestPageFooter(r, true);
    r.section(Band::ReportFooter).height = 342;
}

// Lays out the prescription form, which PrintPrescriptionReport fills by control name. The header
// describes the patient once per page, and the detail band holds one drug in two rows: name,
// package and amount above, usage below.
void DrPresc(Report& r)
{
    r.caption = QStringLiteral("处方打印");
    r.section(Band::ReportHeader).height = 0;
    auto& h = r.section(Band::PageHeader);
    h.height = 2940;
    label(h, "LblHospital", 15, 15, 6810, 570, {}, font(15.75, true), kCentre);
    label(h, "Label1", 1710, 585, 3420, 570, QStringLiteral("处方笺"), font(18, true), kCentre);
    label(h, "Label20", 5820, 615, 945, 240, {}, font(10.5));
    h.addRule(QStringLiteral("Shape1"), 0, 1095, 7000);
    label(h, "Label4", 45, 1170, 945, 240, QStringLiteral("处方号:"));
    label(h, "lblCfh", 990, 1170, 1485, 240);
    label(h, "Label11", 2490, 1170, 465, 240, QStringLiteral("ID:"));
    label(h, "LblMzh", 2910, 1170, 945, 240);
    label(h, "Label13", 3795, 1170, 1155, 240, QStringLiteral("处方日期:"));
    label(h, "LblCfRQ", 5010, 1170, 1710, 240);
    label(h, "Label5", 45, 1455, 675, 240, QStringLiteral("姓名:"));
    label(h, "LblName", 735, 1455, 2640, 240);
    label(h, "Label7", 4140, 1455, 735, 240, QStringLiteral("性别:"), font(), kRight);
    label(h, "LblSex", 5010, 1470, 420, 240);
    label(h, "Label9", 5535, 1455, 675, 240, QStringLiteral("年龄:"));
    label(h, "LblAge", 6150, 1455, 705, 240);
    label(h, "Label2", 45, 1785, 705, 240, QStringLiteral("单位："));
    label(h, "LblKdKs", 705, 1785, 2800, 240);
    h.addRule(QStringLiteral("Shape2"), 0, 2100, 7000);
    label(h, "Label6", 45, 2205, 705, 240, QStringLiteral("诊断:"));
    label(h, "lblDiag", 705, 2205, 2970, 300);
    label(h, "Label8", 3930, 2205, 795, 285, QStringLiteral("备注:"));
    label(h, "lblMemo", 4755, 2205, 2460, 285);
    h.addRule(QStringLiteral("Shape3"), 0, 2535, 7000);
    label(h, "Label10", 195, 2595, 210, 300, QStringLiteral("R"), font(12, true, QStringLiteral("黑体")));
    label(h, "Label12", 360, 2745, 330, 195, QStringLiteral("P:"), font(9, true));
    auto& d = r.section(Band::Detail);
    // This is the designed height; PrintPrescriptionReport lowers it to 798 before the report is
    // shown, so changing the number here has no effect on that print.
    d.height = 2010;
    // Shortens the detail boxes, which all use the default font. The field has to be a column of
    // prescriptionLines, either one of presc_detail or the computed amounts.
    auto box = [&d](const char* name, double l, double t, double w, double h2, const char* field, Qt::Alignment a) {
        d.addTextBox(QString::fromLatin1(name), QRectF(l, t, w, h2), QString::fromLatin1(field), font(), a);
    };
    box("TxtItemName", 195, 75, 4050, 270, "item_name", kLeft);
    box("Text2", 4230, 75, 1290, 270, "package", kLeft);
    box("Text3", 5490, 75, 630, 270, "amounts", kRight);
    box("Text4", 6135, 75, 930, 270, "package_unit", kLeft);
    label(d, "Label14", 1413, 420, 747, 255, QStringLiteral("用法："));
    box("Text5", 2343, 405, 885, 270, "dosage", kRight);
    box("Text6", 3288, 405, 732, 270, "units", kLeft);
    box("Text7", 4230, 405, 1290, 270, "Frequency", kRight);
    box("Text8", 5655, 405, 1410, 270, "usage", kLeft);
    auto& f = r.section(Band::PageFooter);
    f.height = 1170;
    label(f, "Label19", 45, 240, 1440, 285, QStringLiteral("金额："));
    label(f, "Label15", 3405, 240, 2835, 285, QStringLiteral("军医"));
    f.addRule(QStringLiteral("Shape4"), 45, 615, 7005);
    label(f, "Label16", 3405, 720, 900, 300, QStringLiteral("核对："));
    // The second footer row at its designed places, each caption clear of the next.
    label(f, "Label18", 1695, 720, 900, 315, QStringLiteral("调配："));
    label(f, "Label24", 45, 720, 900, 315, QStringLiteral("审核："));
    r.section(Band::ReportFooter).height = 0;
}

void CFPrinting::printExam(const QString& prescNo, const QString& examType, const QString& strZz,
                           const QString& strPart)
{
    requestReport(false, prescNo, examType, strZz, strPart);
}

// Here strZz carries the specimen, not the symptoms: requestReport puts it into Label13, beside
// the specimen caption. No body part is passed, as the laboratory form has no control for it.
void CFPrinting::PrintLab(const QString& prescNo, const QString& examType, const QString& strZz)
{
    requestReport(true, prescNo, examType, strZz, QString());
}

// Builds and shows either request form. The layout comes first because captions can only be set on
// controls that exist, then the master data, the items, the margins and the paper, and last the
// preview. A prescription without a matching row still shows the form, with the patient's fields
// blank. Failures at any step end in ReportError, so nothing is thrown to the caller.
void CFPrinting::requestReport(bool laboratory, const QString& prescNo, const QString& examType,
                               const QString& strZz, const QString& strPart)
{
    using namespace glbPublic;
    try {
        Report r;
        laboratory ? DrLab(r) : DRExam(r);
        auto G_cnn = OpenReportConnection();
        const QString hospital = hospitalName(*G_cnn);
        RecordsetPtr rs = PrintingSql::prescriptionWithPerformers(*G_cnn, prescNo);
        // One row is enough: the query repeats the master data for each line. The performing
        // department is therefore the one of whichever line comes first.
        if (rs->isOpen() && !rs->eof()) {
            setCaption(r, "lblChargeType", trimmed(*rs, "charge_type"));
            setCaption(r, "LblKdKs", gUserDeptName);
            // Reads the designed title before replacing it and puts the type in front: with
            // examType CT, the title 申请单 becomes CT申请单.
            setCaption(r, "LblTitle", examType + captionOf(r, "LblTitle"));
            if (laboratory) {
                setCaption(r, "Label13", strZz);
                setCaption(r, "LblZxks", GetDeptName(trimmed(*rs, "performed_by")));
            } else {
                setCaption(r, "LblZz", strZz);
                setCaption(r, "LblJcbw", strPart);
            }
            setCaption(r, "LblName", trimmed(*rs, "Name"));
            setCaption(r, "LblSex", trimmed(*rs, "Sex"));
            setCaption(r, "LblAge", trimmed(*rs, "Age"));
            setCaption(r, "LblMzh", trimmed(*rs, "patient_id"));
            setCaption(r, "LblReqDate", visitDate(*rs));
            setCaption(r, "LblDoctor", trimmed(*rs, "Operator"));
            setCaption(r, "LblDiag", trimmed(*rs, "Diag"));
        }
        RecordsetPtr items = PrintingSql::requestItems(*G_cnn, prescNo);
        r.setData(*items);
        setCaption(r, "LblHosName", hospital);
        r.bottomMargin = ReportTwips(gReqPaperBottom);
        r.topMargin = ReportTwips(gReqPaperTop);
        r.leftMargin = ReportTwips(gReqPaperLeft);
        r.rightMargin = ReportTwips(gReqPaperRight);
        // Each request kind looks for its own named printer form, while both take their size from
        // the same request paper settings.
        setPaper(r, laboratory ? QStringLiteral("mzLabSqd") : QStringLiteral("mzExamSqd"), gReqPaperWidth,
                 gReqPaperHeight);
        showReport(r, r.caption, view_.window);
    } catch (...) {
        ReportError(CaughtError());
    }
}

// Fills DrPresc from four queries on one connection: type, hospital, master row and lines. As with
// the requests, a missing master row leaves the patient captions empty but does not stop the
// print.
void CFPrinting::PrintPrescriptionReport(const QString& prescNo)
{
    using namespace glbPublic;
    try {
        Report r;
        DrPresc(r);
        auto G_cnn = OpenReportConnection();
        RecordsetPtr type = PrintingSql::prescriptionTypes(*G_cnn, prescNo);
        // Keeps the first two characters of the first line's type name as the mark in the upper
        // right corner, so 普通处方 prints as 普通. Without a type the mark is empty.
        const QString mark = type->isOpen() && !type->eof() ? trimmed(*type, "PrescType").left(2) : QString();
        const QString hospital = hospitalName(*G_cnn);
        RecordsetPtr rs = PrintingSql::prescriptionWithPerformers(*G_cnn, prescNo);
        if (rs->isOpen() && !rs->eof()) {
            setCaption(r, "Label20", mark);
            setCaption(r, "LblKdKs", trimmed(*rs, "Unit_in_contract"));
            setCaption(r, "LblName", trimmed(*rs, "Name"));
            setCaption(r, "LblSex", trimmed(*rs, "Sex"));
            setCaption(r, "LblAge", trimmed(*rs, "Age"));
            setCaption(r, "LblMzh", trimmed(*rs, "patient_id"));
            setCaption(r, "lblCfh", trimmed(*rs, "Presc_no"));
            setCaption(r, "LblCfRQ", visitDate(*rs));
            setCaption(r, "lblDiag", trimmed(*rs, "Diag"));
        }
        RecordsetPtr detail = PrintingSql::prescriptionLines(*G_cnn, prescNo);
        r.setData(*detail);
        setCaption(r, "LblHospital", hospital);
        // The lowest control of a drug is the usage caption, which ends at 420 + 255 = 675, so 798
        // still holds both rows. A smaller band puts more drugs on a page than the designed 2010.
        r.section(Band::Detail).height = 798;
        const qint32 bottom = ReportTwips(gPrescPaperBottom);
        r.topMargin = ReportTwips(gPrescPaperTop);
        r.leftMargin = ReportTwips(gPrescPaperLeft);
        r.rightMargin = ReportTwips(gPrescPaperRight);
        setPaper(r, QStringLiteral("mzcfdy"), gPrescPaperWidth, gPrescPaperHeight);
        // Has to come after setPaper and the top margin, because it depends on paperHeight and
        // topMargin, both of which would still hold their earlier values before those steps.
        r.bottomMargin = PrescBottomMargin(r.paperHeight, bottom, r.topMargin);
        showReport(r, r.caption, view_.window);
    } catch (...) {
        ReportError(CaughtError());
    }
}

}  // namespace Consultation

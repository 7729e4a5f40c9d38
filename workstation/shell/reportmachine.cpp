/*
 * Turns a prescription number and the global header values into one KitCall and hands it to a
 * report kit that draws the physiotherapy sheet. PrintPhysioSheet first runs the query to see
 * whether there are rows, then joins the header values into a list parallel to the field names.
 * CurrentKit chooses between the built-in banded report and a site's library. The built-in kit
 * pairs names and values purely by position, so FieldList and ValueList must change together.
 * PhysioSheetValues has to be filled before PrintPhysioSheet is called, because it is read there.
 */
#include "workstation/shell/reportmachine.h"

#include "platform/automation/error.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/desktop/twips.h"
#include "platform/printing/report.h"
#include "platform/seams/seams.h"
#include "platform/settings/appsettings.h"
#include "platform/text/gbk.h"
#include "workstation/core/database.h"
#include "workstation/core/gateway.h"
#include "workstation/core/globals.h"
#include "workstation/shell/shellsql.h"

#include <QHash>
#include <QLibrary>

namespace reportMachine {

PhysioSheet PhysioSheetValues;

namespace {

const QString Source = QStringLiteral("reportMachine");

using platform::automation::Error;
using platform::printing::FontStyle;
using platform::printing::Report;

platform::data::RecordsetPtr runQuery(const QString& query)
{
    return fennrow_core::RequireConnection()->execute(query);
}

// ---- the built-in kit --------------------------------------------------------------------

// "mzlld": the header values above the detail rows, the amount, sessions and doctor below.
Report physioReport(const QHash<QString, QString>& v)
{
    using Band = Report::Band;
    Report r;
    r.caption = QStringLiteral("理疗单");
    r.paperSize = platform::printing::PaperCustom;
    r.paperWidth = platform::desktop::millimetresToTwips(149);
    r.paperHeight = platform::desktop::millimetresToTwips(210);
    r.leftMargin = r.rightMargin = 500;
    r.topMargin = r.bottomMargin = 600;
    // In twips: 149 mm is about 8447, and two side margins of 500 leave about 7447. The boxes
    // below are shares of this width, so they follow a change of paper or margins.
    const double width = r.paperWidth - r.leftMargin - r.rightMargin;
    const FontStyle body{QStringLiteral("宋体"), 10};
    FontStyle title{QStringLiteral("黑体"), 16};
    title.bold = true;
    const auto centred = Qt::AlignHCenter | Qt::AlignVCenter;

    auto& head = r.section(Band::ReportHeader);
    // The lowest header line starts at 1150 and is 300 high, ending at 1450; a further line needs
    // a taller band.
    head.height = 1500;
    head.addLabel(QStringLiteral("lblTitle"), QRectF(0, 0, width, 450), v.value(QStringLiteral("Title")) + QStringLiteral("理疗单"),
                  title, centred);
    const std::pair<const char16_t*, const char16_t*> line1[] = {
        {u"姓名:", u"Name"}, {u"性别:", u"Xb"}, {u"年龄:", u"Nl"}, {u"民族:", u"Zb"}};
    const std::pair<const char16_t*, const char16_t*> line2[] = {
        {u"门诊号:", u"Mzh"}, {u"处方号:", u"Cfh"}, {u"科别:", u"kb"}, {u"费别:", u"fb"}};
    double x = 0;
    // The field name is both the label's suffix and the key into v, compared with case. A name
    // that FieldList does not spell the same way gives an empty value, so only the caption would
    // print.
    for (const auto& [label, field] : line1) {
        head.addLabel(QStringLiteral("lbl") + QString::fromUtf16(field), QRectF(x, 550, width / 4, 300),
                      QString::fromUtf16(label) + v.value(QString::fromUtf16(field)), body);
        x += width / 4;
    }
    x = 0;
    for (const auto& [label, field] : line2) {
        head.addLabel(QStringLiteral("lbl") + QString::fromUtf16(field), QRectF(x, 850, width / 4, 300),
                      QString::fromUtf16(label) + v.value(QString::fromUtf16(field)), body);
        x += width / 4;
    }
    head.addLabel(QStringLiteral("lblzs"), QRectF(0, 1150, width, 300), QStringLiteral("诊断:") + v.value(QStringLiteral("zs")), body);

    struct Column {
        const char16_t* title;
        const char16_t* field;
        double share;
        Qt::Alignment align;
    };
    // The shares add up to 1.00, so the last column ends at the right margin. Widening one column
    // means taking the same share from another.
    const Column columns[] = {
        {u"项目名称", u"item_name", 0.40, Qt::AlignLeft}, {u"规格", u"item_spec", 0.16, Qt::AlignLeft},
        {u"数量", u"amount", 0.11, Qt::AlignRight},       {u"单位", u"units", 0.09, Qt::AlignHCenter},
        {u"单价", u"price", 0.12, Qt::AlignRight},        {u"金额", u"costs", 0.12, Qt::AlignRight},
    };
    auto& pageHead = r.section(Band::PageHeader);
    pageHead.height = 360;
    auto& detail = r.section(Band::Detail);
    detail.height = 300;
    pageHead.addRule(QStringLiteral("ruleTop"), 0, 0, width);
    x = 0;
    // Title and detail box come from the same rectangle, which keeps each heading above its
    // column. The titles are shifted down 30 to clear the top rule and end at 330, just above the
    // rule at 340.
    for (const Column& c : columns) {
        const QRectF box(x, 0, width * c.share, 300);
        pageHead.addLabel(QStringLiteral("lbl_") + QString::fromUtf16(c.field), box.translated(0, 30),
                          QString::fromUtf16(c.title), body, c.align | Qt::AlignVCenter);
        detail.addTextBox(QString::fromUtf16(c.field), box, QString::fromUtf16(c.field), body, c.align | Qt::AlignVCenter);
        x += width * c.share;
    }
    pageHead.addRule(QStringLiteral("ruleHead"), 0, 340, width);

    auto& foot = r.section(Band::ReportFooter);
    foot.height = 700;
    foot.addRule(QStringLiteral("ruleFoot"), 0, 60, width);
    foot.addLabel(QStringLiteral("lblje"), QRectF(0, 100, width / 3, 300), QStringLiteral("金额:") + v.value(QStringLiteral("je")), body);
    foot.addLabel(QStringLiteral("lblcs"), QRectF(width / 3, 100, width / 3, 300),
                  QStringLiteral("理疗次数:") + v.value(QStringLiteral("理疗次数")), body);
    foot.addLabel(QStringLiteral("lblysqm"), QRectF(2 * width / 3, 100, width / 3, 300),
                  QStringLiteral("医师:") + v.value(QStringLiteral("ysqm")), body);
    // Shares the doctor's column one line lower and ends at 700, exactly the height of the band.
    foot.addLabel(QStringLiteral("lblKdrq"), QRectF(2 * width / 3, 400, width / 3, 300),
                  QStringLiteral("日期:") + v.value(QStringLiteral("Kdrq")), body);
    return r;
}

class BuiltIn : public ReportKit {
public:
    bool hasDesigner() const override { return false; }
    // Previews instead, so a caller that does not ask hasDesigner first still gets the sheet.
    void design(const KitCall& call) override { preview(call); }
    void preview(const KitCall& call) override
    {
        if (call.reportName.compare(QStringLiteral("mzlld"), Qt::CaseInsensitive) != 0)
            throw Error(platform::automation::hr::Fail, QStringLiteral("No report template \"") + call.reportName + u'"',
                        Source);
        const QStringList fields = call.fieldList.split(u';');
        const QStringList values = call.valueList.split(u';');
        QHash<QString, QString> byField;
        // Pairs by position. values.value(i) yields an empty string past the end, so a short value
        // list leaves the last fields blank, and surplus values are ignored. A raw semicolon
        // inside a value would shift all later ones, which is why ValueList replaces them.
        for (qsizetype i = 0; i < fields.size(); ++i)
            byField.insert(fields[i], values.value(i));
        Report report = physioReport(byField);
        // KitCall carries only the query's text, so the rows are fetched again here; the run in
        // PrintPhysioSheet served its row check alone. The pointer stays in scope past the layout,
        // which keeps the recordset alive while it is read.
        auto rows = runQuery(call.query);
        report.setData(*rows);
        auto doc = std::make_shared<platform::printing::Document>();
        doc->setPreview(true);
        report.layout(*doc);
        platform::printing::ReportWindow window(doc, report.caption);
        window.setObjectName(QStringLiteral("mzlld"));
        platform::seams::showModal(&window);
    }
};

// ---- a site's kit library ----------------------------------------------------------------

using KitEntry = void (*)(qint32, const char*, const char*, const char*, const char*, const char*);

// Leaves the drawing to an external library. Both entry points share one signature, so design and
// preview differ only in the name they pass to invoke.
class SiteLibrary : public ReportKit {
public:
    explicit SiteLibrary(const QString& path) : library_(path) {}
    bool hasDesigner() const override { return true; }
    void design(const KitCall& call) override { invoke("RMDesigner", call); }
    void preview(const KitCall& call) override { invoke("RMPreview", call); }

private:
    void invoke(const char* entry, const KitCall& call)
    {
        // The constructor only stores the path, so a wrong one shows up here, at the first call,
        // as an automation error. Later calls on the same object find the library loaded.
        if (!library_.isLoaded() && !library_.load())
            throw Error(platform::automation::hr::ModuleNotFound,
                        QStringLiteral("The report kit cannot be loaded: ") + library_.errorString(), Source);
        // The cast cannot be checked: the library's function must match KitEntry exactly in
        // argument types, order and calling convention.
        const auto fn = reinterpret_cast<KitEntry>(library_.resolve(entry));
        if (!fn)
            throw Error(platform::automation::hr::MemberNotFound,
                        QStringLiteral("The report kit has no entry point ") + QLatin1String(entry), Source);
        using platform::text::encodeGbk;
        // Named locals keep the encoded bytes alive until fn returns. The pointers die with this
        // call, so a library that needs the text later must copy it.
        const QByteArray conn = encodeGbk(call.connection), name = encodeGbk(call.reportName),
                         fields = encodeGbk(call.fieldList), query = encodeGbk(call.query),
                         values = encodeGbk(call.valueList);
        fn(call.owner, conn.constData(), name.constData(), fields.constData(), query.constData(), values.constData());
    }

    // QLibrary does not unload in its destructor, so the library stays in the process after the
    // kit object is gone.
    QLibrary library_;
};

QString clean(QString value) { return value.replace(u';', u'；'); }

KitCall kitCall(qint32 owner, const QString& reportName, const QString& query, const QString& fieldList,
                const QString& valueList)
{
    // Filled by member position: the field list comes before the query here, while the parameters
    // have them the other way round. Both are strings, so a swap would compile.
    return KitCall{owner, ConnectionString(), reportName, fieldList, query, valueList};
}

}  // namespace

ReportKit::~ReportKit() = default;

std::unique_ptr<ReportKit> BuiltInKit() { return std::make_unique<BuiltIn>(); }

std::unique_ptr<ReportKit> SiteKit(const QString& libraryPath) { return std::make_unique<SiteLibrary>(libraryPath); }

std::unique_ptr<ReportKit> CurrentKit()
{
    const QString library = platform::settings::getSetting(QString::fromUtf16(glbPublic::SettingsApp),
                                                           QStringLiteral("Setting"),
                                                           QString::fromLatin1(ReportKitSetting))
                                .trimmed();
    // A setting of blanks only counts as none, because it was trimmed. The choice is made anew on
    // each call.
    return library.isEmpty() ? BuiltInKit() : SiteKit(library);
}

QString ConnectionString()
{
    QString user;
    modReg::ReadRegistryValue(modReg::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\ODBC\\ODBC.INI\\mssql"),
                              QStringLiteral("lastuser"), user);
    return QStringLiteral("DSN=mssql;UID=") + user;
}

QString FieldList() { return QStringLiteral("Title;Name;Cfh;Kdrq;Mzh;Xb;Nl;Zb;kb;fb;zs;je;ysqm;理疗次数"); }

QString ValueList(const PhysioSheet& v)
{
    QString doctor = v.ysqm;
    doctor.replace(u'(', u'（').replace(u')', u'）');
    // Must follow FieldList place by place: doctor is thirteenth here, as ysqm is there. An empty
    // value keeps its place as two adjoining semicolons, so those after it do not move.
    const QStringList values{v.Title, v.Name, v.Cfh, v.Kdrq, v.Mzh, v.Xb, v.Nl,
                             v.Zb,    v.kb,   v.fb,  v.zs,   v.je,  doctor, v.理疗次数};
    QStringList cleaned;
    for (const QString& value : values)
        cleaned << clean(value);
    return cleaned.join(u';');
}

QString PhysioQuery(const QString& prescNo)
{
    return ShellSql::physioItemsText(prescNo);
}

void DesignReport(qint32 owner, const QString& reportName, const QString& query, const QString& fieldList,
                  const QString& valueList)
{
    // One kit object answers hasDesigner and takes the call, so both refer to the same setting
    // value.
    auto kit = CurrentKit();
    const KitCall call = kitCall(owner, reportName, query, fieldList, valueList);
    if (kit->hasDesigner())
        kit->design(call);
    else
        kit->preview(call);
}

void PreviewReport(qint32 owner, const QString& reportName, const QString& query, const QString& fieldList,
                   const QString& valueList)
{
    CurrentKit()->preview(kitCall(owner, reportName, query, fieldList, valueList));
}

void PrintPhysioSheet(qint32 owner, const QString& prescNo, const QVariant& unused)
{
    Q_UNUSED(unused);
    try {
        const QString query = PhysioQuery(prescNo);
        auto rows = runQuery(query);
        // A result that is not open counts as no rows; the check comes first so that recordCount
        // is asked only of an open recordset.
        if (!rows->isOpen() || rows->recordCount() == 0)
            return;
        const QString fields = FieldList();
        const QString values = ValueList(PhysioSheetValues);
        // The comparison is case-sensitive, so a lower-case z does not open the designer.
        if (glbPublic::gRights.contains(u'Z'))
            DesignReport(owner, QStringLiteral("mzlld"), query, fields, values);
        else
            PreviewReport(owner, QStringLiteral("mzlld"), query, fields, values);
    } catch (...) {
        // Nothing is rethrown, so the caller cannot tell a failure from a prescription without
        // rows.
        const glbPublic::ErrorRecord err = glbPublic::CaughtError();
        glbPublic::ReportError(err, err.Source);
    }
}

}  // namespace reportMachine

/*
 * Serves the insurance tab of the consultation screen with two button handlers. cmdSYBQuery_Click
 * picks a query by charge type: the residents' query sends a delimited request, gets back the path
 * of a result file and loads that file into vsDetail, while the prefecture query calls an
 * automation object with an XML input. cmdClear_Click registers the visit with the city service
 * and then opens its web page in the browser. Connections, the institution code and the sign-in
 * number live in ModJMYB and modZYB, not in the tab object. Exceptions during these exchanges are
 * caught in the handlers and reported there.
 */
#include "workstation/consultation/insurance/insurancetab.h"

#include "platform/automation/error.h"
#include "platform/desktop/grid.h"
#include "platform/files/paths.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"
#include "platform/text/gbk.h"
#include "workstation/consultation/frmcf.h"
#include "workstation/consultation/insurance/modjmyb.h"
#include "workstation/consultation/insurance/modzyb.h"
#include "workstation/core/globals.h"
#include "workstation/core/glbpublic.h"

#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

#include <utility>
#include <vector>

namespace Consultation {

namespace {

namespace rt = platform::runtime;
namespace seams = platform::seams;
using platform::automation::Error;

// The order is the column order of vsDetail, and FormatInsuranceGrids also picks captions for
// VSDetailMX by index. Inserting or moving an entry therefore shifts the columns chosen there by
// number.
const char16_t* const DetailHeaders[] = {
    u"序号", u"医疗机构", u"个人编号", u"门诊/住院流水号", u"单据号", u"交易类型", u"医院交易流水号",
    u"中心交易流水号", u"医疗费总额", u"本次帐户支付", u"统筹支付金额", u"大病救助基金支付", u"公务员补助支付",
    u"企业补充基金支付", u"本次现金支付", u"医院承担费用", u"自费费用", u"乙类自理费用", u"特检自理费用",
    u"特治自理费用", u"起付标准自付", u"进入统筹费用", u"统筹分段自付", u"进入救助金费用", u"救助金自付",
    u"超封顶线自付", u"符合基本医疗费用", u"一般起付标准额", u"住院次数", u"结算时间", u"医疗类别", u"人员类别",
    u"姓名", u"就诊时间", u"出院时间", u"住院天数", u"家庭门诊统筹金", u"诊断疾病编码", u"疾病诊断名称", u"科别",
    u"居民统筹基金支付", u"性别", u"优抚对象统筹支付", u"医院承担金额", u"政府补贴金额", u"处方号",
    u"医院收费项目内码", u"医院收费项目名称", u"中心收费项目内码", u"中心收费项目名称", u"处方日期", u"结算日期",
    u"收费类别", u"报销类别", u"收费项目种类", u"单价", u"数量", u"金额", u"自理金额", u"医院承担金额", u"最高限价",
    u"自费金额", u"自付比例", u"审批编号", u"处方药标志", u"剂型", u"规格", u"每次用量", u"使用频次", u"医生姓名",
    u"用法", u"单位", u"处方医师", u"科别名称", u"执行天数", u"有效标志", u"退费流水号", u"全额自费标志",
    u"结算标志", u"业务周期号", u"发送方交易流水号", u"草药单复方标志", u"跨段标记", u"基本医疗部分", u"身份证号",
    u"属类"};
constexpr int DetailCols = 86;
// Catches a missing or extra caption at compile time, but not two captions that changed places.
static_assert(std::size(DetailHeaders) == DetailCols);
constexpr int FirstCentreItemHeader = 48;  // 中心收费项目内码

// Builds a grid format string in which "<" left-aligns a column and "|" divides columns: the
// captions A and B become "<A|<B". A caption holding "|" would split into two columns.
QString formatString(const QStringList& captions)
{
    QStringList parts;
    for (const QString& c : captions)
        parts << u'<' + c;
    return parts.join(u'|');
}

// The match is exact, so a charge type with extra blanks or other wording counts as not insured
// here.
bool isInsuredByCityOrResidents(const QString& chargeType)
{
    return chargeType == u"居民医保" || chargeType == u"市医保";
}

// Refuses a value that holds one of the peer's field separators: a message naming the box.
bool holdsSeparator(const QList<std::pair<QString, QString>>& labelled, const QString& separators,
                    const QString& title)
{
    // Stops at the first offending value in list order, so the user sees one message at a time.
    // True means the message has been shown and the caller has only to return.
    for (const auto& [label, value] : labelled)
        for (QChar s : separators)
            if (value.contains(s)) {
                seams::messageBox(nullptr, seams::Icon::Exclamation, title,
                                  label + QStringLiteral("中不能含有“") + s + QStringLiteral("”！"));
                return true;
            }
    return false;
}

// Escapes in one pass over the source, so the "&" of an inserted entity is not escaped again:
// "a<b&c" gives "a&lt;b&amp;c". Quotes stay as they are, which suits element text but not an
// attribute value.
QString xmlEscaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'&')
            out += QStringLiteral("&amp;");
        else if (c == u'<')
            out += QStringLiteral("&lt;");
        else if (c == u'>')
            out += QStringLiteral("&gt;");
        else
            out += c;
    }
    return out;
}

// Encodes the UTF-8 bytes, leaving only letters, digits and "-._~" as they are. An "&" in a value
// becomes %26 and cannot start another parameter. The result is pure ASCII, so fromLatin1 loses
// nothing.
QString encoded(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

}  // namespace

// The screen must have built both buttons before this runs, and must outlive this object, which
// keeps a reference to it. With the screen as context, Qt drops the connections when the screen is
// destroyed.
InsuranceTabImpl::InsuranceTabImpl(frmCF& screen) : cf_(screen)
{
    QObject::connect(cf_.cmdClear, &QPushButton::clicked, &cf_, [this] { cmdClear_Click(); });
    QObject::connect(cf_.cmdSYBQuery, &QPushButton::clicked, &cf_, [this] { cmdSYBQuery_Click(); });
}

QList<InsuranceCode> InsuranceTabImpl::LoadInsuranceCodeTable()
{
    ModJMYB::LoadInsuranceCodeTable();
    return ModJMYB::gInsCodeTable;
}

// Empties both grids as well as laying them out, since layout cuts them to the header row.
// QueryResidentsInsurance calls it before each request, so rows of an earlier query are gone even
// when the new one fails.
void InsuranceTabImpl::FormatInsuranceGrids()
{
    QStringList detail;
    for (const char16_t* h : DetailHeaders)
        detail << QString::fromUtf16(h);
    // The detail grid starts with an uncaptioned fixed column, then the prescription number and
    // the hospital's item code and name (45 to 47), then the captions from index 48 on. From
    // column 4 on, column c thus shows caption c + 44.
    QStringList lines{QString(), detail[45], detail[46], detail[47]};
    lines << detail.mid(FirstCentreItemHeader);

    auto layout = [](platform::desktop::Grid* g, int cols, const QStringList& captions) {
        g->setRows(1);
        g->setCols(cols);
        g->setFixedRows(1);
        g->setFixedCols(1);
        g->setFormatString(formatString(captions));
        // Reads the column count back from the grid instead of using cols, so the header is
        // centred over whatever the format string left.
        g->setCellAlignment(0, 0, 0, g->cols() - 1, Qt::AlignCenter);
        for (int c = 0; c < g->cols(); ++c)
            g->setColHidden(c, false);
    };
    layout(cf_.vsDetail, DetailCols, detail);
    // Columns 0 and 1 stay visible; of the rest only 32 (姓名), 33 (就诊时间) and 38 (疾病诊断名称) do. Hidden
    // columns still receive their values in LoadResultText.
    for (int c = 2; c < DetailCols; ++c)
        cf_.vsDetail->setColHidden(c, !(c == 32 || c == 33 || c == 38));
    cf_.vsDetail->setColWidth(31, 1000);

    layout(cf_.VSDetailMX, 41, lines);
    // Of columns 4 to 21 only 12 and 13 stay visible: captions 56 (数量) and 57 (金额) of the full
    // list.
    for (int c = 4; c <= 21; ++c)
        cf_.VSDetailMX->setColHidden(c, c <= 11 || c >= 14);
}

QString InsuranceTabImpl::CityPageAddress(const QString& pageUrl, const QString& userName, const QString& staffNo,
                                          const QString& institutionCode, const QString& accessKey,
                                          const QString& patientName, const QString& idNo)
{
    // Each parameter value is joined with "|" first and encoded as a whole, so the bar itself goes
    // out as %7C. pageUrl must carry no query of its own, because "?" is appended here.
    return pageUrl + QStringLiteral("?userinfo=") + encoded(userName + u'|' + staffNo + u'|' + institutionCode) +
           QStringLiteral("&functioninfo=chronicquery&safekey=") + encoded(accessKey) + QStringLiteral("&funparm=") +
           encoded(patientName + u'|' + idNo);
}

// Registers the visit first and opens the page only after the service has accepted it. An empty
// identity number gets a message; a charge type other than the two insured ones ends the click
// without one.
void InsuranceTabImpl::cmdClear_Click()
{
    const QString title = QStringLiteral("市医保电子处方查询");
    if (cf_.txtSFZ->text().isEmpty()) {
        seams::messageBox(nullptr, seams::Icon::Information, title, QStringLiteral("请输入身份证号码！"));
        return;
    }
    if (!isInsuredByCityOrResidents(cf_.lblChargeType->text()))
        return;
    seams::OverrideCursor cursor;
    try {
        // The connection is made on the first use and reused while gCitySoapReady holds.
        const bool ok = ModJMYB::gCitySoapReady ? true
                                                : ModJMYB::ConnectCityInsuranceService(ModJMYB::CityInsServiceUrl());
        if (!ok) {
            seams::messageBox(nullptr, seams::Icon::Exclamation, QStringLiteral("提示"),
                              QStringLiteral("连接市医保服务器失败，请重新连接！"));
            return;
        }
        if (ModJMYB::gInsInstitutionCode.isEmpty())
            ModJMYB::ReadInstitutionCode();
        using namespace glbPublic;
        const QString name = cf_.lblName->text();
        const QString idNo = cf_.txtSFZ->text();
        // "|" separates the page's values; the rest is percent-encoded.
        if (holdsSeparator({{QStringLiteral("姓名"), name},
                            {QStringLiteral("身份证号"), idNo},
                            {QStringLiteral("医生姓名"), gUserName},
                            {QStringLiteral("工号"), gStaffNo},
                            {QStringLiteral("医疗机构编码"), ModJMYB::gInsInstitutionCode}},
                           QStringLiteral("|"), title))
            return;
        // One reading of the clock serves both date arguments, so they cannot fall on different
        // days around midnight.
        const QDateTime now = QDateTime::currentDateTime();
        // The arguments go by position, so their order is part of the call and must not change.
        const QString answer = ModJMYB::gCitySoapClient->call(
            QStringLiteral("guahao_save"),
            {cf_.lblVisitNo->text(), name, idNo, ModJMYB::gInsInstitutionCode,
             now.toString(QStringLiteral("yyyyMMdd HH:mm:ss")), now.toString(QStringLiteral("yyyyMMdd")),
             gUserDeptCode, gUserDeptName, gUserName, gStaffNo});
        // Only an answer that converts to 1 counts as registered; another number leads to the
        // failure message and no page.
        if (rt::CInt(QVariant(answer)) == 1) {
            const QString address =
                CityPageAddress(ModJMYB::CityInsPageUrl(), gUserName, gStaffNo, ModJMYB::gInsInstitutionCode,
                                ModJMYB::CityInsAccessKey(), name, idNo);
            // The address carries the access key: it never goes into an error text.
            if (!seams::openUrl(address))
                throw Error(platform::automation::hr::Fail, QStringLiteral("不能打开浏览器显示市医保网页。"),
                            QStringLiteral("frmCF.cmdClear_Click"));
        } else {
            seams::msgBox(nullptr, QStringLiteral("医保挂号失败"), seams::vbOKOnly);
        }
    } catch (...) {
        // The normal cursor comes back before the error is shown, so the user does not face the
        // report with the busy cursor.
        cursor.restore();
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void InsuranceTabImpl::cmdSYBQuery_Click()
{
    if (cf_.txtSFZ->text().isEmpty()) {
        seams::messageBox(nullptr, seams::Icon::Information, QStringLiteral("提示"),
                          QStringLiteral("请输入身份证号码！"));
        return;
    }
    // The charge type comes from the combo box here, not from the label cmdClear_Click reads.
    // Whatever is not one of the two insured types, an empty choice included, goes to the
    // prefecture query.
    if (isInsuredByCityOrResidents(cf_.CobChargeType->currentText()))
        QueryResidentsInsurance();
    else
        QueryPrefectureInsurance();
}

void InsuranceTabImpl::QueryResidentsInsurance()
{
    const QString title = QStringLiteral("提示");
    if (cf_.txtName->text().isEmpty()) {
        seams::messageBox(nullptr, seams::Icon::Information, title, QStringLiteral("请输入姓名！"));
        return;
    }
    if (cf_.comYLLB->currentText().isEmpty()) {
        seams::messageBox(nullptr, seams::Icon::Information, title, QStringLiteral("请选择医疗类别！"));
        return;
    }
    const QString category = cf_.comYLLB->currentText();
    QString disease;
    if (!cf_.comMBLB->currentText().isEmpty()) {
        const QString t = cf_.comMBLB->currentText();
        // Takes what follows the first "|": "高血压|I10" gives "I10". Without a bar indexOf returns
        // -1, the start becomes 0 and the whole text is kept.
        disease = t.mid(t.indexOf(u'|') + 1);
    }
    const QString idNo = rt::Trim(cf_.txtSFZ->text());
    const QString name = rt::Trim(cf_.txtName->text());
    // Only the first two characters of the category are sent; a choice of "11门诊" would send "11".
    const QString kind = rt::Trim(category).left(2);
    disease = rt::Trim(disease);
    const QString serial = rt::Trim(cf_.txtLsh->text());
    const QString hospitalNo = rt::Trim(cf_.txtYYBH->text());
    // "^" ends the message's fields and "|" the input data's values.
    if (holdsSeparator({{QStringLiteral("身份证号"), idNo},
                        {QStringLiteral("姓名"), name},
                        {QStringLiteral("医疗类别"), kind},
                        {QStringLiteral("诊断疾病"), disease},
                        {QStringLiteral("流水号"), serial},
                        {QStringLiteral("医院编号"), hospitalNo}},
                       QStringLiteral("^|"), title))
        return;

    seams::OverrideCursor cursor;
    try {
        FormatInsuranceGrids();
        if (ModJMYB::InitResidentsInsurance() && !ModJMYB::SignInResidentsInsurance())
            return;
        // Tests the full text of the category, since the two characters kept in kind may not
        // include the word looked for.
        const QString code = category.contains(u"异") ? QStringLiteral("1150") : QStringLiteral("1140");
        if (ModJMYB::gInsSignInNo.isEmpty())
            if (ModJMYB::InitResidentsInsurance() && !ModJMYB::SignInResidentsInsurance())
                return;
        // Each of the six input values is followed by its own "|", so an empty one keeps its
        // place: with no disease, serial or hospital number the data reads "id|name|11||||". The
        // separator check above keeps typed values from shifting these positions.
        const QString request = code + u'^' + ModJMYB::gInsInstitutionCode + QStringLiteral("^99^") +
                                ModJMYB::gInsSignInNo + u'^' + ModJMYB::SerialNo() + QStringLiteral("^0000^") + idNo +
                                u'|' + name + u'|' + kind + u'|' + disease + u'|' + serial + u'|' + hospitalNo +
                                QStringLiteral("|^1^");
        QString reply;
        const qint16 result = ModJMYB::AgentBusiness(request, reply, ModJMYB::QueryReplySize);
        // The search starts at 2 to pass over the two leading characters of the reply, which may
        // themselves hold a "^".
        const qsizetype mark = reply.indexOf(u'^', 2);
        if (result < 0) {
            seams::messageBox(nullptr, seams::Icon::Exclamation, QStringLiteral("医疗费信息查询"),
                              QStringLiteral("处方信息查询失败：[") + (mark < 0 ? reply : reply.left(mark + 1)) +
                                  u']');
            return;
        }
        // Also rejects a mark of 2, where the length below would be -1 and mid would return the
        // whole rest of the reply.
        if (mark < 3)
            throw Error(53, QStringLiteral("居民医保查询的回答中没有结果文件：") + reply,
                        QStringLiteral("frmCF.QueryResidentsInsurance"));
        // Drops the two leading characters and the one just before the mark. In "0^C:\a.txt|^" the
        // mark is 11, so 8 characters from position 2 give "C:\a.txt".
        const QString path = reply.mid(2, mark - 3);
        // LoadResultText appends below the rows already there, so the grid has to be down to its
        // header first.
        cf_.vsDetail->setRows(cf_.vsDetail->fixedRows());
        const auto local = platform::files::resolvePath(path);
        QFile f(local.value_or(QString()));
        if (!local || !f.open(QIODevice::ReadOnly))
            throw Error(53, QStringLiteral("文件未找到：") + path, QStringLiteral("frmCF.QueryResidentsInsurance"));
        const QByteArray bytes = f.readAll();
        // readAll returns what it got and signals no failure itself; without this test a partly
        // read file would pass for a complete result.
        if (f.error() != QFileDevice::NoError)
            throw Error(57, QStringLiteral("读取结果文件出错：") + path, QStringLiteral("frmCF.QueryResidentsInsurance"));
        const int overflow = LoadResultText(platform::text::decodeGbk(bytes));
        // Raised after loading, so the rows and the fields that fit remain on the screen beside
        // the report.
        if (overflow > 0)
            throw Error(9, QStringLiteral("结果文件中有%1条记录的字段多于表格的列，多余的字段没有显示。").arg(overflow),
                        QStringLiteral("frmCF.QueryResidentsInsurance"));
    } catch (...) {
        cursor.restore();
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// Parses the whole text first and fills the grid afterwards, so the grid is resized once. Returns
// the number of grid rows that had fields beyond the last column, not the number of fields lost.
int InsuranceTabImpl::LoadResultText(const QString& text)
{
    // Records end with LF, CR LF or CR; text after the last end is no record. Fields are
    // separated by TAB; a field holding "$" or "&" opens a hidden detail row of the same
    // record that gets the field's last character and what follows.
    struct Row {
        int number;
        bool detail;
        // The views point into the text argument, which must stay alive and unchanged until the
        // cells have been written.
        std::vector<std::pair<int, QStringView>> cells;
    };
    std::vector<Row> rows;
    int n = 1;
    const QStringView all(text);
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype end = start;
        while (end < all.size() && all[end] != u'\n' && all[end] != u'\r')
            ++end;
        if (end >= all.size())
            break;
        const QStringView record = all.mid(start, end - start);
        start = end + 1;
        if (all[end] == u'\r' && start < all.size() && all[start] == u'\n')
            ++start;

        // Column 0 is kept for the record number, so fields start at 1. An empty line still makes
        // a numbered row with one empty cell.
        rows.push_back(Row{n, false, {}});
        int c = 1;
        qsizetype from = 0;
        for (;;) {
            const qsizetype tab = record.indexOf(u'\t', from);
            if (tab < 0) {
                rows.back().cells.emplace_back(c, record.mid(from));
                break;
            }
            QStringView field = record.mid(from, tab - from);
            // For "A", "B$X", "C" separated by tabs, A goes to column 1 of the record's row; X and
            // C go to columns 2 and 3 of a hidden row with the same number. Each further marked
            // field opens another row, again from column 2. The last field of a record has no tab
            // after it and is stored without this test.
            if (field.contains(u'$') || field.contains(u'&')) {
                rows.push_back(Row{n, true, {}});
                field = field.right(1);
                c = 2;
            }
            rows.back().cells.emplace_back(c, field);
            from = tab + 1;
            ++c;
        }
        ++n;
    }

    platform::desktop::Grid* g = cf_.vsDetail;
    const int first = g->rows();
    // The earlier setting is put back at the end, so a caller that had already switched repainting
    // off keeps it off.
    const bool updates = g->updatesEnabled();
    g->setUpdatesEnabled(false);
    g->setRows(first + int(rows.size()));
    int overflow = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = first + int(i);
        g->setTextMatrix(r, 0, QString::number(rows[i].number));
        bool over = false;
        for (const auto& [col, value] : rows[i].cells) {
            // With 86 columns, fields 1 to 85 fit and the 86th is left out. The flag counts a row
            // once however many of its fields are left out.
            if (col < g->cols())
                g->setTextMatrix(r, col, value.toString());
            else
                over = true;
        }
        overflow += over;
        g->setRowHidden(r, rows[i].detail);
    }
    g->setUpdatesEnabled(updates);
    return overflow;
}

// The number stands on a line of its own between the tags, escaped but not trimmed.
QString InsuranceTabImpl::PrefectureQueryInput(const QString& idNo)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"GBK\" standalone=\"yes\" ?>\r\n<input>\r\n") +
           xmlEscaped(idNo) + QStringLiteral("\r\n</input>");
}

void InsuranceTabImpl::QueryPrefectureInsurance()
{
    seams::OverrideCursor cursor;
    try {
        const QString transaction = QStringLiteral("Q50B");
        const QString input = PrefectureQueryInput(cf_.txtSFZ->text());
        // The object is created on first use and kept in modZYB; when that fails the query ends
        // here without a message of its own.
        if (!modZYB::gPrefInsObject && !modZYB::InitPrefectureInsurance())
            return;
        // The slots are positional: the call puts its status in slot 5 and its message in slot 6.
        // A status left unset converts to 0 and so does not count as a failure.
        QVariantList args{transaction, input, QString(), QString(), QString(), QVariant(), QString()};
        modZYB::gPrefInsObject->call(u"yh_interface_call", args);
        if (args.value(5).toDouble() < 0)
            seams::messageBox(nullptr, seams::Icon::Critical, QStringLiteral("慢性病历史结算记录查询"),
                              QStringLiteral("查询失败：[") + args.value(6).toString() + u']');
    } catch (...) {
        cursor.restore();
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// Has to run before a screen asks for its insurance tab. The factory makes a separate object for
// each screen, and a later assignment replaces this one.
void InstallInsuranceTab()
{
    tabFactories().insurance = [](frmCF& screen) { return std::make_unique<InsuranceTabImpl>(screen); };
}

}  // namespace Consultation

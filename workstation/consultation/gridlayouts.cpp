// The column layouts of the consultation screen's grids, set once at start-up: headers,
// widths (twips), hidden columns, formats, drop-down lists and the first data row. Every
// other part of the screen addresses these grids by the column indices fixed here.
#include "workstation/consultation/frmcf.h"

#include "platform/desktop/grid.h"
#include "workstation/core/caches.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"

#include <QPalette>

#include <QStringList>

#include <initializer_list>
#include <utility>

using platform::desktop::Grid;

namespace {

constexpr Qt::Alignment Centred = Qt::AlignHCenter | Qt::AlignVCenter;

void widths(Grid* g, std::initializer_list<std::pair<int, int>> colWidths)
{
    for (const auto& [col, twips] : colWidths)
        g->setColWidth(col, twips);
}

void hideCols(Grid* g, std::initializer_list<int> cols)
{
    for (int c : cols)
        g->setColHidden(c, true);
}

void hideRange(Grid* g, int first, int last)
{
    for (int c = first; c <= last; ++c)
        g->setColHidden(c, true);
}

void firstRowNumbered(Grid* g)
{
    for (int c : {0, 1, 2})
        g->setTextMatrix(1, c, QStringLiteral("1"));
}

// Two rows, one fixed row and the given fixed columns, then the captions.
void start(Grid* g, int fixedCols, const QString& format)
{
    g->setRows(2);
    g->setFixedRows(1);
    g->setFixedCols(fixedCols);
    g->setFormatString(format);
}

// The header row of a grid without a format string.
void captions(Grid* g, const QStringList& texts)
{
    g->setCols(int(texts.size()));
    g->setRows(1);
    g->setFixedRows(1);
    g->setFixedCols(0);
    for (int c = 0; c < texts.size(); ++c)
        g->setTextMatrix(0, c, texts.at(c));
}

const QString Money = QStringLiteral("#,##0.00");
const QString DateTime = QStringLiteral("YYYY-MM-DD HH:MM:SS");

// The treatment grids' 23 columns (the history grid has its own last two).
const QString ClinicColumns =
    QStringLiteral("^编号|序号|子序号|<项目名称|>数量|<规格|>单价|<单位|<执行科室|执行科室代码|金额");
const QString ClinicTail =
    QStringLiteral("|医生说明|价表类别|门诊类别|住院类别|会计类别|核算科目|病案分类|代码|通用名|通用名代码|通用名数量|通用名单价");
const QString HisClinicTail =
    QStringLiteral("|医生说明|价表类别|门诊类别|住院类别|会计类别|核算科目|病案分类|代码|tym|tymdm");

// The history prescription master lists of tabs 3 and 4.
void formatPrescMaster(Grid* g)
{
    start(g, 0, QStringLiteral("处方号|<日期|<状态|金额|中医说明|诊断"));
    g->setColFormat(1, DateTime);
    g->setColHidden(0, true);
    widths(g, {{1, 1300}, {2, 1000}, {3, 1000}, {5, 2000}});
    hideCols(g, {3, 4});
}

void formatTreatment(Grid* g, bool priceDetail, const QString& deptNames, const QString& deptCodes)
{
    start(g, 1, ClinicColumns + ClinicTail);
    hideCols(g, {1, 2, 9});
    hideRange(g, 12, 22);
    widths(g, {{3, 3000}, {4, 800}, {5, 1000}, {6, 1000}, {7, priceDetail ? 800 : 1000}, {8, 1500}, {10, 1500},
               {11, 1500}});
    g->setColFormat(6, Money);
    g->setColFormat(10, Money);
    if (priceDetail)
        g->setColComboList(8, deptNames);
    else
        g->setColFormat(22, Money);
    g->setColComboList(9, deptCodes);
    g->setCellAlignment(0, 0, 0, 17, Centred);
    firstRowNumbered(g);
}

// History requests of tabs 5 and 6, a list: whole rows chosen one at a time, read only, the
// chosen row highlighted also while the focus is elsewhere.
void formatRequestHistory(Grid* g)
{
    start(g, 0, QStringLiteral("处方号|<日期|<状态|金额|说明|诊断|||||"));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditable(Grid::Editable::None);
    QPalette p = g->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
    g->setPalette(p);
    g->setColFormat(1, DateTime);
    widths(g, {{0, 1000}, {1, 1300}, {2, 1000}, {3, 1000}, {5, 1000}});
    hideCols(g, {0, 3, 4});
}

void formatExamTemplates(Grid* g, bool items)
{
    captions(g, {QStringLiteral("id"), QStringLiteral("模板名称"), QStringLiteral("金额"), QStringLiteral("数量")});
    g->setColHidden(0, true);
    g->setColFormat(2, QStringLiteral("###.00"));
    g->setColWidth(1, 3000);
    if (items)
        g->setColWidth(3, 800);
    else
        g->setColHidden(3, true);
}

}  // namespace

void frmCF::FormatPrescriptionGrids()
{
    try {
        if (prescriptionTab_)
            prescriptionTab_->FormatDrugGrid();

        // Rows of the chosen history prescription: columns 0 to 36 as in the drug grid.
        Grid* g = vsFgPhamhis;
        start(g, 1,
              QStringLiteral("^№|处方|子处方|<名称|<规格|>单价|>剂量|<剂量单位|<间隔|<用法|天数|>总量|>金额|"
                             "代码|批次|规格|单位|科室|剂数|单价|包装数|最小剂量|包装单位|医生说明|1|2|3|4|5|"
                             "自备药|毒麻|^类别|是否自备|执行护士|皮试标志|执行结果|药品数量|材质"));
        widths(g, {{0, 280}, {3, 3000}, {4, 1300}, {5, 1000}, {6, 700}, {7, 1200}, {8, 1000}, {9, 1000}, {10, 700},
                   {12, 1000}, {31, 550}});
        g->setColFormat(12, Money);
        g->setColFormat(21, Money);
        hideCols(g, {2, 5});
        hideRange(g, 13, 21);
        hideRange(g, 24, 28);
        hideCols(g, {30, 31, 32, 33, 35, 36});
        g->setColComboList(29, QStringLiteral("|非自备|自备药"));
        g->setColComboList(34, QStringLiteral("|-|+"));
        g->setCellAlignment(0, 0, 0, 12, Centred);
        firstRowNumbered(g);
        g->setTextMatrix(1, 31, QStringLiteral("西药"));

        formatPrescMaster(vsFgPrMaster);
        formatPrescMaster(vsFcPrMaster);

        start(vsXYZD, 0, QStringLiteral("序号|<诊断名称|<诊断代码"));
        widths(vsXYZD, {{0, 800}, {1, 4000}, {2, 1000}});
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void frmCF::FormatOrderGrids()
{
    QStringList names, codes;
    for (const glbPublic::ClinicalDeptEntry& d : glbPublic::ClinicalDepts()) {
        names << d.Name;
        codes << d.Code;
    }
    const QString deptNames = names.join(u'|');
    const QString deptCodes = codes.join(u'|');

    formatTreatment(vsFcClinic, true, deptNames, deptCodes);
    formatTreatment(vsFcClinicS, false, deptNames, deptCodes);

    // Items of the chosen history treatment order.
    Grid* h = vsFcHisClinic;
    h->setCols(1);
    h->setRows(1);
    start(h, 1, ClinicColumns + HisClinicTail);
    hideCols(h, {1, 2, 9});
    hideRange(h, 12, 20);
    widths(h, {{3, 4000}, {4, 1000}, {5, 1000}, {6, 1500}, {7, 1000}, {8, 1500}, {10, 1500}, {11, 1500}});
    h->setColFormat(6, Money);
    h->setColFormat(10, Money);
    h->setCellAlignment(0, 0, 0, 17, Centred);
    firstRowNumbered(h);

    formatExamTemplates(vsFGJcModel, false);
    formatExamTemplates(vsFGJcDetail, true);

    captions(VsFgLab, {QStringLiteral("模板id"), QStringLiteral("选择"), QStringLiteral("项目名称"),
                       QStringLiteral("估计金额")});
    VsFgLab->setColHidden(0, true);
    VsFgLab->setColWidth(1, 800);
    VsFgLab->setColBoolean(1, true);
    VsFgLab->setColWidth(2, 3000);
    VsFgLab->setColFormat(3, Money);
    VsFgLab->setCellAlignment(0, 0, 0, 3, Centred);

    formatRequestHistory(vsLSJC);
    formatRequestHistory(vsLSJY);
}

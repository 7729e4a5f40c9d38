/*
 * Runs a search window: the condition boxes become a RecordSearch, FollowUpSql turns that into a
 * statement, and the rows land in the vsDetail grid. The constructor builds the widgets, lays out
 * the grid and sets the default dates before it connects the buttons. RunQuery fills the grid, and
 * Export and openRow then work on what the grid holds. Grid columns are addressed by number
 * throughout, so SetupGrid fixes the layout that RunQuery and openRow depend on.
 */
#include "workstation/followup/frmqrysfjl.h"

#include "platform/desktop/datepicker.h"
#include "platform/desktop/grid.h"
#include "platform/seams/seams.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "workstation/core/database.h"
#include "workstation/core/gateway.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"
#include "workstation/followup/followuplists.h"
#include "workstation/followup/followupsql.h"
#include "workstation/followup/frmsf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace FollowUp {

FrmQrySfjl::FrmQrySfjl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmQrySfjl"));
    setWindowTitle(QStringLiteral("查询随访记录工作量"));
    auto* main = new QVBoxLayout(this);
    FrmQryTj = new QGroupBox(QStringLiteral("查询条件"), this);
    FrmQryTj->setObjectName(QStringLiteral("FrmQryTj"));
    auto* g = new QGridLayout(FrmQryTj);
    OptMb[0] = new QRadioButton(QStringLiteral("高血压"), FrmQryTj);
    OptMb[1] = new QRadioButton(QStringLiteral("糖尿病"), FrmQryTj);
    ChkSfjl = new QCheckBox(QStringLiteral("未做随访"), FrmQryTj);
    ChkSfsj = new QCheckBox(QStringLiteral("随访时间"), FrmQryTj);
    ChkYySj = new QCheckBox(QStringLiteral("预约时间"), FrmQryTj);
    mskStartDate = new platform::desktop::DatePicker(FrmQryTj);
    mskEndDate = new platform::desktop::DatePicker(FrmQryTj);
    DTStartYysj = new platform::desktop::DatePicker(FrmQryTj);
    DTEndYysj = new platform::desktop::DatePicker(FrmQryTj);
    TxtSfys = new QLineEdit(FrmQryTj);
    txtName = new QLineEdit(FrmQryTj);
    cboSex = new QComboBox(FrmQryTj);
    cboSex->setEditable(true);
    cboSex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    // Adding items to an empty combo box selects the first one; index -1 undoes that, so QueryText
    // passes an empty sex until the user picks or types one.
    cboSex->setCurrentIndex(-1);
    txtMz = new QLineEdit(FrmQryTj);
    TxtAddress = new QLineEdit(FrmQryTj);
    TxtCardNo = new QLineEdit(FrmQryTj);
    CmdQry = new QPushButton(QStringLiteral("查询(&Q)"), FrmQryTj);
    CmdExport = new QPushButton(QStringLiteral("导出(&E)"), FrmQryTj);
    CmdExit = new QPushButton(QStringLiteral("退出(&X)"), FrmQryTj);
    g->addWidget(OptMb[0], 0, 0);
    g->addWidget(OptMb[1], 0, 1);
    g->addWidget(ChkSfjl, 0, 2);
    g->addWidget(ChkSfsj, 0, 3);
    g->addWidget(mskStartDate, 0, 4);
    g->addWidget(new QLabel(QStringLiteral("至"), FrmQryTj), 0, 5);
    g->addWidget(mskEndDate, 0, 6);
    g->addWidget(ChkYySj, 0, 7);
    g->addWidget(DTStartYysj, 0, 8);
    g->addWidget(new QLabel(QStringLiteral("至"), FrmQryTj), 0, 9);
    g->addWidget(DTEndYysj, 0, 10);
    // The captions are narrow strings, hence fromUtf8 below. Each pass uses two grid columns,
    // caption then box: the third pair, 性别, gets its caption in column 4 and its box in column 5,
    // and the six pairs end at column 11.
    const std::pair<const char*, QWidget*> boxes[] = {{"随访医生", TxtSfys}, {"患者姓名", txtName}, {"性别", cboSex},
                                                      {"民  族", txtMz},     {"住址", TxtAddress}, {"卡  号", TxtCardNo}};
    int col = 0;
    for (const auto& [caption, box] : boxes) {
        g->addWidget(new QLabel(QString::fromUtf8(caption), FrmQryTj), 1, col++);
        g->addWidget(box, 1, col++);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CmdQry);
    buttons->addWidget(CmdExport);
    buttons->addWidget(CmdExit);
    g->addLayout(buttons, 2, 0, 1, 11);
    main->addWidget(FrmQryTj);
    vsDetail = new platform::desktop::Grid(this);
    vsDetail->setObjectName(QStringLiteral("vsDetail"));
    main->addWidget(vsDetail, 1);

    SetupGrid();
    OptMb[0]->setChecked(true);
    // Both ranges start out as the month up to this date. addMonths keeps to valid days, so 31
    // March gives 28 or 29 February as the start.
    const QDateTime now = Common::GetServerDate(false);
    mskEndDate->setValue(now);
    DTEndYysj->setValue(now);
    DTStartYysj->setValue(now.addMonths(-1));
    mskStartDate->setValue(now.addMonths(-1));

    connect(CmdQry, &QPushButton::clicked, this, &FrmQrySfjl::RunQuery);
    connect(CmdExport, &QPushButton::clicked, this, &FrmQrySfjl::Export);
    connect(CmdExit, &QPushButton::clicked, this, &QWidget::close);
    connect(vsDetail, &platform::desktop::Grid::dblClick, this, [this] { openRow(); });
}

void FrmQrySfjl::SetupGrid()
{
    vsDetail->setRows(1);
    vsDetail->setCols(17);
    // The position in this list is the column number used elsewhere: RunQuery writes 7 and 9 to 13
    // by number, and openRow reads the card from 16. Moving a header means changing those numbers
    // too.
    const QStringList headers = {"序号", "姓名", "性别", "生日", "电话", "手机", "地址", "预约日期", "随访提醒",
                                 "随访日期", "血压", "空腹血糖", "转归", "随访医生", "责任医生", "编号", "卡号"};
    for (int c = 0; c < 17; ++c) {
        vsDetail->setTextMatrix(0, c, headers[c]);
        vsDetail->setColAlignment(c, Qt::AlignCenter);
        vsDetail->setColWidth(c, 1800);
    }
    vsDetail->setColWidth(6, 4000);
    // Column 15 is hidden but still filled with LSH by RunQuery; hiding it instead of dropping it
    // keeps the card at 16.
    vsDetail->setColHidden(15, true);
}

QString FrmQrySfjl::QueryText() const
{
    FollowUpSql::RecordSearch search;
    search.hypertension = OptMb[0]->isChecked();
    search.withoutRecords = ChkSfjl->isChecked();
    search.name = txtName->text().trimmed();
    search.sex = cboSex->currentText().trimmed();
    search.nation = txtMz->text().trimmed();
    search.address = TxtAddress->text().trimmed();
    search.card = TxtCardNo->text().trimmed();
    search.doctor = TxtSfys->text().trimmed();
    // Only the calendar day of each picker goes into the search; its time of day is dropped.
    const auto span = [](const platform::desktop::DatePicker* from, const platform::desktop::DatePicker* to) {
        return FollowUpSql::DaySpan{from->value().date(), to->value().date()};
    };
    // A range is set only when its box is ticked; otherwise the member keeps its default, whatever
    // dates the pickers show.
    if (ChkYySj->isChecked())
        search.due = span(DTStartYysj, DTEndYysj);
    if (ChkSfsj->isChecked())
        search.visited = span(mskStartDate, mskEndDate);
    return FollowUpSql::recordSearchText(search);
}

void FrmQrySfjl::RunQuery()
{
    platform::seams::OverrideCursor hourglass;
    // Both flags come from the same boxes that QueryText reads, so the columns filled below agree
    // with the statement that is run.
    const bool records = !ChkSfjl->isChecked();
    const bool gxy = OptMb[0]->isChecked();
    vsDetail->setRows(1);
    try {
        const auto rs = fennrow_core::ExecuteOnNewGateway(QueryText());
        // The numbers passed to f below are positions in this list: 0 is YYRQ, 7 is LSH. Position
        // 6 depends on the disease, YSQMMC for hypertension and SFYS for diabetes, so one line can
        // fill column 13 for both.
        const Fields f(*rs, {"YYRQ", "SFRQ", "SZY", "SSY", "KFXT", "ZGSM", gxy ? "YSQMMC" : "SFYS", "LSH"});
        // fillPatientRows walks the record set and calls back for each row r. The callback ignores
        // its record set argument because f already reads from the same one.
        fillPatientRows(*vsDetail, *rs, [&](int r, const platform::data::Recordset&) {
            if (!records)
                return;
            vsDetail->setTextMatrix(r, 7, f.date(0));
            vsDetail->setTextMatrix(r, 9, f.date(1));
            // SZY stands before the slash and SSY after it; two empty texts leave a bare slash.
            vsDetail->setTextMatrix(r, 10, f.text(2) + u'/' + f.text(3));
            if (!gxy)
                vsDetail->setTextMatrix(r, 11, f.text(4));
            vsDetail->setTextMatrix(r, 12, f.text(5));
            vsDetail->setTextMatrix(r, 13, f.text(6));
            vsDetail->setTextMatrix(r, 15, f.text(7));
        });
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
    // Placed after the catch, so it runs whether or not the query succeeded.
    addTotalsRow(*vsDetail);
}

void FrmQrySfjl::Export()
{
    // Row 0 is the header, so a single row means there is nothing to export.
    if (vsDetail->rows() <= 1)
        return;
    platform::seams::OverrideCursor hourglass;
    const auto done = platform::spreadsheet::exportGrid(*vsDetail, windowTitle());
    // The cursor goes back to normal before an error is reported, not only when the function ends.
    hourglass.restore();
    if (!done.error.isEmpty())
        glbPublic::ReportError(glbPublic::ErrorRecord(0, QStringLiteral("FrmQrySfjl"), done.error));
}

// Returns null when the grid has no data row or the header is current. Otherwise the new form has
// no parent and deletes itself on closing, so the returned pointer is good only while the form is
// open.
FrmSf* FrmQrySfjl::openRow()
{
    if (vsDetail->rows() <= 1 || vsDetail->row() < 1)
        return nullptr;
    const QString card = vsDetail->textMatrix(vsDetail->row(), 16);
    // The casts give both branches one type; the conditional operator can't join pointers to two
    // different derived classes by itself.
    FrmSf* form = OptMb[0]->isChecked() ? static_cast<FrmSf*>(new FrmGxySf) : static_cast<FrmSf*>(new FrmTnbSf);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->GetvsfgDetail(card);
    form->GetOutPatInfo(card);
    form->show();
    return form;
}

}  // namespace FollowUp

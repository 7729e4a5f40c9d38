/*
 * Lists the receipts behind one doctor's row of the fee statistics. The caller sets period, doctor
 * and department code on a new window and shows it; the first show loads the reckoning classes,
 * lays out the grid and runs the query. Records of the same receipt and name are folded into one
 * row, and a total row is added at the bottom. The export writes the grid together with the
 * doctor's name.
 */
#include "workstation/statistics/frmtotaldeptdoctordetail.h"

#include "platform/automation/classstore.h"
#include "platform/automation/object.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/twips.h"
#include "platform/seams/seams.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"
#include "workstation/statistics/statisticssql.h"
#include "workstation/statistics/statrecords.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace statistics;

// Builds the widgets only. The query waits for the first show, which gives the caller time to set
// the four variables.
frmTotalDeptDoctorDetail::frmTotalDeptDoctorDetail(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTotalDeptDoctorDetail"));
    setWindowTitle(QStringLiteral("明细记录"));
    resize(platform::desktop::twipsToPixelsX(11000, this), platform::desktop::twipsToPixelsY(7000, this));
    cmdDC = new QPushButton(QStringLiteral("导出"), this);
    vsFa = new platform::desktop::Grid(this);
    vsFa->setObjectName(QStringLiteral("vsFa"));
    connect(cmdDC, &QPushButton::clicked, this, &frmTotalDeptDoctorDetail::cmdDC_Click);
    auto* bar = new QHBoxLayout;
    bar->addWidget(cmdDC);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(vsFa, 1);
}

void frmTotalDeptDoctorDetail::showEvent(QShowEvent* event)
{
    if (!loaded_)
        Form_Load();
    QDialog::showEvent(event);
}

void frmTotalDeptDoctorDetail::Form_Load()
{
    loaded_ = true;
    try {
        mClassEntries = LoadReckonClasses();
    } catch (...) {
        mClassEntries = {ClassEntry{}};
        glbPublic::ReportError(glbPublic::CaughtError());
    }
    // Must come before Search, which does not clear the grid and fills it from row 2, counting on
    // bare headers above.
    FormatFeeGrid(*vsFa, mClassEntries, QStringLiteral("收据号"), QStringLiteral("姓名"));
    Search(BeginDate_, EndDate_, Doctor_, DeptCode_);
}

QString frmTotalDeptDoctorDetail::ReceiptQuery(const QString& start, const QString& end, const QString& doctor,
                                               const QString& deptCode)
{
    return StatisticsSql::doctorReceiptsText(start, end, doctor, deptCode);
}

// Both texts must match: the same receipt number under another name gets its own row.
int frmTotalDeptDoctorDetail::FindReceiptRow(const QString& rcptNo, const QString& name) const
{
    for (int r = 2; r < vsFa->rows(); ++r)
        if (vsFa->textMatrix(r, 1) == name && vsFa->textMatrix(r, 0) == rcptNo)
            return r;
    return -1;
}

void frmTotalDeptDoctorDetail::Search(const QString& start, const QString& end, const QString& doctor,
                                      const QString& deptCode)
{
    platform::data::RecordsetPtr rs;
    try {
        auto gateway = platform::automation::createObject(u"Quillet.SQLExcute");
        QString sql = ReceiptQuery(start, end, doctor, deptCode);
        rs = recordsetOf(gateway->call(u"ExecuteSQLText", sql));
        // Last filled row, the second header at first. The first receipt makes it 2 and the row
        // count 3; a further record of that receipt finds row 2 again and adds no row.
        int used = 1;
        for (; rs->isOpen() && !rs->eof(); rs->moveNext()) {
            const Row row(*rs);
            const QString rcptNo = row.text(u"rcpt_no");
            const QString name = row.text(u"name");
            int r = FindReceiptRow(rcptNo, name);
            if (r < 0) {
                ++used;
                vsFa->setRows(used + 1);
                r = used;
                vsFa->setTextMatrix(r, 0, rcptNo);
                vsFa->setTextMatrix(r, 1, name);
            }
            PutClassAmounts(*vsFa, mClassEntries, textOf(row.value(u"Class")), row.money(u"Costs"),
                            row.money(u"charges"), r);
        }
        closeQuietly(rs);
        if (vsFa->rows() > 2)
            AddTotals();
    } catch (...) {
        closeQuietly(rs);
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// The total row goes to the end here, so the receipts keep their places. With receipts in rows 2
// to 4, last is 4, the grid grows to 6 rows and row 5 takes the sums of rows 2 to 4.
void frmTotalDeptDoctorDetail::AddTotals()
{
    try {
        const int last = vsFa->rows() - 1;
        PutRowTotals(*vsFa, 2, last);
        vsFa->setRows(last + 2);
        PutColumnTotals(*vsFa, last + 1, 2, last);
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void frmTotalDeptDoctorDetail::cmdDC_Click()
{
    platform::seams::OverrideCursor wait;
    platform::spreadsheet::GridPlacement at;
    // The grid starts one column to the right, which leaves column 0 free for the caption and the
    // doctor's name.
    at.firstCol = 1;
    at.cells = {{0, 0, QStringLiteral("医生姓名")}, {1, 0, Doctor_}};
    const auto done = platform::spreadsheet::exportGrid(*vsFa, QStringLiteral("明细记录"), at);
    wait.restore();
    if (!done.error.isEmpty())
        glbPublic::ReportError(glbPublic::ErrorRecord(0, Fennrow::programTitle(), done.error));
}

/*
 * Searches patients by whether they have a health check sheet and lists them in a grid with a
 * closing count. QueryText turns the condition boxes into a statement, and QueryHealthChecks runs
 * it and fills the grid by column number, in the layout set by InitDetailGrid. When both groups
 * are listed together, the statement doesn't settle the state of a row, so CheckStates supplies
 * it, either from a list read once or through GetCheckState card by card. Export writes out the
 * grid as it stands.
 */
#include "workstation/followup/frmqrytj.h"

#include "platform/data/connection.h"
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

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace FollowUp {

namespace {

// Makes one key of card numbers that differ only in case or trailing spaces: "AB12  " and "ab12"
// both give "ab12". Leading spaces stay and still tell cards apart. Insert and lookup must both go
// through here, or matching cards would miss each other.
QString cardKey(QString card)
{
    while (card.endsWith(u' '))
        card.chop(1);
    return card.toCaseFolded();
}

// The sheet state of every card, read once: the state of the card's first sheet row.
class CheckStates {
public:
    CheckStates()
    {
        try {
            auto conn = fennrow_core::RequireConnection();
            // Only the embedded road reads the whole list in advance. On another road the
            // constructor stops here, and of() asks the database for each card instead.
            if (conn->road() != platform::data::Road::Embedded) {
                perRow_ = true;
                return;
            }
            const auto rs = FollowUpSql::firstCheckSheets(*conn);
            // The second column is a number where anything but 0 means checked; a null converts to
            // 0 and so counts as unchecked.
            for (; rs && rs->isOpen() && !rs->eof(); rs->moveNext())
                done_.insert(cardKey(rs->text(0)), rs->value(1).toInt() != 0);
        } catch (...) {
            glbPublic::ReportError(glbPublic::CaughtError());
        }
    }
    QString of(const QString& cardNo) const
    {
        if (perRow_)
            return FrmQryTj::GetCheckState(cardNo);
        // A card without an entry yields the default false and so reads as 未体检; patients with no
        // sheet row need no entry of their own.
        return done_.value(cardKey(cardNo)) ? QStringLiteral("已体检") : QStringLiteral("未体检");
    }

private:
    bool perRow_ = false;
    QHash<QString, bool> done_;
};

}  // namespace

FrmQryTj::FrmQryTj(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmQryTj"));
    setWindowTitle(QStringLiteral("体检记录查询"));
    auto* main = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("查询条件"), this);
    auto* g = new QGridLayout(frame);
    OptIsTj[0] = new QRadioButton(QStringLiteral("已体检"), frame);
    OptIsTj[1] = new QRadioButton(QStringLiteral("未体检"), frame);
    ChkAll = new QCheckBox(QStringLiteral("所有"), frame);
    ChkSfsj = new QCheckBox(QStringLiteral("填表时间"), frame);
    ChkYySj = new QCheckBox(QStringLiteral("体检时间"), frame);
    mskStartDate = new platform::desktop::DatePicker(frame);
    mskEndDate = new platform::desktop::DatePicker(frame);
    DTStartYysj = new platform::desktop::DatePicker(frame);
    DTEndYysj = new platform::desktop::DatePicker(frame);
    mskStartDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    DTStartYysj->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    txtName = new QLineEdit(frame);
    cboSex = new QComboBox(frame);
    cboSex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    // Clears the selection that addItems makes on an empty box, so the search starts with no sex
    // given.
    cboSex->setCurrentIndex(-1);
    txtMz = new QLineEdit(frame);
    TxtAddress = new QLineEdit(frame);
    txtCardNo = new QLineEdit(frame);
    CmdQry = new QPushButton(QStringLiteral("查询(&Q)"), frame);
    CmdExport = new QPushButton(QStringLiteral("导出(&E)"), frame);
    CmdExit = new QPushButton(QStringLiteral("退出(&X)"), frame);
    const auto label = [frame](const char* t) { return new QLabel(QString::fromUtf8(t), frame); };
    g->addWidget(OptIsTj[0], 0, 0);
    g->addWidget(OptIsTj[1], 0, 1);
    g->addWidget(ChkAll, 0, 2);
    g->addWidget(ChkSfsj, 1, 0);
    g->addWidget(mskStartDate, 1, 1);
    g->addWidget(label("至"), 1, 2);
    g->addWidget(mskEndDate, 1, 3);
    g->addWidget(label("患者姓名"), 1, 4);
    g->addWidget(txtName, 1, 5);
    g->addWidget(ChkYySj, 2, 0);
    g->addWidget(DTStartYysj, 2, 1);
    g->addWidget(label("至"), 2, 2);
    g->addWidget(DTEndYysj, 2, 3);
    g->addWidget(label("性别"), 2, 4);
    g->addWidget(cboSex, 2, 5);
    g->addWidget(label("民  族"), 2, 6);
    g->addWidget(txtMz, 2, 7);
    g->addWidget(label("住址"), 3, 0);
    g->addWidget(TxtAddress, 3, 1, 1, 3);
    g->addWidget(label("卡  号"), 3, 4);
    g->addWidget(txtCardNo, 3, 5);
    g->addWidget(CmdQry, 0, 8);
    g->addWidget(CmdExport, 1, 8);
    g->addWidget(CmdExit, 2, 8);
    main->addWidget(frame);
    vsDetail = new platform::desktop::Grid(this);
    vsDetail->setObjectName(QStringLiteral("vsDetail"));
    main->addWidget(vsDetail, 1);

    InitDetailGrid();
    OptIsTj[0]->setChecked(true);
    // Both ranges default to the month up to this date; a start day that the earlier month lacks
    // moves to that month's last day, as from 31 May to 30 April.
    const QDateTime now = Common::GetServerDate(false);
    mskEndDate->setValue(now);
    DTEndYysj->setValue(now);
    DTStartYysj->setValue(now.addMonths(-1));
    mskStartDate->setValue(now.addMonths(-1));

    // Switching to the unchecked patients unticks both date conditions, which concern the sheet's
    // dates.
    connect(OptIsTj[1], &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            ChkSfsj->setChecked(false);
            ChkYySj->setChecked(false);
        }
    });
    // While all patients are asked for, the two state buttons are greyed out but keep their
    // selection, so unticking the box brings the earlier choice back. The date ticks are cleared
    // and don't return.
    connect(ChkAll, &QCheckBox::toggled, this, [this](bool on) {
        OptIsTj[0]->setEnabled(!on);
        OptIsTj[1]->setEnabled(!on);
        if (on) {
            ChkSfsj->setChecked(false);
            ChkYySj->setChecked(false);
        }
    });
    connect(CmdQry, &QPushButton::clicked, this, &FrmQryTj::QueryHealthChecks);
    connect(CmdExport, &QPushButton::clicked, this, &FrmQryTj::Export);
    connect(CmdExit, &QPushButton::clicked, this, &QWidget::close);
}

void FrmQryTj::InitDetailGrid()
{
    vsDetail->setRows(1);
    vsDetail->setCols(14);
    // The order here is the column numbering that QueryHealthChecks writes to, with the card at 12
    // and the doctor at 13. It isn't the layout of the follow-up record window, so the two can't
    // share a filling routine.
    const QStringList headers = {"编号", "姓名", "性别", "出生日期", "电话", "手机", "地址",
                                 "体检日期", "填写日期", "体检状态", "空腹血糖", "填表人", "卡号", "责任医生"};
    for (int c = 0; c < 14; ++c) {
        vsDetail->setTextMatrix(0, c, headers[c]);
        vsDetail->setColAlignment(c, Qt::AlignCenter);
        vsDetail->setColWidth(c, 1800);
    }
    vsDetail->setColWidth(6, 4000);
    // The hidden column keeps its place so that the ones after it stay at 11 to 13.
    vsDetail->setColHidden(10, true);
}

QString FrmQryTj::QueryText() const
{
    using Which = FollowUpSql::CheckSearch::Which;
    FollowUpSql::CheckSearch search;
    // ChkAll is tested first because a greyed-out radio button is still checked and would
    // otherwise decide the search.
    search.which = ChkAll->isChecked() ? Which::All : OptIsTj[0]->isChecked() ? Which::Checked : Which::Unchecked;
    search.name = txtName->text().trimmed();
    search.sex = cboSex->currentText().trimmed();
    search.nation = txtMz->text().trimmed();
    search.address = TxtAddress->text().trimmed();
    search.card = txtCardNo->text().trimmed();
    // Passes on days only, so the hours shown in the start pickers don't affect the search.
    const auto span = [](const platform::desktop::DatePicker* from, const platform::desktop::DatePicker* to) {
        return FollowUpSql::DaySpan{from->value().date(), to->value().date()};
    };
    if (ChkYySj->isChecked())
        search.checkDay = span(DTStartYysj, DTEndYysj);
    if (ChkSfsj->isChecked())
        search.created = span(mskStartDate, mskEndDate);
    return FollowUpSql::checkSearchText(search);
}

void FrmQryTj::QueryHealthChecks()
{
    const bool all = ChkAll->isChecked();
    // False when all patients are listed, even with OptIsTj[0] still checked, which matches the
    // precedence in QueryText.
    const bool withSheet = !all && OptIsTj[0]->isChecked();
    try {
        const auto rs = fennrow_core::ExecuteOnNewGateway(QueryText());
        // The old rows go only once the query has returned, so a query that throws leaves the
        // previous list in place. An empty result leaves the header alone, with no count row, and
        // Export then does nothing.
        vsDetail->setRows(1);
        if (!rs || !rs->isOpen() || rs->eof())
            return;
        // Built before the loop and only when needed, so that on the embedded road the sheets are
        // read once for the whole list.
        std::unique_ptr<CheckStates> states;
        if (all)
            states = std::make_unique<CheckStates>();
        // The patient columns of fillPatientRows, laid out as this grid has them.
        platform::desktop::Grid& g = *vsDetail;
        const ResponsibleDoctors doctors;
        g.setRows(1 + int(rs->recordCount()));
        int r = 1;
        // The numbers given to f are positions in this list, not grid columns: position 6, ct,
        // goes to column 8 and position 7, tjrq, to column 7.
        const Fields f(*rs, {"HCard_no", "Name", "Sex", "Phone", "Telephone", "Address", "ct", "tjrq", "op", "BirthDay"});
        for (; !rs->eof() && r < g.rows(); rs->moveNext(), ++r) {
            const QString card = f.text(0);
            g.setTextMatrix(r, 0, QString::number(r));
            g.setTextMatrix(r, 1, f.text(1));
            g.setTextMatrix(r, 2, f.text(2));
            g.setTextMatrix(r, 4, f.text(3));
            g.setTextMatrix(r, 5, f.text(4));
            g.setTextMatrix(r, 6, f.text(5));
            // The default for each row; the branches below replace it when sheets were asked for
            // or the state has to be looked up.
            g.setTextMatrix(r, 9, QStringLiteral("未体检"));
            if (withSheet) {
                g.setTextMatrix(r, 8, f.date(6));
                g.setTextMatrix(r, 7, f.date(7));
                g.setTextMatrix(r, 11, f.text(8));
                g.setTextMatrix(r, 9, QStringLiteral("已体检"));
            } else if (all) {
                g.setTextMatrix(r, 9, states->of(card));
            }
            g.setTextMatrix(r, 3, f.date(9));
            g.setTextMatrix(r, 12, card);
            g.setTextMatrix(r, 13, doctors.of(card));
        }
        // Cuts the grid to the rows really read, should the record set end before its reported
        // count. With three patients r ends at 4, so the grid keeps the header and rows 1 to 3.
        g.setRows(r);
        const int total = g.rows();
        g.setRows(total + 1);
        g.setTextMatrix(total, 1, QStringLiteral("合计："));
        // total still counts the header, hence the minus one: for three patients total is 4, the
        // count row is row 4 and it shows 3人.
        g.setTextMatrix(total, 3, QString::number(total - 1) + QStringLiteral("人"));
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// Looks at the first sheet row of the card only. The answer is 已体检 when its word field holds
// something other than white space; no row, a null, a blank or a failed query all leave 未体检.
QString FrmQryTj::GetCheckState(const QString& cardNo)
{
    QString state = QStringLiteral("未体检");
    try {
        auto conn = fennrow_core::RequireConnection();
        const auto rs = FollowUpSql::checkSheetsOfCard(*conn, cardNo);
        if (rs && rs->isOpen() && !rs->eof()) {
            const QVariant word = rs->value(QStringLiteral("word"));
            // The field may arrive as bytes or as text. Latin-1 maps each byte to one character,
            // so the blank test works without knowing the encoding of the content.
            const QString text = word.typeId() == QMetaType::QByteArray ? QString::fromLatin1(word.toByteArray())
                                                                        : word.toString();
            if (!word.isNull() && !text.trimmed().isEmpty())
                state = QStringLiteral("已体检");
        }
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
    return state;
}

void FrmQryTj::Export()
{
    if (vsDetail->rows() <= 1)
        return;
    platform::seams::OverrideCursor hourglass;
    const auto done = platform::spreadsheet::exportGrid(*vsDetail, windowTitle());
    // Restores the cursor before a possible error report; an empty error text means the export
    // succeeded.
    hourglass.restore();
    if (!done.error.isEmpty())
        glbPublic::ReportError(glbPublic::ErrorRecord(0, QStringLiteral("FrmQryTj"), done.error));
}

}  // namespace FollowUp

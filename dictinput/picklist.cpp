#include "dictinput/picklist.h"

#include "platform/desktop/grid.h"
#include "platform/desktop/keys.h"
#include "platform/desktop/twips.h"

#include <QCoreApplication>
#include <QFont>
#include <QPointer>
#include <QResizeEvent>
#include <cmath>
#include <exception>

namespace pellary {
namespace {

using platform::desktop::Grid;
namespace desk = platform::desktop;

const QColor kRed(255, 0, 0);

struct Design {
    const char* objectName;
    int widthTwips;
    int heightTwips;
    int columns;
};

Design designOf(ListKind kind)
{
    switch (kind) {
    case ListKind::Code: return {"frmCode", 5925, 3315, 3};
    case ListKind::Code1: return {"frmCode1", 5910, 3315, 4};
    case ListKind::CodeComm: return {"frmCodeComm", 5910, 3315, 4};
    }
    return {"frmCode", 5925, 3315, 3};
}

}  // namespace

PickList::PickList(ListKind kind, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_kind(kind), m_list(new Grid(this))
{
    setObjectName(QString::fromLatin1(designOf(kind).objectName));
    setSizeGripEnabled(false);

    m_list->setObjectName(QStringLiteral("lvListView"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10.5);
    font.setBold(false);
    m_list->setFont(font);
    m_list->setFixedCols(0);
    // Row-wide selection is the display option the list switches on.
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);

    connect(m_list, &Grid::keyDown, this, [this](int& keyCode, int) {
        if (keyCode == desk::key::Return)
            choose();
        else if (keyCode == desk::key::Escape)
            cancel();
    });
    connect(m_list, &Grid::gridClick, this, [this] {
        const int r = m_list->mouseRow();
        if (r == 0)
            return;  // the column headings
        selectRow(r > 0 ? r - 1 : -1);
        choose();
    });
    connect(m_list, &Grid::rowColChange, this, [this] {
        if (m_list->row() >= 1)
            selectRow(m_list->row() - 1);
    });

    design();
}

PickList::~PickList() = default;

void PickList::design()
{
    const Design d = designOf(m_kind);
    setWindowTitle(QStringLiteral("请选择"));
    m_list->setRows(1);
    m_list->setFixedRows(1);
    QString format = QStringLiteral("<助记符|<       名     称|< 代 码");
    if (d.columns == 4)
        format += u'|';
    m_list->setFormatString(format);
    m_list->setRows(1);
    if (d.columns == 4)
        m_list->setColWidth(3, 0);
    m_flags.clear();
    m_selected = -1;
    OK = false;
    InputCode.clear();
    ItemName.clear();
    ItemCode.clear();
    Alias.clear();
    ItemCode1.clear();
    OutpClass.clear();
    setResult(0);
    setAttribute(Qt::WA_Moved, false);  // placed as a new window is, unless the caller places it
    placeTwips(0, 0, d.widthTwips, d.heightTwips);
    layoutColumns();
}

namespace {
// The kept lists, one per kind, deleted as the application ends (its post routines run
// while the widgets can still go).
QPointer<PickList>& keptList(ListKind kind)
{
    static QPointer<PickList> lists[3];
    return lists[int(kind)];
}

void deleteKeptLists()
{
    for (ListKind kind : {ListKind::Code, ListKind::Code1, ListKind::CodeComm})
        delete keptList(kind).data();
}
}  // namespace

PickList::Lease::Lease(ListKind kind)
{
    QPointer<PickList>& kept = keptList(kind);
    if (!kept) {
        if (!keptList(ListKind::Code) && !keptList(ListKind::Code1) && !keptList(ListKind::CodeComm))
            qAddPostRoutine(deleteKeptLists);
        kept = new PickList(kind);
    } else if (!kept->leased_) {
        kept->design();
    }
    exceptions_ = std::uncaught_exceptions();
    kept_ = !kept->leased_;
    list_ = kept_ ? kept.data() : new PickList(kind);
    list_->leased_ = true;
}

PickList::Lease::~Lease()
{
    if (!kept_ || std::uncaught_exceptions() > exceptions_) {
        delete list_;  // a kept one leaves its slot empty: the next look-up makes a new one
        return;
    }
    list_->leased_ = false;
    list_->hide();
}

void PickList::setColumns(const QStringList& captions, const std::vector<int>& widthsTwips)
{
    m_list->setCols(int(captions.size()));
    for (int c = 0; c < captions.size(); ++c) {
        m_list->setTextMatrix(0, c, captions.at(c));
        if (std::size_t(c) < widthsTwips.size())
            m_list->setColWidth(c, widthsTwips[std::size_t(c)]);
    }
    layoutColumns();
}

void PickList::addRow(const Candidate& row) { addRows({row}); }

void PickList::addRows(const std::vector<Candidate>& rows)
{
    const int first = m_list->rows();
    m_list->setUpdatesEnabled(false);
    m_list->setRows(first + int(rows.size()));
    const bool fourth = m_list->cols() > 3;
    int r = first;
    for (const Candidate& row : rows) {
        m_list->setTextMatrix(r, 0, row.inputCode);
        m_list->setTextMatrix(r, 1, row.name);
        m_list->setTextMatrix(r, 2, row.code);
        if (fourth)
            m_list->setTextMatrix(r, 3, row.fourth);
        m_flags.push_back(row.flag);
        if (row.flag == u"0")
            m_list->setCellForeColor(r, 0, r, m_list->cols() - 1, kRed);
        ++r;
    }
    m_list->setUpdatesEnabled(true);
}

int PickList::rowCount() const { return m_list->rows() - 1; }

void PickList::selectRow(int row)
{
    if (row < 0 || row >= rowCount()) {
        m_selected = -1;
        m_list->clearSelection();
        return;
    }
    m_selected = row;
    if (m_list->row() != row + 1)
        m_list->setRow(row + 1);
    m_list->selectRow(row + 1);
}

int PickList::selectedRow() const { return m_selected; }

bool PickList::isRed(int row) const
{
    return row >= 0 && std::size_t(row) < m_flags.size() && m_flags[std::size_t(row)] == u"0";
}

int PickList::widthTwips() const
{
    return int(std::lround(desk::pixelsToTwipsX(width(), this)));
}

int PickList::heightTwips() const
{
    return int(std::lround(desk::pixelsToTwipsY(height(), this)));
}

void PickList::placeTwips(int left, int top, int width, int height)
{
    if (left != 0 || top != 0)
        move(desk::twipsToPixelsX(left, this), desk::twipsToPixelsY(top, this));
    setFixedSize(desk::twipsToPixelsX(width, this), desk::twipsToPixelsY(height, this));
}

void PickList::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    m_list->setGeometry(rect());
    layoutColumns();
}

void PickList::layoutColumns()
{
    const double w = desk::pixelsToTwipsX(m_list->width(), m_list);
    const double shares[] = {0.18, 0.5, 0.18};
    for (int c = 0; c < 3 && c < m_list->cols(); ++c) {
        m_list->setColWidth(c, int(std::lround(w * shares[c])));
        m_list->setColAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (m_kind == ListKind::Code1 && m_list->cols() > 3)
        m_list->setColWidth(3, 0);
}

void PickList::choose()
{
    const int r = selectedRow();
    if (r >= 0) {
        const int g = r + 1;
        InputCode = m_list->textMatrix(g, 0);
        ItemName = m_list->textMatrix(g, 1);
        ItemCode = m_list->textMatrix(g, 2);
        const QString fourth = m_list->cols() > 3 ? m_list->textMatrix(g, 3) : QString();
        if (m_kind == ListKind::Code1)
            OutpClass = fourth;
        else
            ItemCode1 = fourth;
        Alias = isRed(r) ? QStringLiteral("0") : QStringLiteral("1");
        OK = true;
    }
    done(OK ? Accepted : Rejected);
}

void PickList::cancel()
{
    done(Rejected);
}

}  // namespace pellary

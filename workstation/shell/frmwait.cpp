/*
 * Builds two borderless wait boxes whose size is given in twips and grows to fit the layout at the
 * current font. One shows an endless busy bar and centres itself whenever it is shown. The other
 * shows counted progress and sets itself up late: showing it, SetMaxMin and frmRefresh each pass
 * through load(), which does its work once, so a caller may report progress before the box is
 * visible.
 */
#include "workstation/shell/frmwait.h"

#include "platform/desktop/twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

using platform::desktop::twipsToPixelsX;
using platform::desktop::twipsToPixelsY;

namespace {
const QString ReadingText = QStringLiteral("正在读取数据，请稍候...");

// Gives an invalid rectangle when there is no primary screen; both callers test isValid() before
// using it.
QRect screenArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}
}  // namespace

frmWait::frmWait(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmWait"));
    setWindowTitle(QStringLiteral("等待"));
    setFixedSize(twipsToPixelsX(5670, this), twipsToPixelsY(1335, this));
    auto* layout = new QVBoxLayout(this);
    Animation1 = new QProgressBar(this);
    Animation1->setObjectName(QStringLiteral("Animation1"));
    Animation1->setRange(0, 0);  // busy
    Animation1->setTextVisible(false);
    Label1 = new QLabel(ReadingText, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Animation1);
    layout->addWidget(Label1);
    // Lower than its bar and text at our font: the box grows to hold them.
    setFixedSize(width(), std::max(height(), layout->totalMinimumSize().height()));
}

void frmWait::showEvent(QShowEvent* event)
{
    const QRect area = screenArea();
    // The box's own centre is half its size: in an area of 1920 x 1040 at 0,0 (centre 959,519) a
    // box of 378 x 89 (centre 188,44) moves to 771,475.
    if (area.isValid())
        move(area.center() - rect().center());
    QWidget::showEvent(event);
}

frmProgWait::frmProgWait(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmProgWait"));
    setFixedSize(twipsToPixelsX(5385, this), twipsToPixelsY(1335, this));
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(ReadingText, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    progBar = new QProgressBar(this);
    progBar->setObjectName(QStringLiteral("progBar"));
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    layout->addWidget(Label1);
    layout->addWidget(progBar);
    layout->addWidget(cmdCancel, 0, Qt::AlignRight);
    // Lower than its text, bar and button at our font: the box grows to hold them.
    setFixedSize(width(), std::max(height(), layout->totalMinimumSize().height()));
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        // The click records the request and hides the box; the flag then stays set, as load() and
        // frmRefresh do not clear it.
        mbCancel = true;
        hide();
    });
}

void frmProgWait::load()
{
    if (loaded_)
        return;
    loaded_ = true;
    // The extra step keeps the bar short of full at Max. It also turns the default Min = Max = 0
    // into 0 .. 1, because Qt draws the range 0 .. 0 as a busy bar.
    progBar->setRange(Min, Max + 1);
    progBar->setValue(Min);
    const QRect area = screenArea();
    move(area.isValid() ? area.topLeft() : QPoint(0, 0));
    if (!Title.isEmpty())
        Label1->setText(Title);
}

void frmProgWait::showEvent(QShowEvent* event)
{
    load();
    QWidget::showEvent(event);
}

void frmProgWait::SetMaxMin(const qint32& min, const qint32& max)
{
    // Loading comes first, since a later first load would put Min and Max back over the range set
    // here.
    load();
    if (max < 1)
        return;
    progBar->setMaximum(max + 1);
    progBar->setMinimum(min);
}

void frmProgWait::frmRefresh(const qint32& value)
{
    load();
    progBar->setValue(value);
}

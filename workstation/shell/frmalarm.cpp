/*
 * Runs the alert box from its arrival to its deletion. Building the shared instance sets up labels
 * and timers, then starts Timer1, which lifts the box from below the screen to its resting place.
 * Dismissal by the text, the close mark or the bare box ends in CloseAlert, which starts Timer2 to
 * lower the box and close it. Both timers move it through placeAt, so top_ and the window stay in
 * step.
 */
#include "workstation/shell/frmalarm.h"

#include "workstation/shell/modwjz.h"

#include "platform/desktop/fittext.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/twips.h"

#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

using platform::desktop::screenMetrics;
using platform::desktop::twipsToPixelsX;
using platform::desktop::twipsToPixelsY;

// Turns null by itself when the closed box is deleted, so instance() then builds a new one instead
// of returning a dangling pointer.
QPointer<frmAlarm> frmAlarm::s_instance;

frmAlarm* frmAlarm::instance()
{
    if (!s_instance)
        s_instance = new frmAlarm;
    return s_instance;
}

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text, int l, int t, int w, int h)
{
    auto* lb = new QLabel(text, parent);
    lb->setObjectName(QString::fromLatin1(name));
    lb->setGeometry(twipsToPixelsX(l, parent), twipsToPixelsY(t, parent), twipsToPixelsX(w, parent),
                    twipsToPixelsY(h, parent));
    return lb;
}

void setColours(QLabel* lb, const QColor& fore, const QColor& back = {})
{
    QPalette p = lb->palette();
    p.setColor(QPalette::WindowText, fore);
    if (back.isValid()) {
        p.setColor(QPalette::Window, back);
        lb->setAutoFillBackground(true);
    }
    lb->setPalette(p);
}

QFont makeFont(const QString& family, double points, bool bold)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

}  // namespace

frmAlarm::frmAlarm(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmAlarm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twipsToPixelsX(Width(), this), twipsToPixelsY(Height(), this));
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(128, 128, 255));
    setPalette(p);
    setAutoFillBackground(true);

    const QFont base = QWidget::font();
    Label3 = label(this, "Label3", QStringLiteral("危急值报警"), 0, 30, 5415, 285);
    Label3->setFont(makeFont(base.family(), 12, true));
    Label3->setAlignment(Qt::AlignCenter);
    setColours(Label3, Qt::white, Qt::red);

    // The close mark lies on the title strip, at its right edge, as wide as its mark.
    Label1 = label(Label3, "Label1", QStringLiteral("×"), 5160, 60 - 30, 255, 255);
    Label1->setFont(makeFont(base.family(), 14.25, true));
    setColours(Label1, Qt::yellow);
    Label1->resize(std::max(Label1->width(), platform::desktop::widthForText(Label1)), Label1->height());
    // Widening the mark may push it past the strip, so it moves left to end at the strip's edge.
    // At 15 twips a pixel the strip is 361 wide and the mark starts at 344; a mark 24 wide moves
    // to 337.
    Label1->move(std::min(Label1->x(), Label3->width() - Label1->width()), Label1->y());

    lblWjz = label(this, "lblWjz", QStringLiteral("危急值"), 240, 480, 4950, 1290);
    lblWjz->setFont(makeFont(QStringLiteral("微软雅黑"), 14.25, false));
    lblWjz->setWordWrap(true);
    lblWjz->setToolTip(QStringLiteral("双击查看详细"));
    setColours(lblWjz, QColor(128, 0, 0));

    Label2 = label(this, "Label2", QStringLiteral("双击可查看明细，关闭本窗体"), 210, 2070, 4035, 405);
    setColours(Label2, QColor(128, 0, 0));

    for (QLabel* lb : {Label1, lblWjz, Label2, Label3})
        lb->installEventFilter(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, &frmAlarm::Timer1_Timer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(10);
    connect(Timer2, &QTimer::timeout, this, &frmAlarm::Timer2_Timer);

    // Comes last because it starts Timer1, which must exist by then.
    Form_Load();
}

frmAlarm::~frmAlarm() = default;

void frmAlarm::Form_Load()
{
    ModWjz::gAlarmShown = true;
    ModWjz::SetWindowTopMost(this);
    const auto screen = screenMetrics();
    left_ = screen.width - Width();
    placeAt(screen.height + Height() - ModWjz::GetTaskbarHeight());
    Timer1->start();
}

void frmAlarm::placeAt(double top)
{
    // The exact twips are kept and only the window position is converted to pixels, so rounding
    // does not add up over the many small steps.
    top_ = top;
    move(twipsToPixelsX(left_, this), twipsToPixelsY(top_, this));
}

// Climbs 50 twips a tick until the whole box fits on the screen, then jumps up by the task bar's
// height and stops. With a screen of 16200 and a task bar of 600 it starts at 18375, reaches 13425
// after 99 ticks and rests at 12825.
void frmAlarm::Timer1_Timer()
{
    const auto screen = screenMetrics();
    double top = top_ - 50;
    if (top <= screen.height - Height()) {
        top = screen.height - Height() - ModWjz::GetTaskbarHeight();
        Timer1->stop();
    }
    placeAt(top);
}

void frmAlarm::Timer2_Timer()
{
    placeAt(top_ + 60);
    if (top_ >= screenMetrics().height) {
        Timer2->stop();
        // The doctor can dismiss the box while it is still sliding in, so Timer1 may be running
        // here too.
        Timer1->stop();
        close();  // unloads
    }
}

void frmAlarm::CloseAlert()
{
    Timer2->start();
    ModWjz::AcknowledgeExamCritical();
    ModWjz::gAlarmShown = false;
}

bool frmAlarm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblWjz) {
        if (event->type() == QEvent::Enter) {
            QFont f = lblWjz->font();
            f.setItalic(true);
            f.setUnderline(true);
            lblWjz->setFont(f);
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            CloseAlert();
            return true;
        }
    } else if (watched == Label1 && event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        // Only a left release inside the mark counts, so dragging off it before letting go cancels
        // the click.
        if (me->button() == Qt::LeftButton && Label1->rect().contains(me->position().toPoint()))
            CloseAlert();
        return true;
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        return true;  // the other labels' double clicks are their own, not the box's
    }
    return QWidget::eventFilter(watched, event);
}

void frmAlarm::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        CloseAlert();
}

void frmAlarm::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);  // the frame around the box
    painter.setPen(Qt::black);
    // An outline one pixel wide is drawn one pixel beyond the rectangle's width and height, hence
    // the -1 to keep the right and bottom edges visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

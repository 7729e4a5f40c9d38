#include "platform/seams/frames.h"

#include <algorithm>

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QWidget>

namespace platform::seams {

namespace {
// Room in a title bar beside its text: the window icon, the close button and the margins.
constexpr int TitleBarRoom = 96;
}  // namespace

Qt::WindowFlags dialogFlags(Qt::WindowFlags current)
{
    if (current & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint))
        return current;
    // Tool windows, pop-ups and splash screens keep what they are.
    const Qt::WindowFlags type = current & Qt::WindowType_Mask;
    if (type != Qt::Dialog && type != Qt::Window && type != Qt::Widget)
        return current;
    return (current & ~Qt::WindowType_Mask) | Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
}

void applyDialogFlags(QWidget* dialog)
{
    if (!dialog || !dialog->isWindow() || dialog->isVisible())
        return;
    const Qt::WindowFlags flags = dialogFlags(dialog->windowFlags());
    if (flags != dialog->windowFlags())
        dialog->setWindowFlags(flags);
}

void centreDialog(QWidget* dialog)
{
    if (!dialog || !dialog->isWindow() || dialog->isVisible() || dialog->testAttribute(Qt::WA_Moved))
        return;
    QWidget* over = dialog->parentWidget() ? dialog->parentWidget()->window() : QApplication::activeWindow();
    if (!over || over == dialog || !over->isVisible())
        return;
    if (!dialog->testAttribute(Qt::WA_Resized))
        dialog->adjustSize();
    // Client areas, not frames: the dialog's frame is not known before it is shown.
    QRect placed(QPoint(), dialog->size());
    placed.moveCenter(over->geometry().center());
    if (const QScreen* screen = over->screen()) {
        const QRect area = screen->availableGeometry();
        placed.moveLeft(std::max(area.left(), std::min(placed.left(), area.right() - placed.width() + 1)));
        placed.moveTop(std::max(area.top(), std::min(placed.top(), area.bottom() - placed.height() + 1)));
    }
    dialog->setGeometry(placed);
}

int widthForTitle(const QString& title)
{
    return QFontMetrics(QApplication::font()).horizontalAdvance(title) + TitleBarRoom;
}

}  // namespace platform::seams

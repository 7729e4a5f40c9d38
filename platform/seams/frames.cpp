#include "platform/seams/frames.h"

#include <QApplication>
#include <QFontMetrics>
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

int widthForTitle(const QString& title)
{
    return QFontMetrics(QApplication::font()).horizontalAdvance(title) + TitleBarRoom;
}

}  // namespace platform::seams

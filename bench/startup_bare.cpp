// The bare Qt program startup_bench compares the workstation with: a QMainWindow with a QMdiArea,
// ending with 0 once it is shown.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMdiArea>

namespace {
class Frame : public QMainWindow {
public:
    Frame() { setCentralWidget(new QMdiArea(this)); }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            shown = true;
        return QMainWindow::event(e);
    }

public:
    bool shown = false;
};
}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Frame frame;
    frame.showMaximized();
    return frame.shown ? 0 : 1;
}

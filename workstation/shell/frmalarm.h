#pragma once
// The critical-value alert: a borderless box kept on top that slides up at the right-hand
// edge of the screen above the task bar, shows the alert text and slides away when the
// doctor dismisses it, acknowledging the examination values shown. Positions are kept in
// twips against platform::desktop::screenMetrics(); the two timers' ticks are public so
// that the motion can be driven step by step.

#include <QPointer>
#include <QWidget>

class QLabel;
class QTimer;

class frmAlarm : public QWidget {
    Q_OBJECT
public:
    // The one shared instance, made (and placed below the screen) on first use after the
    // last one unloaded.
    static frmAlarm* instance();
    // The loaded instance, or null; loads nothing.
    static frmAlarm* loaded() { return s_instance.data(); }

    ~frmAlarm() override;

    QLabel* Label3;  // title
    QLabel* Label1;  // close mark
    QLabel* lblWjz;  // alert text
    QLabel* Label2;  // hint
    QTimer* Timer1;  // slide-in
    QTimer* Timer2;  // slide-out

    // Window position and size in twips.
    double Left() const { return left_; }
    double Top() const { return top_; }
    double Width() const { return 5415; }
    double Height() const { return 2775; }

    void Timer1_Timer();
    void Timer2_Timer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    explicit frmAlarm(QWidget* parent = nullptr);
    void Form_Load();
    void CloseAlert();
    void placeAt(double top);

    double left_ = 0;
    double top_ = 0;
    static QPointer<frmAlarm> s_instance;
};

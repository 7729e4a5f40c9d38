#pragma once
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// A borderless wait box centred on the screen, shown modeless during a long query. In place
// of an animation it shows a busy bar (`Animation1`).
class frmWait : public QWidget {
    Q_OBJECT
public:
    explicit frmWait(QWidget* parent = nullptr);

    QProgressBar* Animation1;
    QLabel* Label1;

protected:
    void showEvent(QShowEvent* event) override;
};

// A borderless, topmost progress box at the top-left corner of the screen. Min, Max and
// Title are read when the box loads (its first show or its first SetMaxMin / frmRefresh);
// 取消 sets mbCancel and hides the box.
class frmProgWait : public QWidget {
    Q_OBJECT
public:
    explicit frmProgWait(QWidget* parent = nullptr);

    qint32 Min = 0;
    qint32 Max = 0;
    QString Title;
    bool mbCancel = false;

    // max < 1: nothing; else the bar's range becomes min .. max + 1.
    void SetMaxMin(const qint32& min, const qint32& max);
    void frmRefresh(const qint32& value);

    QLabel* Label1;
    QProgressBar* progBar;
    QPushButton* cmdCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load();
    bool loaded_ = false;
};

#pragma once
// The examination result list (frmRptForms, "医技结果查询"): the outpatient examinations
// performed in a period, coloured by report status, and the report picture of the chosen one
// in the picture viewer a site installs (setting "Setting"/"PictureViewer", a path below the
// workstation folder), else in the desktop's program for bitmaps.

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::desktop {
class Grid;
}

class frmRptForms : public QWidget {
    Q_OBJECT
public:
    explicit frmRptForms(QWidget* parent = nullptr);

    void Form_Load();
    void QueryExams();
    void ShowPicture();
    // Writes the examination's report picture to tmp1.bmp: false when there is no picture
    // row or the statement fails; "获得图片出错！" when the picture cannot be written.
    bool LoadReportPicture(const QString& examNo, bool* written = nullptr);
    void InitExamGrid();

    QLineEdit* mskDate;
    QLineEdit* mskEndDate;
    QPushButton* cmdLocate;
    QPushButton* cmddisplay;
    QPushButton* cmdClose;
    QLabel* Picture1;
    QLabel* Picture2;
    platform::desktop::Grid* vfgExam;
    QColor PreliminaryColor;
    QColor AuditedColor;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void StartViewer(const QString& picture);
    bool loaded_ = false;
};

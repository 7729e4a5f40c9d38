#pragma once
#include <QDialog>
#include <QString>
#include <functional>

class QLineEdit;
class QPushButton;
class QGroupBox;

namespace glbPublic {
// The request paper of the section loaded last ("exam" or "Lab"), millimetres as typed.
extern QString gReqPaperHeight;
extern QString gReqPaperWidth;
extern QString gReqPaperLeft;
extern QString gReqPaperRight;
extern QString gReqPaperTop;
extern QString gReqPaperBottom;
}  // namespace glbPublic

// "打印设置": the paper size and margins of the examination (printType 0, section "exam") or
// laboratory (any other printType, section "Lab") request paper; after saving it prints the
// request prescNo, when given, through the request printing the consultation registers.
class FrmPrintSet : public QDialog {
    Q_OBJECT
public:
    explicit FrmPrintSet(QWidget* parent = nullptr);

    qint32 printType = 0;
    QString prescNo;
    QString PrintTitle;
    QString strZz;
    QString ExamPart;

    QGroupBox* Frame1;
    QLineEdit* TxtPaperHeight;
    QLineEdit* TxtPaperWidth;
    QLineEdit* TxtPaperLeft;
    QLineEdit* TxtPaperRight;
    QLineEdit* TxtPaperTop;
    QLineEdit* txtPaperBottom;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    // The six values of the section into the gReqPaper* variables (defaults 149, 210, 0, 0,
    // 10, 10), and their saving: each text trimmed, in the order height, width, top, bottom,
    // left, right, then reloaded.
    static void LoadRequestPaper(qint32 printType);
    static void SaveRequestPaper(qint32 printType, const QString& height, const QString& width, const QString& left,
                                 const QString& right, const QString& top, const QString& bottom);

    // The request printing of the consultation screen: printExam(prescNo, ExamType, strZz,
    // StrPart) and PrintLab(prescNo, ExamType, strZz). Without them nothing is printed.
    using PrintExamHook = std::function<void(const QString&, const QString&, const QString&, const QString&)>;
    using PrintLabHook = std::function<void(const QString&, const QString&, const QString&)>;
    static void setRequestPrinting(PrintExamHook printExam, PrintLabHook printLab);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OKButton_Click();
    bool loaded_ = false;
};

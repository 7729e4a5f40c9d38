#pragma once
// frmVisited, the visits seen in a range of visit dates, by the doctor, a doctor of the
// department or any doctor according to the user's scope, from up_QryDoctorJzJl with the
// patient's details per line; a popup opens the record, the prescriptions or the earlier
// treatments of a line. The list prints as the outpatient register and exports to a
// spreadsheet file.
#include <QString>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace platform::desktop {
class ActionBar;
class DatePicker;
class Grid;
}  // namespace platform::desktop

namespace platform::spreadsheet {
struct ExportResult;
}

class frmVisited : public QWidget {
    Q_OBJECT
public:
    explicit frmVisited(QWidget* parent = nullptr);

    QWidget* picBtn;
    platform::desktop::DatePicker *dtStart, *dtEnd;
    QLineEdit* txtName;
    QLineEdit* TxtDoctor;
    QCheckBox* ChkZybz;
    QPushButton *CmdQuery, *CmdPrint, *CmdExport, *cmdClose;
    platform::desktop::Grid* vsFa;
    platform::desktop::ActionBar* actbar;

    void Form_Load();
    void CmdQuery_Click();
    void CmdPrint_Click();
    void CmdExport_Click();
    void actbar_ToolClick(const QString& name);
    void vsFa_MouseDown(int button, int shift, int x, int y);
    // Leaving the doctor box with validation; false keeps the focus in it.
    bool TxtDoctor_Validate();

    // The procedure call of the window's fields and the user's scope.
    QString QueryCall() const;
    void FillPatientDetails(const QString& patientId, int row);
    // The register on the print preview (shown modally).
    void PrintVisitRegister();
    // The page header of the register.
    QString RegisterPageHead() const;
    // The body of the register from the grid lines.
    std::vector<QStringList> RegisterBody() const;
    // Writes the grid into a new spreadsheet file and opens it; the outcome.
    platform::spreadsheet::ExportResult ExportGrid();

    QString mDoctorName;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetupVisitedGrid();
    QString Scope() const;
};

#pragma once
// The prints of the consultation screen: prescription slips (western and herbal), the
// preparation slip, the infusion card under the treatment execution sheet header, the
// examination and laboratory request forms with their reprints, the data reports of
// requests and prescriptions, and the physiotherapy sheet button.
//
// Every print reads the screen through a PrintView (texts of labels and boxes, option
// states, grids) and never changes it. Each preview print makes its own frmPrintPre, draws
// one whole document in twips and shows it modally; a failing print shows nothing.
#include "workstation/consultation/ports/screen.h"
#include "workstation/consultation/ports/tabs.h"
#include "workstation/consultation/treatment/requests.h"

#include "platform/data/recordset.h"
#include "platform/runtime/currency.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class frmCF;
class frmPrintPre;

namespace platform::desktop {
class Grid;
}
namespace platform::data {
class Connection;
}
namespace platform::printing {
class Report;
}

namespace Consultation {

// What the prints read of the screen. The texts are read when a print runs.
struct PrintView {
    using Text = std::function<QString()>;
    using Option = std::function<bool()>;
    using Grid = platform::desktop::Grid;

    QWidget* window = nullptr;  // owner of the messages
    // Patient panel and record tab.
    Text lblVisitNo, lblPatientId, lblName, txtName, lblSex, lblAge, lblNation, lblAddress, lblPhone, LblIdno,
        lblChargeType, lblDiagnosis, CobChargeType, txtPatientTalk;
    // Prescription tab.
    Text CobPrescType, CobDiagCF, txtJS, TxtCMemo, lblTotal;
    Option opt1, opt2, opt3;
    Grid* vsFc = nullptr;
    // History lists.
    Text lblPreseNo, LblHisCliTotal;
    Text vsFcHisClinicTag;  // the sessions of the chosen treatment order
    Grid *vsFgPrMaster = nullptr, *vsFgPhamhis = nullptr, *vsFcPrMaster = nullptr, *vsFcHisClinic = nullptr;
    Grid *vsLSJC = nullptr, *vsLSJY = nullptr;
    // The clinical diagnosis of the examination and of the laboratory request tab.
    Text txtClin_diag, TxtClindiag;
    // The check of the drug rows before a card is printed from the prescription tab.
    std::function<bool()> CheckDrugRows;
    // The notice printed at the foot of a request form.
    QImage Image1;
};

// The view of a screen over its own controls.
PrintView ScreenView(frmCF& screen);

// The notice picture of the request forms (472 x 118 pixels).
QImage RequestNoticePicture();

// Millimetre settings: "× 1440 / 25.4" rounded halves to even for the drawn prints (raises a
// type mismatch for a text that is no number); the data reports round the millimetres to a
// whole number first and then multiply by 56.7.
qint32 SettingTwips(const QString& millimetres);
qint32 ReportTwips(const QString& millimetres);
qint32 WholeMillimetres(const QString& millimetres);
// The bottom margin of a prescription print. The prescription paper's bottom setting (126 mm
// of the 184 mm paper by default) names where the printed body ends, measured from the paper's
// top edge: the slip's footer stands below it, at fixed distances from the paper height. The
// margin is what lies below that line on a page `pageHeight` twips high, none when the line
// lies on or below the paper's bottom edge. A setting that does not reach below the top margin
// can be no such line and is taken as the margin itself.
double PrescBottomMargin(double pageHeight, double bottomSetting, double topMargin);

// The server's date in the mask, the workstation's when the server gives none.
QString IssueDate(const QString& mask);

// A quantity on a prescription: at most two decimals, a leading zero before the point and no
// point after a whole number (0.5 -> "0.5", 10 -> "10", 12.5 -> "12.5", 0 -> "0").
QString QuantityText(double value);

class CFPrinting : public PrintPart, public RequestFormPrinter {
public:
    using Grid = platform::desktop::Grid;

    explicit CFPrinting(PrintView view);
    ~CFPrinting() override;

    // ---- the screen's print part ----
    void PrintPrescription(Grid* grid, int kind) override;
    void PrintInfusionCard(Grid* grid, int kind) override;
    void PrintPrescriptionReport(const QString& prescNo) override;
    void printExam(const QString& prescNo, const QString& examType, const QString& strZz,
                   const QString& strPart) override;
    void PrintLab(const QString& prescNo, const QString& examType, const QString& strZz) override;
    // After a save: the kind follows the number ("HY": laboratory). Raises its errors.
    void PrintRequestForm(const QString& requestNo, const QString& date, platform::runtime::Currency amount,
                          const QString& className, const QString& partOrSpecimen, const QString& urgentFlag,
                          const QString& notes, const QVector<QStringList>& items) override;

    // ---- slips ----
    void PrintPrescriptionHeader(frmPrintPre& preview, const QString& prescType, const QString& diagnosis);
    void PrintTreatmentSheetHeader(frmPrintPre& preview, const QString& diagnosis);
    void PrintPreparationPrescription(Grid* grid, int kind, int row);
    void LoadPreparationComposition(const QString& code, const QString& itemSpec);

    // ---- buttons ----
    void CmdRePnt_Click();
    void CmdPrnPresc_Click();
    void cmdPrintSYD_Click();
    void cmdPrintJC_Click();
    void cmdPrintJY_Click();
    void CmdPrnMzlld_Click();

    // Print layout in twips, set from the prescription paper by every drawn print.
    qint32 PrintPaperWidth = 0, PrintPaperHeight = 0, PrintMarginTop = 0, PrintMarginLeft = 0,
           PrintMarginRight = 0, PrintMarginBottom = 0, PrintRowTop = 0;

    // The composition of the preparation loaded last (12 columns, row 0 the header).
    Grid* vsZJDetail() const { return vsZJDetail_.get(); }
    const PrintView& view() const { return view_; }

private:
    void setPrescPaper();
    std::unique_ptr<frmPrintPre> newPreview(const QString& form, qint32 widthMm, qint32 heightMm, bool custom256);
    void drawSlipFooter(frmPrintPre& preview, const QString& amount);
    void infusionCard(Grid* grid, int kind, const QString& prescNo);
    void requestForm(bool laboratory, const QString& requestNo, const QString& diagnosis, const QString& date,
                     platform::runtime::Currency amount, const QString& className, const QString& partOrSpecimen,
                     const QString& urgentFlag, const QString& notes, const QVector<QStringList>& items);
    void reprintRequest(Grid* list, bool laboratory);
    void requestReport(bool laboratory, const QString& prescNo, const QString& examType, const QString& strZz,
                       const QString& strPart);

    // The visit number and date of issue a slip header prints: the loaded visit's number and
    // the server's date, or while a prescription is reprinted, the ones it was written with.
    struct SlipIssue {
        QString visitNo;
        QString date;  // "YYYY年MM月DD日"
    };
    std::optional<SlipIssue> reprintedIssue(const QString& prescNo) const;

    PrintView view_;
    std::optional<SlipIssue> slipIssue_;
    std::unique_ptr<Grid> vsZJDetail_;
    QString cardPrescNo_;  // the number the treatment sheet header prints
};

// The report connection of the data reports: with a report login in the settings
// (ReportUser, the password sealed per user as ReportPassword) the DSN "mssql" with that
// login, otherwise the workstation's own connection. Raises when it cannot be opened.
std::shared_ptr<platform::data::Connection> OpenReportConnection();
// Stores the report login, the password sealed for this user.
bool SaveReportLogin(const QString& user, const QString& password);

// The statement with '?' parameters in the workstation's dialect, bound to the values on the
// connection's road.
platform::data::RecordsetPtr ExecuteCommand(platform::data::Connection& connection, const QString& tsql,
                                            const QVariantList& params);

// The layouts of the data reports.
void DRExam(platform::printing::Report& report);  // DRExam
void DrLab(platform::printing::Report& report);   // DrLab
void DrPresc(platform::printing::Report& report);  // DrPresc

// InstallPrintPart (ports/screen.h) sets tabFactories().print to this print part.

}  // namespace Consultation

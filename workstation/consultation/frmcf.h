#pragma once
// frmCF, the consultation screen: the window on which a doctor works on one registered
// visit. It owns the patient panel, the eight work tabs of TabStrWork, the toolbar actbar
// and the shared state; what each tab does lives with the tab's owner behind the seams of
// tabs.h, reached only through this screen. A child of the main window (tag "门诊处方"),
// one shared instance through Forms, deleted on close.

#include "workstation/consultation/state.h"
#include "workstation/consultation/ports/screen.h"
#include "workstation/consultation/ports/tabs.h"

#include <QFont>
#include <QPointer>
#include <QWidget>

#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace platform::desktop {
class ActionBar;
class CheckBox;
class DatePicker;
class EnterAsTab;
class Grid;
class OptionButton;
class TabStrip;
class myGroupBox;
}  // namespace platform::desktop

namespace Consultation {
// A diagnosis picker whose list opens or closes: while open it is as wide as its bottom row of
// buttons (确定, 取消) and its parent, a strip of the tab, grows to hold it and comes to the
// front; both go back to their sizes when it closes.
void FitPickerList(platform::desktop::myGroupBox* picker);
}  // namespace Consultation

class frmCF : public QWidget, public Consultation::Screen {
    Q_OBJECT
public:
    using Grid = platform::desktop::Grid;
    using OptionButton = platform::desktop::OptionButton;
    using CheckBox = platform::desktop::CheckBox;
    using myGroupBox = platform::desktop::myGroupBox;

    explicit frmCF(QWidget* parent = nullptr);
    ~frmCF() override;

    Consultation::CFState& state() { return state_; }
    const Consultation::CFState& state() const { return state_; }
    // The tab owners of this screen (null when none is registered).
    Consultation::RecordTab* recordTab() const { return recordTab_.get(); }
    Consultation::VisitPanel* visitPanel() const { return visitPanel_.get(); }
    Consultation::PrescriptionTab* prescriptionTab() const { return prescriptionTab_.get(); }
    Consultation::OrdersTab* ordersTab() const { return ordersTab_.get(); }
    Consultation::InsuranceTab* insuranceTab() const { return insuranceTab_.get(); }
    Consultation::PrintPart* printPart() const { return printPart_.get(); }

    // A visit is open: a registration number and a patient id on the panel. Every save
    // of a tab checks it first.
    bool VisitOpen() const;

    // Prepares everything that does not depend on a visit; the screen has no visit after it.
    void Form_Load();
    // The column layouts of the grids, set once at load. The drug side reports its own
    // failure and stops there; the order side raises it to the load.
    void FormatPrescriptionGrids();
    void FormatOrderGrids();
    // Puts the window beside the patient queue, at the top of the main window, and lays it
    // out for the main window's size.
    void Form_Resize();

    // Public members.
    // Forwarded to the prescription tab (nothing when the screen has none).
    void SelectPhamList(const QString& lRow, const QString& Sheetid, const QString& PerFormBy,
                        const QString& sheetName);
    bool FindSetSamePhamZsd(const QString& Sheetid) const;
    void SelectPhamListFromHis(const QString& lRow, const QString& Sheetid, const QString& PerFormBy,
                               const QString& sheetName);
    void BJxw_RIS(const QString& ExamNo);
    // Opens a registered visit on the screen; errors are reported, never raised.
    void GetVisitPatient(const QString& VisitNo, const QVariant& OldPat = {}) override;
    Q_INVOKABLE void ContralSize(float xw, float xy) override;
    // Lays the screen out again at its size for the texts it shows now, where only texts
    // changed since it was laid out: the patient panel's (a patient's name) and those of the
    // boxes on the tabs that widen to their texts. The panel and those boxes' strips are laid
    // out alone; the rest, as the whole layout places it, only where their heights changed.
    void LayOutTexts();
    void RefreshWin() override;
    // What the windows outside reach through the port.
    QString PatientId() const override;
    void ShowTab(TabIndex tab) override;
    void ImportHisLine(const QString& memo, const QString& lRow, const QString& Sheetid, const QString& PerFormBy,
                       const QString& sheetName) override;
    // The screen's own controls as built (no window opened over it), for repaints on a key or a
    // pick without walking the widget tree each time.
    const QList<QPointer<QWidget>>& Controls() const { return controls_; }
    void ClearHISData();
    int KeyPress(int keyAsii, QLineEdit* TxtObj) const;

    // Handlers.
    void TabStrWork_Click(int previousTab);
    void TabStrWork_DblClick();
    void actbar_ToolClick(const QString& name);
    void vsDetail_Click();
    void CmdHisMr_Click();
    void CmdLgbl_Click();
    void CmdXYtx_Click();
    void CmdLoadModel_Click();
    void cmdMRModel_Click();
    void CmdUse_Click();
    void cmdMrPrivew_Click();
    void ClearPatientPanel();

    // ---- patient panel ----
    QWidget* panel;
    QLabel* lblTitle;
    QLabel *lblVisitNo, *lblPatientId, *lblName, *LblNamePy, *lblSex, *lblAge, *lblNation, *lblUnit,
        *lblAddress, *lblChargeType, *lblDiagnosis, *LblIdno, *lblBirth, *LblIndenty, *lblPhone,
        *LblTelphone, *lblMrNo;
    QComboBox* CobChargeType;
    QLineEdit* TxtCardNo;
    OptionButton *OptFz, *OptCz;
    QPushButton *CmdNxtPat, *CmdRegister, *CmdBrRy;
    QLabel* lblHelp;

    platform::desktop::TabStrip* TabStrWork;
    QStackedWidget* pages;

    // ---- tab 0: record ----
    QGroupBox* FrameLR;
    QLineEdit *txtPatientTalk, *txtXbS, *txtJws, *TxtHys, *TxtYjs, *txtGmS, *txtJzs;
    QComboBox* CobHy;
    QLineEdit *txtExamSee, *txtExamResult, *TxtGxy, *TxtDxy;
    platform::desktop::DatePicker* DtFbrq;
    QLineEdit *txtDiagnosis, *TxtDiag2, *txtDiag3, *txtCnDiag, *txtJY;
    QGroupBox* frameCL;
    QLineEdit* txtDispose;
    QGroupBox* Frame6;
    QLineEdit* txtMemo;
    QGroupBox* Frame13;
    Grid* vsXYZD;
    QPushButton *CmdXYZDAdd, *CmdXYZDDel;
    QWidget* Picture1;
    QPushButton *CmdHisMr, *CmdLgbl, *CmdXYtx, *CmdLoadModel, *cmdMRModel, *CmdUse, *cmdMrPrivew, *cmdAddMR;

    // ---- tab 1: treatment ----
    QGroupBox* FrmClinic;
    Grid *vsFcClinic, *vsFcClinicS;
    myGroupBox* CobDiagZL;
    CheckBox* ChkLLxm;
    QLineEdit* txtLLCs;
    QPushButton *CmdAddClinic, *CmdCliDel, *cmdSaveCli, *CmdZsd;
    QWidget* frCli;

    // ---- tab 2: prescription ----
    Grid* vsFc;
    OptionButton *opt1, *opt2, *opt3;
    QLabel* lblJs;
    QLineEdit* txtJS;
    CheckBox* ChkDj;
    QComboBox* cboCf;
    QPushButton* cmdCF;
    QLabel* Label46;
    myGroupBox* CobDiagCF;
    QComboBox* CobDiag1;
    QLabel* Label17;
    QComboBox* CobYJ;
    QLabel* Label13;
    QComboBox* CobPrescType;
    QLineEdit* TxtCMemo;
    QWidget *frameBox, *frameBox2;
    QPushButton *cmdTrans, *CmdAddPreRow, *CmdPreDel, *CmdChiPresc, *CmdAddPresc, *cmdDelete, *cmdChkPresc,
        *CmdUseHIs, *CmdPrModel, *cmdCYCF, *CmdDtpw, *CmdPrnPresc;
    QLabel* lblTotal;

    // ---- tab 3: history prescriptions ----
    QGroupBox* FraHisPham;
    Grid *vsFgPrMaster, *vsFgPhamhis;
    QLabel *lblPreseNo, *lblHisTotal;
    QPushButton *CmdPhamClear, *CmdPhamCancel, *cmdSecChk, *cmdPrintSYD, *CmdRePnt;

    // ---- tab 4: history treatment orders ----
    QGroupBox* Frame1;
    Grid *vsFcPrMaster, *vsFcHisClinic;
    QLabel* LblHisCliTotal;
    QPushButton *CmdCliClear, *CmdCliCancel, *CmdPrnMzlld;

    // ---- tab 5: examination request ----
    QGroupBox* Frame3;
    QComboBox* CobExamType;
    myGroupBox* CobPart;
    QLineEdit *txtTEST_CAUSE, *TxtZS, *txtBs, *txtClin_diag, *TxtPerform;
    Grid *vsFGJcModel, *vsFGJcDetail;
    QPushButton* CmdSaveJCSQD;
    QGroupBox* Frame12;
    Grid* vsLSJC;
    QPushButton *cmdPrintJC, *cmdCancleJC;

    // ---- tab 6: laboratory request ----
    QGroupBox* Frame7;
    QComboBox* CobPerformLab;
    QLineEdit *TxtClindiag, *TxtLabDate;
    QComboBox *CobLabClass, *CobSpeciman;
    QLineEdit *txtLabMemo, *TxtLabPerform;
    QGroupBox* Frame8;
    Grid* VsFgLab;
    QPushButton *CmdSelAllCli, *CmdDeSelCli, *CmdSaveLab, *CmdClearCli;
    QGroupBox* Frame11;
    Grid* vsLSJY;
    QPushButton *cmdPrintJY, *cmdCancleJY;

    // ---- tab 7: insurance ----
    Grid *vsDetail, *VSDetailMX;
    QGroupBox* Frame9;
    QLineEdit *txtLsh, *txtYYBH, *txtName, *txtSFZ;
    QComboBox *comYLLB, *comMBLB;
    OptionButton *optMZ, *optZY;
    QPushButton *cmdClear, *cmdSYBQuery;

    platform::desktop::ActionBar* actbar;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The record's n-th diagnosis (1 to 3) as its save takes it: code, second code and name of
    // the western-diagnosis grid's row n, or of the n-th diagnosis box where that row is blank.
    QStringList recordDiagnosis(int n) const;
    void buildPanel();
    void buildRecordTab(QWidget* page);
    void buildClinicTab(QWidget* page);
    void buildPrescTab(QWidget* page);
    void buildHisPrescTab(QWidget* page);
    void buildHisClinicTab(QWidget* page);
    void buildExamTab(QWidget* page);
    void buildLabTab(QWidget* page);
    void buildInsuranceTab(QWidget* page);
    void buildToolbar();
    void connectHandlers();
    // The whole layout inside the window, noting the size, font and children's places it left.
    void layOut();
    QList<std::pair<QPointer<QWidget>, QRect>> childrenPlaces() const;

    Consultation::CFState state_;
    std::unique_ptr<Consultation::RecordTab> recordTab_;
    std::unique_ptr<Consultation::VisitPanel> visitPanel_;
    std::unique_ptr<Consultation::PrescriptionTab> prescriptionTab_;
    std::unique_ptr<Consultation::OrdersTab> ordersTab_;
    std::unique_ptr<Consultation::InsuranceTab> insuranceTab_;
    std::unique_ptr<Consultation::PrintPart> printPart_;
    platform::desktop::EnterAsTab* enterAsTab_ = nullptr;
    QList<QPointer<QWidget>> controls_;
    QList<QPointer<QPushButton>> buttons_;
    bool resizing_ = false;
    QSize laidOutAt_;
    QFont laidOutFont_;
    QList<std::pair<QPointer<QWidget>, QRect>> laidOutChildren_;
};

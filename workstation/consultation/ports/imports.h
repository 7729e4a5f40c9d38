#pragma once
// The windows of other subsystems that the prescription tab opens through Forms by name,
// and what the tab relies on of them. Each is made new for one use and shown modally.

#include <QPointer>
#include <QString>

class QWidget;

namespace Consultation {

// "frmPhamSelect": the drug-template picker. While shown it calls back the screen's
// FindSetSamePhamZsd and SelectPhamList for each ticked template, then RefreshWin.
class frmPhamSelect {
public:
    virtual ~frmPhamSelect() = default;
    QString Sheetid;           // the template chosen last; empty when none
    QWidget* Opener = nullptr;  // the screen, set by the opener before the picker is shown
};

// "frmHisPham": the past-prescription picker for the patient and drug class ("A" or "B").
// While shown it writes TxtCMemo and calls SelectPhamListFromHis per ticked line, then
// RefreshWin.
class frmHisPham {
public:
    virtual ~frmHisPham() = default;
    QString PatID;
    QString ItemClass;
    QPointer<QWidget> Target;  // the screen the lines go to (its port: screenPort, ports/screen.h)
};

// "frmItemList": the hospital-preparation prescription of the open patient.
class frmItemList {
public:
    virtual ~frmItemList() = default;
    QString lblName, lblChargeType, lblDiag, lblPatientId, lblNation, lblSex, lblAge;
};

}  // namespace Consultation

/*
 * Shows a patient's head data and the drug lines of one prescription at a time. ShowMulitPresc
 * loads a registration and offers its prescriptions in a chooser, while ShowSinglePresc hides the
 * chooser and goes straight to one number. One of them has to be called by the owner, as nothing
 * loads when the dialog is shown. Both paths end in FillLines, which replaces the grid's contents.
 * mRegistNo ties the chooser to its registration; on the single path it stays empty, and
 * cboCf_Click then does nothing.
 */
#include "workstation/queue/frmcfshow.h"

#include "platform/data/literals.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/twips.h"
#include "platform/runtime/conversions.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"
#include "workstation/core/helpers.h"
#include "workstation/queue/queuecommon.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace desk = platform::desktop;
namespace rt = platform::runtime;
using glbPublic::EscapeQuotes;
using platform::data::RecordsetPtr;

namespace {
// A null, closed or empty recordset counts as no rows. The null test must come first, since the
// others dereference the pointer.
bool hasRows(const RecordsetPtr& rs) { return rs && rs->isOpen() && !rs->eof(); }
QString trimmedLiteral(const QString& v) { return platform::data::textLiteral(rt::Trim(v)); }
}  // namespace

frmCFShow::frmCFShow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCFShow"));
    setWindowTitle(QStringLiteral("处方内容"));
    // Makes the sunken boxes that hold values. The width is a minimum given in twips, so longer
    // text can still widen the label.
    auto value = [this](const char* name, int twips) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setMinimumWidth(desk::twipsToPixelsX(twips, this));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        return l;
    };
    lblName = value("lblName", 1200);
    lblSex = value("lblSex", 500);
    lblAge = value("lblAge", 700);
    lblUnit = value("lblUnit", 2000);
    lblPresc = new QLabel(QStringLiteral("处方:"), this);
    lblPresc->setObjectName(QStringLiteral("lblPresc"));
    cboCf = new QComboBox(this);
    cboCf->setObjectName(QStringLiteral("cboCf"));
    vsFc = new desk::Grid(this);
    vsFc->setObjectName(QStringLiteral("vsFc"));
    cmdClose = new QPushButton(QStringLiteral("关闭(&X)"), this);

    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("姓　名:"), this));
    head->addWidget(lblName);
    head->addWidget(new QLabel(QStringLiteral("性别:"), this));
    head->addWidget(lblSex);
    head->addWidget(new QLabel(QStringLiteral("年龄:"), this));
    head->addWidget(lblAge);
    head->addWidget(new QLabel(QStringLiteral("单位:"), this));
    head->addWidget(lblUnit, 1);
    head->addWidget(lblPresc);
    head->addWidget(cboCf);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(vsFc, 1);
    layout->addLayout(bottom);
    resize(desk::twipsToPixelsX(10500, this), desk::twipsToPixelsY(5500, this));

    // Qt sends activated only for a choice by the user, so clearing and refilling the list in code
    // loads no lines.
    connect(cboCf, &QComboBox::activated, this, &frmCFShow::cboCf_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    SetupGrid();
}

// Runs from the constructor; catching here lets the dialog finish construction even if the grid
// setup fails.
void frmCFShow::SetupGrid()
{
    try {
        Queue::SetupDrugLinesGrid(*vsFc);
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// Works in two steps: a prescription of the registration yields the age and the patient id, then
// that id leads to the name, sex and unit. The chooser is filled last and its first entry shown.
void frmCFShow::ShowMulitPresc(QString& RegNo)
{
    try {
        mRegistNo = RegNo;
        const RecordsetPtr first =
            glbPublic::SelectPrescMasters(QStringLiteral("visit_no<>0 and regist_no=") + trimmedLiteral(RegNo));
        if (!hasRows(first))
            return;
        lblAge->setText(first->text(QStringLiteral("Age")));
        mPatientId = first->text(QStringLiteral("patient_id"));
        // Without a patient id the work stops here, leaving the chooser and the grid as they were.
        if (rt::Trim(mPatientId).isEmpty())
            return;
        // Sorting by visit_no puts the patient's lowest-numbered prescription first, and only that
        // row is read. It may belong to another registration, whereas the age above comes from the
        // requested one.
        const RecordsetPtr own =
            glbPublic::SelectPrescMasters(QStringLiteral("patient_id=") + trimmedLiteral(mPatientId) +
                                          QStringLiteral(" and visit_no>0 order by visit_no"));
        if (hasRows(own)) {
            lblName->setText(own->text(QStringLiteral("Name")));
            lblSex->setText(own->text(QStringLiteral("Sex")));
            lblUnit->setText(rt::Trim(own->text(QStringLiteral("Unit_in_contract"))));
        }
        FillPrescChooser();
        if (cboCf->count() > 0) {
            cboCf->setCurrentIndex(0);
            // Called directly because setCurrentIndex does not emit activated.
            cboCf_Click();
        }
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// Lists the visit numbers of the registration in mRegistNo, which must be set beforehand.
void frmCFShow::FillPrescChooser()
{
    try {
        cboCf->clear();
        if (mRegistNo.isEmpty())
            return;
        const RecordsetPtr rs =
            glbPublic::SelectPrescMasters(QStringLiteral("visit_no<>0 and regist_no=") + trimmedLiteral(mRegistNo) +
                                          QStringLiteral(" order by visit_no"));
        for (; rs && rs->isOpen() && !rs->eof(); rs->moveNext())
            cboCf->addItem(rs->text(QStringLiteral("visit_no")));
        // With fewer than two entries there is nothing to choose, so the controls are hidden. A
        // single entry stays in the hidden box, and ShowMulitPresc still shows its lines through
        // it. Nothing here makes the controls visible again, which suits a dialog made new for
        // each use.
        if (cboCf->count() < 2) {
            lblPresc->hide();
            cboCf->hide();
        }
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void frmCFShow::cboCf_Click()
{
    const QString entry = cboCf->currentText();
    if (!entry.isEmpty() && !mRegistNo.isEmpty())
        ShowPrescOfVisit(mRegistNo, entry);
}

// Finds the prescription number behind a registration and visit number, then loads its lines. The
// head labels stay untouched, since the chooser moves only within one registration.
void frmCFShow::ShowPrescOfVisit(const QString& registNo, const QString& ordinal)
{
    try {
        const RecordsetPtr rs =
            glbPublic::SelectPrescMasters(QStringLiteral("visit_no<>0 and regist_no=") + trimmedLiteral(registNo) +
                                          QStringLiteral(" and visit_no=") + trimmedLiteral(ordinal));
        if (!hasRows(rs)) {
            // Leaves just the heading row, so the lines of the entry chosen before do not stand
            // under the new one.
            vsFc->setRows(1);
            return;
        }
        FillLines(rs->text(QStringLiteral("presc_no")));
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void frmCFShow::ShowSinglePresc(QString& PrescNo)
{
    lblPresc->hide();
    cboCf->hide();
    ShowPrescByNo(PrescNo);
}

// Takes name, sex and age from the prescription itself, but the unit from the patient master.
void frmCFShow::ShowPrescByNo(const QString& prescNo)
{
    try {
        const RecordsetPtr rs =
            glbPublic::SelectPrescMasters(QStringLiteral("visit_no<>0 and presc_no=") + trimmedLiteral(prescNo));
        if (!hasRows(rs)) {
            vsFc->setRows(1);
            return;
        }
        lblName->setText(rs->text(QStringLiteral("Name")));
        lblSex->setText(rs->text(QStringLiteral("Sex")));
        lblAge->setText(rs->text(QStringLiteral("Age")));
        mPatientId = rs->text(QStringLiteral("patient_id"));
        // The unit is optional: with a blank id or no patient row its label stays as it is and the
        // drug lines are still loaded.
        if (!rt::Trim(mPatientId).isEmpty()) {
            const RecordsetPtr patient =
                glbPublic::SelectPatientMasters(QStringLiteral("patient_id=") + trimmedLiteral(mPatientId));
            if (hasRows(patient))
                lblUnit->setText(rt::Trim(patient->text(QStringLiteral("Unit_in_contract"))));
        }
        // Trimmed here because FillLines puts the number into its condition as given.
        FillLines(rt::Trim(prescNo));
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// Has no catch of its own; both callers report what it throws.
void frmCFShow::FillLines(const QString& prescNo)
{
    const RecordsetPtr details =
        glbPublic::SelectPrescDetails(QStringLiteral("presc_no='") + EscapeQuotes(prescNo) + u'\'');
    // Cleared only after the query has returned, so an exception there leaves the former lines in
    // place, while a null result leaves the headings alone.
    vsFc->setRows(1);
    if (details)
        Queue::FillDrugLines(*vsFc, *details, Queue::ZeroPackage::Amount);
}

/*
 * Shows one earlier visit: the patient and the lines of the prescriptions the logged-in user wrote
 * in it. GetPatHistory is the entry point; it stores the registration number, looks up the visit
 * and then the patient, and fills the prescription box, whose first entry it opens at once.
 * Choosing another entry queries again with the stored number and the ordinal kept in that entry.
 */
#include "workstation/queue/frmhistory.h"

#include "platform/desktop/grid.h"
#include "platform/desktop/twips.h"
#include "platform/runtime/conversions.h"
#include "workstation/shell/forms.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"
#include "workstation/core/helpers.h"
#include "workstation/queue/queuecommon.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace desk = platform::desktop;
namespace rt = platform::runtime;
using glbPublic::EscapeQuotes;
using platform::data::RecordsetPtr;

namespace {
// Inside an MDI area position and size belong to the surrounding sub-window, so that is what must
// be moved; elsewhere the widget is its own frame. A widget without a parent is fine, since
// qobject_cast of null gives null.
QWidget* frameOf(QWidget* w)
{
    return qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w;
}

// Null, closed and empty all count as no rows, so a caller may read fields straight after a true
// result.
bool hasRows(const RecordsetPtr& rs) { return rs && rs->isOpen() && !rs->eof(); }
}  // namespace

frmHistory::frmHistory(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmHistory"));
    setWindowTitle(QStringLiteral("历史资料"));
    Queue::SetTag(this, QStringLiteral("历史"));
    lblTitle = new QLabel(QStringLiteral(" 历史资料"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont f = lblTitle->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    lblTitle->setFont(f);
    auto value = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setMinimumWidth(desk::twipsToPixelsX(900, this));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        return l;
    };
    lblName = value("lblName");
    lblSex = value("lblSex");
    lblAge = value("lblAge");
    lblNation = value("lblNation");
    cboCf = new QComboBox(this);
    cboCf->setObjectName(QStringLiteral("cboCf"));
    cboCf->setMinimumWidth(desk::twipsToPixelsX(1200, this));
    BtnBl = new QPushButton(QStringLiteral("病历"), this);
    BtnBl->setObjectName(QStringLiteral("BtnBl"));
    vsFc = new desk::Grid(this);
    vsFc->setObjectName(QStringLiteral("vsFc"));

    auto* info = new QHBoxLayout;
    const struct {
        const char* caption;
        QWidget* w;
    } fields[] = {{"姓名:", lblName}, {"性别:", lblSex}, {"年龄:", lblAge}, {"民族:", lblNation}, {"处方:", cboCf}};
    for (const auto& fd : fields) {
        info->addWidget(new QLabel(QString::fromUtf8(fd.caption), this));
        info->addWidget(fd.w);
    }
    info->addWidget(BtnBl);
    info->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lblTitle);
    layout->addLayout(info);
    layout->addWidget(vsFc, 1);

    // activated is sent for a user's choice but not for setCurrentIndex(), so GetPatHistory has to
    // call cboCf_Click itself.
    connect(cboCf, &QComboBox::activated, this, &frmHistory::cboCf_Click);
    connect(BtnBl, &QPushButton::clicked, this, &frmHistory::BtnBl_Click);
    SetupHistoryGrid();
}

void frmHistory::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!loaded_)
        Form_Load();
}

void frmHistory::Form_Load()
{
    loaded_ = true;
    QWidget* frame = frameOf(this);
    QWidget* work = Forms::sharedInstance(QStringLiteral("frmWork"));
    // The move comes before the sizing because ContralSize subtracts the frame's x. With frmWork
    // 250 pixels wide and a work area of 1000, the frame starts at 250 and becomes 750 wide.
    frame->move(work ? frameOf(work)->width() : 0, 0);
    ContralSize(float(Queue::WorkAreaWidth()), float(Queue::WorkAreaHeight()));
    SetupHistoryGrid();
}

void frmHistory::SetupHistoryGrid() { Queue::SetupDrugLinesGrid(*vsFc); }

// Takes the width and height of the whole work area in twips. The width used is what remains to
// the right of the frame's left edge; a result of zero or less leaves the size unchanged.
void frmHistory::ContralSize(float xw, float xy)
{
    QWidget* frame = frameOf(this);
    const int w = desk::twipsToPixelsX(int(std::lround(xw)), this) - frame->x();
    const int h = desk::twipsToPixelsY(int(std::lround(xy)), this);
    if (w > 0 && h > 0)
        frame->resize(w, h);
}

// Leaves mRegistNo alone, because GetPatHistory has already set it for the new visit when it calls
// this.
void frmHistory::ClearPatient()
{
    mPatientId.clear();
    for (QLabel* l : {lblName, lblSex, lblAge, lblNation})
        l->clear();
    cboCf->clear();
    // Row 0 is the header, so one row means an empty list.
    vsFc->setRows(1);
}

void frmHistory::GetPatHistory(QString& RegNo)
{
    try {
        mRegistNo = RegNo;
        // The number becomes part of the SQL text; unescaped, a quote in it would end the literal
        // early.
        const RecordsetPtr visit =
            glbPublic::SelectClinicMasters(QStringLiteral("  regist_no='") + EscapeQuotes(rt::Trim(RegNo)) + u'\'');
        if (!hasRows(visit)) {
            // No such visit: nothing of the one shown before stays to be mistaken for it.
            ClearPatient();
            return;
        }
        ClearPatient();
        // The age comes from the visit record, while name, sex and nation come from the patient
        // record below.
        lblAge->setText(visit->text(QStringLiteral("Age")));
        mPatientId = visit->text(QStringLiteral("patient_id"));
        // A visit without a patient id shows its age and nothing more; no prescriptions are
        // listed.
        if (rt::Trim(mPatientId).isEmpty())
            return;
        // In one-card mode the id is matched against personno, otherwise against patient_id, each
        // through its own lookup.
        const RecordsetPtr patient =
            glbPublic::gOneCardMode != 0
                ? Common::SelectOutpPatients(QStringLiteral("  personno='") + EscapeQuotes(mPatientId) + u'\'')
                : glbPublic::SelectPatientMasters(QStringLiteral("  patient_id='") + EscapeQuotes(mPatientId) + u'\'');
        // A missing patient record leaves the three labels blank, but the prescriptions are still
        // listed.
        if (hasRows(patient)) {
            lblName->setText(patient->text(QStringLiteral("Name")));
            lblSex->setText(patient->text(QStringLiteral("Sex")));
            lblNation->setText(patient->text(QStringLiteral("Nation")));
        }
        FillHistoryPrescList();
        if (cboCf->count() > 0) {
            cboCf->setCurrentIndex(0);
            cboCf_Click();
        }
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void frmHistory::FillHistoryPrescList()
{
    cboCf->clear();
    if (mRegistNo.isEmpty())
        return;
    // The order clause has to come last, since condition and order travel in one string. Ordinals
    // of 0 or less and other operators' prescriptions are left out.
    const RecordsetPtr rs = glbPublic::SelectPrescMasters(
        QStringLiteral("  visit_no>0 and regist_no='") + EscapeQuotes(rt::Trim(mRegistNo)) + u'\'' +
        QStringLiteral(" and    operator='") + EscapeQuotes(glbPublic::gUserName) + QStringLiteral("'    ") +
        QStringLiteral(" order by Regist_no"));
    for (; rs && rs->isOpen() && !rs->eof(); rs->moveNext()) {
        const QString ordinal = rs->text(QStringLiteral("Visit_no"));
        // The bare ordinal is kept as item data for the query: "2" is shown as 第2单 and comes back
        // as "2".
        cboCf->addItem(QStringLiteral("第") + ordinal + QStringLiteral("单"), ordinal);
    }
}

void frmHistory::cboCf_Click()
{
    // The index is -1 while the box is empty.
    if (mRegistNo.isEmpty() || cboCf->currentIndex() < 0)
        return;
    ShowHistoryPresc(mRegistNo, cboCf->currentData().toString());
}

// Works in two steps: registration number, ordinal and user name find the master record, and its
// Presc_no finds the lines. If several masters match, the first one read is used.
void frmHistory::ShowHistoryPresc(const QString& registNo, const QString& ordinal)
{
    try {
        const RecordsetPtr master = glbPublic::SelectPrescMasters(
            QStringLiteral("  regist_no='") + EscapeQuotes(rt::Trim(registNo)) + QStringLiteral("' and visit_no ='") +
            EscapeQuotes(rt::Trim(ordinal)) + QStringLiteral("' and operator='") + EscapeQuotes(glbPublic::gUserName) +
            QStringLiteral("' "));
        if (!hasRows(master)) {
            vsFc->setRows(1);
            return;
        }
        const QString prescNo = master->text(QStringLiteral("Presc_no"));
        const RecordsetPtr details =
            glbPublic::SelectPrescDetails(QStringLiteral("  presc_no='") + EscapeQuotes(prescNo) + u'\'');
        // Cleared even when details is null, so the previous prescription's lines do not stay
        // under the new choice.
        vsFc->setRows(1);
        if (details)
            Queue::FillDrugLines(*vsFc, *details, Queue::ZeroPackage::Empty);
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void frmHistory::BtnBl_Click()
{
    if (mRegistNo.isEmpty())
        return;
    const QString patientId = mPatientId, registNo = mRegistNo;
    Queue::OpenModal(QStringLiteral("frmMRShow"), [&](QWidget* w) {
        // GetVisitPatient takes non-const references, so it gets copies and cannot change the
        // members. The "0" stands where frmVisited passes the mr_id.
        QString p = patientId, r = registNo, id = QStringLiteral("0");
        QMetaObject::invokeMethod(w, "GetVisitPatient", Q_ARG(QString&, p), Q_ARG(QString&, r), Q_ARG(QString&, id));
    });
}

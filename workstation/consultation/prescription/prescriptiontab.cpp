/*
 * Wires up the tab's signal groups when a screen's tab object is constructed, and registers the
 * factory that builds such an object per screen.
 */
#include "workstation/consultation/prescription/prescriptiontab.h"

namespace Consultation {

PrescriptionTabImpl::PrescriptionTabImpl(frmCF& screen) : cf_(screen) {
    connectDrugGrid();
    connectSave();
    connectOrderLines();
    connectRows();
}
PrescriptionTabImpl::~PrescriptionTabImpl() = default;

void InstallPrescriptionTab() {
    tabFactories().prescription = [](frmCF& screen) { return std::make_unique<PrescriptionTabImpl>(screen); };
}

}  // namespace Consultation

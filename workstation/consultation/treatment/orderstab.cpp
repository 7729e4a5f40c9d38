/*
 * Wires a screen's treatment and request controls, then offers the screen to the template pickers;
 * InstallOrdersTab registers the factory for it.
 */
#include "workstation/consultation/treatment/orderstab.h"

namespace Consultation {

OrdersTabImpl::OrdersTabImpl(frmCF& screen) : cf_(screen)
{
    connectTreatment();
    connectRequests();
    offerToTemplatePickers();
}
OrdersTabImpl::~OrdersTabImpl() = default;

void InstallOrdersTab()
{
    tabFactories().orders = [](frmCF& screen) { return std::make_unique<OrdersTabImpl>(screen); };
}

}  // namespace Consultation

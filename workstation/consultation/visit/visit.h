#pragma once
// The visit panel and the record tab as the consultation screen's owners of those seams.
#include "workstation/consultation/visit/recordtab.h"
#include "workstation/consultation/visit/visitpanel.h"

namespace Consultation {

// Registers the panel and the record tab for every screen made from now on.
void InstallVisitTabs();

}  // namespace Consultation

#pragma once
// The visit panel and the record tab as the consultation screen's owners of those seams;
// InstallVisitTabs (ports/screen.h) registers them for every screen made from then on.
#include "workstation/consultation/visit/recordtab.h"
#include "workstation/consultation/visit/visitpanel.h"

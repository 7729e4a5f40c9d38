#pragma once
// The core's tests use the workstation of one test under their own names.
#include "workstation/testing/workstation.h"

#include <QDir>
#include <QFile>

namespace coretest {

using workstationtest::clearLoginState;
using workstationtest::messageTexts;
using workstationtest::noOdbcConfiguration;
using workstationtest::scalar;
using CoreTest = workstationtest::WorkstationTest;

}  // namespace coretest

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
// A class of its own, so that fixtures built on it name it (CoreTest::SetUp()).
class CoreTest : public workstationtest::WorkstationTest {};

}  // namespace coretest

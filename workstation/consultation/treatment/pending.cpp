// Members whose owners have not written them yet. Each owner deletes a member's entry
// here in the same edit that defines it in its own file.
#include "workstation/consultation/treatment/orderstab.h"

namespace Consultation {


}  // namespace Consultation

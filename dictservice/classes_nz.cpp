#include "dictservice/classes.h"

namespace quillet {

std::vector<ClassEntry> dictionaryClassesNToZ()
{
    return {};
}

}  // namespace quillet

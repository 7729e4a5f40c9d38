#include "dictservice/classes.h"

namespace quillet {

std::vector<ClassEntry> dictionaryClassesAToM()
{
    return {};
}

}  // namespace quillet

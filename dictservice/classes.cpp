/*
 * Joins four classes named here with the two dictionary parts into one list that pairs names with
 * ClassInfo functions.
 */
#include "dictservice/classes.h"

#include "dictservice/gateway.h"
#include "dictservice/users.h"

namespace quillet {

const std::vector<ClassEntry>& implementedClasses()
{
    // Built once, on the first call; later calls return the same vector.
    static const std::vector<ClassEntry> entries = [] {
        std::vector<ClassEntry> all = {
            {"SQLExcute", &SQLExcute::info},
            {"SQLOpen", &SQLOpen::info},
            {"Users", &Users::info},
            {"Staffs", &Staffs::info},
        };
        for (const ClassEntry& e : dictionaryClassesAToM())
            all.push_back(e);
        for (const ClassEntry& e : dictionaryClassesNToZ())
            all.push_back(e);
        return all;
    }();
    return entries;
}

}  // namespace quillet

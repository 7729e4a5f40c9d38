#pragma once
#include "dictservice/frame.h"

#include <vector>

namespace quillet {

struct ClassEntry {
    const char* name;
    const platform::automation::ClassInfo& (*info)();
};

// Every class of the service that has its members, by name.
const std::vector<ClassEntry>& implementedClasses();
// The parts of that list, each kept beside its classes.
std::vector<ClassEntry> dictionaryClassesAToM();   // Administration … Measures
std::vector<ClassEntry> dictionaryClassesNToZ();   // price, receipt and look-up dictionaries

std::vector<const char*> classNames();  // all 88, in type-library order

}  // namespace quillet

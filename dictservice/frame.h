#pragma once
#include "dictservice/literals.h"
#include "platform/service/frame.h"

// Quillet on the shared service frame: its class table, its connection settings (application
// "Quillet", section "Connection", with a CommandTimeout of its own, default 30000 s) and the
// frame's names under the service's namespace.
namespace quillet {

using platform::automation::ObjectPtr;
using platform::data::RecordsetPtr;
using platform::service::ClassId;
using platform::service::Conditions;
using platform::service::Failure;
using platform::service::given;
using platform::service::lastStatement;
using platform::service::maskSecretLiterals;
using platform::service::optionalText;
using platform::service::ServiceObject;
using platform::service::SetClauses;

// The service's table of classes (classtable.inc).
const platform::service::ClassTable& classTable();

// Opens the connection of one call with the service's settings.
std::shared_ptr<platform::data::Connection> GetConnection();

// Registers a class whose members come later: it can be created and answers every call with
// the member-not-found error.
inline const platform::automation::ClassInfo& plainClass(const char* name) { return classTable().plainClass(name); }

const platform::automation::LibraryInfo& library();

inline const ClassId& classId(const char* name) { return classTable().classId(name); }

template <class C>
platform::automation::ClassBuilder<C> builder(const char* name)
{
    return classTable().builder<C>(name);
}

}  // namespace quillet

/*
 * Builds the class table once, on first use, and takes class names and connection settings from
 * it.
 */
#include "dictservice/frame.h"

#include "dictservice/classes.h"

namespace quillet {

namespace {
using platform::automation::TransactionAttribute;
// The included text lands inside the braces, so it must consist of ClassId initialisers.
const ClassId kClasses[] = {
#include "dictservice/classtable.inc"
};
}  // namespace

const platform::service::ClassTable& classTable()
{
    static const platform::service::ClassTable table({"Quillet", true, 30000}, kClasses);
    return table;
}

std::shared_ptr<platform::data::Connection> GetConnection()
{
    return platform::service::GetConnection(classTable().profile());
}

std::vector<const char*> classNames() { return classTable().classNames(); }

}  // namespace quillet

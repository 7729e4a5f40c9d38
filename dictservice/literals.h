#pragma once
#include "platform/service/literals.h"

// The service's value-to-SQL-text converters are those of the shared service frame.
namespace quillet {

using platform::service::FormatDate;
using platform::service::FormatFloat;
using platform::service::FormatShort;
using platform::service::SqlCurrency;
using platform::service::SqlDate;
using platform::service::SqlFloat;
using platform::service::SqlLong;
using platform::service::SqlShort;
using platform::service::SqlText;

}  // namespace quillet

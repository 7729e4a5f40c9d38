#pragma once
#include "platform/automation/error.h"

#include <gtest/gtest.h>

namespace platform::testing {

// The automation error that f raises; a test failure (and an empty error) when it raises none.
template <class F>
platform::automation::Error automationErrorOf(F&& f)
{
    try {
        f();
    } catch (const platform::automation::Error& e) {
        return e;
    }
    ADD_FAILURE() << "no automation error was raised";
    return platform::automation::Error(0, {});
}

}  // namespace platform::testing

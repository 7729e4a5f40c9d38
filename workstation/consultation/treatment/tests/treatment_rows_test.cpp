// Which price rows an entry row owns, and the kinds of entry rows.
#include "workstation/consultation/treatment/treatmentrows.h"

#include <gtest/gtest.h>

namespace {

using Consultation::treatment::Owner;
using Consultation::treatment::OwnerTest;

TEST(TreatmentOwnership, TheFiveTestsInTheirOrder)
{
    struct Case {
        const char* what;
        const char* C;
        const char* T;
        const char* c;
        const char* t;
        Owner owner;
    } cases[] = {
        // A whole sheet with a short id owns every row of the sheet whatever its code.
        {"two-digit sheet, other code", "11", "11", "L0001", "11", Owner::A},
        {"two-digit sheet, no entry row has the code", "11", "11", "XYZ", "11", Owner::A},
        {"sheet id padded in the entry row", " 11 ", "11 ", "L0001", "11", Owner::A},
        {"the price row's composite code is not trimmed", "11", "11", "L0001", "11 ", Owner::None},
        // A single item whose code is a short number behaves like a sheet.
        {"five-digit item code", "12345", "12345", "L0001", "12345", Owner::A},
        // Six digits or more do not own as sheets.
        {"six-digit code, same row", "123456", "123456", "123456", "123456", Owner::E},
        {"six-digit code, other item of it", "123456", "123456", "L0001", "123456", Owner::None},
        // Split-sheet item: its code under the sheet id, and its code as composite code.
        {"split item under its sheet", "L0001", "13", "L0001", "13", Owner::B},
        {"split item, row of its own code", "L0001", "13", "L0001", "L0001", Owner::E},
        {"split item, other item of the sheet", "L0001", "13", "L0002", "13", Owner::None},
        // Long codes own by C; the sheet's row of the same item code stays the sheet's.
        {"nine-digit item", "123456789", "123456789", "123456789", "123456789", Owner::C},
        {"nine-digit item, a sheet's row of that code", "123456789", "123456789", "123456789", "11", Owner::None},
        {"seven-character code", "L000001", "L000001", "L000001", "L000001", Owner::E},
        // Short non-numeric codes own by D.
        {"single item", "L0001", "L0001", "L0001", "L0001", Owner::D},
        {"single item, code trimmed", "L0001", "L0001", " L0001 ", "L0001", Owner::D},
        {"single item, another item", "L0001", "L0001", "L0002", "L0002", Owner::None},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(OwnerTest(QString::fromUtf8(k.C), QString::fromUtf8(k.T), QString::fromUtf8(k.c),
                            QString::fromUtf8(k.t)),
                  k.owner);
    }
}

TEST(TreatmentOwnership, SheetAndSplitRows)
{
    using Consultation::treatment::IsSheetCode;
    using Consultation::treatment::IsSplitSheetItem;
    EXPECT_TRUE(IsSheetCode(QStringLiteral(" 11 ")));
    EXPECT_TRUE(IsSheetCode(QStringLiteral("12345")));
    EXPECT_FALSE(IsSheetCode(QStringLiteral("123456")));
    EXPECT_FALSE(IsSheetCode(QStringLiteral("L0001")));
    EXPECT_FALSE(IsSheetCode(QString()));
    EXPECT_TRUE(IsSplitSheetItem(QStringLiteral("L0001"), QStringLiteral("13")));
    EXPECT_FALSE(IsSplitSheetItem(QStringLiteral("L0001"), QStringLiteral(" L0001")));
    EXPECT_FALSE(IsSplitSheetItem(QString(), QStringLiteral("13")));
}

}  // namespace

/*
 * Matches price rows to entry rows by item code and composite code, recognises sheet rows and
 * split items by the same codes, and rounds amounts.
 */
#include "workstation/consultation/treatment/treatmentrows.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/currency_ops.h"

namespace Consultation::treatment {

namespace rt = platform::runtime;

Owner OwnerTest(const QString& entryCode, const QString& entryTymdm, const QString& priceCode,
                const QString& priceTymdm)
{
    const QString C = rt::Trim(entryCode), T = rt::Trim(entryTymdm), c = rt::Trim(priceCode);
    const QString& t = priceTymdm;
    const bool numeric = rt::IsNumeric(T);
    // The price row's own code plays no part here: an entry with both codes "1234" owns each price
    // row stored under "1234", whatever its item.
    if (t == T && C == T && numeric && T.size() < 6)
        return Owner::A;
    if (t == T && C != T && c == C)
        return Owner::B;
    if (t == T && C == T && c == C && T.size() > 7)
        return Owner::C;
    if (t == T && C == T && c == C && T.size() < 7 && !numeric)
        return Owner::D;
    // Three equal codes that the tests above leave out by length end up here, such as seven
    // characters or six digits.
    if (t == C && c == C)
        return Owner::E;
    return Owner::None;
}

bool IsSheetCode(const QString& tymdm)
{
    const QString T = rt::Trim(tymdm);
    return rt::IsNumeric(T) && T.size() < 6;
}

bool IsSplitSheetItem(const QString& code, const QString& tymdm)
{
    const QString C = rt::Trim(code);
    return !C.isEmpty() && rt::Trim(tymdm) != C;
}

rt::Currency AmountOf(double product) { return rt::CCur(product); }

}  // namespace Consultation::treatment

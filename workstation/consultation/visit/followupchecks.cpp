/*
 * Asks a stored procedure about one card number and one disease, and turns its first row into a
 * yes or no answer. Both public checks go through needsFollowUp and share gFollowUpDoctor, so a
 * caller must read the doctor before the next check overwrites it.
 */
#include "workstation/consultation/visit/followupchecks.h"

#include "platform/data/connection.h"
#include "workstation/core/gateway.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"

namespace ModGxyTnb {

QString gFollowUpDoctor;

namespace {

bool needsFollowUp(const QString& cardNo, const QString& disease, const QString& source)
{
    // Cleared first, so a failed check does not leave the previous patient's doctor behind.
    gFollowUpDoctor.clear();
    try {
        auto conn = fennrow_core::RequireConnection(source);
        // Only the card number is escaped; the disease is one of two fixed words without quotes.
        const auto rs = conn->execute(QStringLiteral("outpdoctor..Up_GetIsNotMb  '") + glbPublic::EscapeQuotes(cardNo) +
                                      QStringLiteral("','") + disease + QStringLiteral("' "));
        if (!rs || !rs->isOpen() || rs->eof())
            return false;
        // Set before the result is judged, so a doctor may be named even when the answer is false.
        gFollowUpDoctor = fennrow_core::TrimmedText(*rs, QStringLiteral("ZrDoctor"));
        return fennrow_core::TrimmedText(*rs, QStringLiteral("result")) == u"0";
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError(source));
        return false;
    }
}

}  // namespace

bool NeedsHypertensionFollowUp(const QString& cardNo)
{
    return needsFollowUp(cardNo, QStringLiteral("高血压"), QStringLiteral("ModGxyTnb.NeedsHypertensionFollowUp"));
}

bool NeedsDiabetesFollowUp(const QString& cardNo)
{
    return needsFollowUp(cardNo, QStringLiteral("糖尿病"), QStringLiteral("ModGxyTnb.NeedsDiabetesFollowUp"));
}

}  // namespace ModGxyTnb

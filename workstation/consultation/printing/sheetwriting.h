#pragma once
// Small writing steps the consultation's prints share on the print document.
#include "platform/printing/document.h"

#include <QString>

namespace Consultation::sheet {

// The error source of the prints: the screen's.
inline const QString kSource = QStringLiteral("frmCF");

// Text at a position (twips).
inline void at(platform::printing::Document& vs, double x, double y, const QString& text)
{
    vs.setCurrentY(y);
    vs.setCurrentX(x);
    vs.text(text);
}

// A rule across the page between the margins.
inline void fullRule(platform::printing::Document& vs, double y)
{
    vs.drawLine(vs.marginLeft(), y, vs.pageWidth() - vs.marginRight(), y);
}

}  // namespace Consultation::sheet

#pragma once
// The price-item look-up that fills an OrderItemLine for treatment, examination and laboratory
// items, and item prices. Statements go through Quillet.SQLExcute, created per call; failures
// are reported through glbPublic::ReportError.
#include "workstation/data/orderitem.h"

#include <QPoint>
#include <QString>

namespace glbPublic {

// The priced, still valid items (stop date after now, price above 0) whose input code holds the
// typed code (apostrophes already doubled by the caller), of the department and item class
// when given (blank: any), chosen in FrmZlxm (also for a single row). 0 when chosen, else -1.
qint16 SearchPriceItems(const QString& performedBy, const QString& itemClass, const QString& inputCode,
                        const QPoint& position, OrderItemLine& line);

}  // namespace glbPublic

namespace Common {

// Kind "0": the total of the order-sheet template whose id is the code (a whole number), over
// the valid price rows of its items; other kinds: the price of the item with that code and
// strength, a valid price row first. Empty text when there is none or on failure (a
// template without a priced item is reported).
QString GetItemPrice(const QString& code, const QString& kind, const QString& drugSpec);

}  // namespace Common

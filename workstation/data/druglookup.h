#pragma once
// The drug look-ups that fill an OrderItemLine from the pharmacy's stock, the drug's master data
// and the price list, and their small helpers. Statements go through the common-dictionary
// service (Quillet.SQLExcute, Quillet.PriceLists), created per call (an import may pass its
// own). Each look-up reports its own failures through glbPublic::ReportError and answers -1
// (False, empty text); a line keeps what was written before a failure. Status results: 0
// filled, -1 nothing taken.
//
// The position is the caller's point in twips; the picker's top-left corner goes there.
#include "workstation/data/orderitem.h"

#include <QPoint>
#include <QString>

#include <memory>

namespace platform::automation {
class Object;
}

namespace outpdata {
// The special-drug class of a toxicology class text: "毒性药" 1, "麻醉药" 2, "精神药" 3,
// "抗菌药品" 4, anything else 0 (exact texts).
qint16 SpecialDrugClass(const QString& toxiProperty);
}  // namespace outpdata

namespace Common {

// The pharmacy's first batch (Up_QueryStockBycode order) with exactly the strength, the
// package strength when one is given (trimmed; a Null counts as empty) and at least
// `quantity` usable packages fills the line; when none passes the doctor chooses among all the
// batches in frmPhamStockZSD. No batch at all: -1, nothing shown. Then the price step.
qint16 FillDrugLineFromStock(const QString& pharmacy, const QString& itemClass, const QString& drugName,
                             const QString& drugCode, const QString& drugSpec, const QString& quantity,
                             const QPoint& position, OrderItemLine& line, const QString& packageSpec = {});
// The same through the caller's gateway (Quillet.SQLExcute) and Quillet.PriceLists, made once
// for the items of an import.
qint16 FillDrugLineFromStock(platform::automation::Object& gateway, platform::automation::Object& prices,
                             const QString& pharmacy, const QString& itemClass, const QString& drugName,
                             const QString& drugCode, const QString& drugSpec, const QString& quantity,
                             const QPoint& position, OrderItemLine& line, const QString& packageSpec = {});

// "A" the western pharmacy, "B" the Chinese pharmacy, anything else empty text.
QString GetPharmacyCode(const QString& itemClass);

}  // namespace Common

namespace glbPublic {

// The drugs of the pharmacy whose input code begins with the typed code (as typed: it goes into
// the call as a literal), chosen in frmPhamStock (also for a single row), then the price step.
qint16 FillDrugLineByPinyin(const QString& pharmacy, const QString& itemClass, const QString& inputCode,
                            const QPoint& position, OrderItemLine& line);

// The same for the drug-template editor: one row per drug and strength, stock or not;
// no price step; Reserved2 takes the package strength.
qint16 FillDrugLineForTemplate(const QString& pharmacy, const QString& itemClass, const QString& inputCode,
                               const QPoint& position, OrderItemLine& line);

// The drug's insurance class (trimmed); True and info filled when the drug has a
// Pham_Basic_info row, else info untouched.
bool GetDrugMedicareClass(const QString& drugCode, const QString& drugSpec, DrugMedicareInfo& info);

// The supplier's name, trimmed; empty text when there is none.
QString GetSupplierName(const QString& supplierId);

// GetSupplierName for the names of one fill: the service object is made at the first name and
// kept for the others (a failure to make it is reported at each name, as GetSupplierName does).
class SupplierNames {
public:
    SupplierNames();
    ~SupplierNames();
    SupplierNames(const SupplierNames&) = delete;
    SupplierNames& operator=(const SupplierNames&) = delete;
    QString name(const QString& supplierId);

private:
    std::shared_ptr<platform::automation::Object> gateway_;
};

}  // namespace glbPublic

#pragma once
// The record of one drug or price item that the look-ups fill and the consultation screen and
// the template editors copy into a grid row. A look-up writes only its own fields; the caller
// owns the record and reuses it from line to line.
#include <QString>

struct OrderItemLine {
    QString PhamCode;
    QString PhamName;
    QString PhamSpec;
    QString PhamUnit;
    double Retail = 0;
    QString PerformedBy;
    QString OutpClass;
    QString InpClass;
    QString SubjClass;
    QString ReckClass;
    QString MrClass;
    qint16 FeeType = 0;
    QString Material;
    QString PackSpec;
    QString BatchTime;
    qint32 PackAmount = 0;
    QString PackUnit;
    qint32 Usable = 0;
    QString DosUnit;
    double DosAmount = 0;
    qint32 Reserved1 = 0;
    QString ItemClass;
    QString ToxiProperty;  // toxi_property: "麻醉药", "精神药", "毒性药", "抗菌药品" ...
    QString PhamForm;
    QString FactoryId;
    QString Reserved2;  // package strength of a drug-template line
    QString Yb;         // medical-insurance class
    qint16 YbFound = 0;  // special-drug class: 0 ordinary, 1 toxic, 2 narcotic, 3 psychotropic, 4 antibacterial
};

// What glbPublic::GetDrugMedicareClass finds of a drug.
struct DrugMedicareInfo {
    QString MedicareClass;
    qint16 Found = 0;
};

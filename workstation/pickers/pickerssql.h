#pragma once
// The statements of the pick lists, named for what they ask. Each builds its text with the
// quote-doubling helper and runs it on the gateway the window gives, or on one of its own
// (fennrow_core::NewGateway). The texts are the windows' own, byte for byte.
#include "platform/data/recordset.h"

#include <QString>

namespace platform::automation {
class Object;
}

namespace PickersSql {

using platform::data::RecordsetPtr;

// Hospital preparations.
// The preparation classes by number.
RecordsetPtr preparationClasses(platform::automation::Object& gateway);
// Every preparation by code.
RecordsetPtr preparations(platform::automation::Object& gateway);
// The preparations of a class type (all when empty).
QString preparationsOfClassText(const QString& classType);
// The preparations one of whose standard drug names has an input code holding the text.
QString preparationsByInputCodeText(const QString& text);
// The components of a preparation, on a gateway of its own.
RecordsetPtr preparationComponents(const QString& code);
// The stock of a code in a pharmacy (the stock procedure), on a gateway of its own; a closed
// recordset when the procedure answers none.
RecordsetPtr stockOfCode(const QString& pharmacyCode, const QString& code);

}  // namespace PickersSql

#pragma once
// Prescribing rights of narcotic and psychotropic drugs, and the hooks of the drug-safety kit.
//
// The kit is the site's library "dtywzxUI.dll" in the program folder (found without regard to
// letter case), loaded with QLibrary; its one entry dtywzxUI(command, flag, text) takes the text
// in code page 936 and answers an integer. Without the library, or when it does not load or
// lacks the entry, the kit is not present and nothing is sent.
#include <QString>

namespace Common {

// The drug's toxicology class (toxi_property), trimmed; empty text when the drug has no row, its
// class is Null, or on failure (reported).
QString GetDrugToxiProperty(const QString& drugCode, const QString& drugSpec);

// True when the rights letters (any case) allow the drug: "麻醉药" needs "M", "精神药" needs "J".
// A missing right shows its message and answers False; a failed look-up of the class is
// reported and answers False too.
bool CheckDrugRight(const QString& drugCode, const QString& drugName, const QString& drugSpec, const QString& rights);
// The same, giving the class it read (as GetDrugToxiProperty gives it) to a caller that needs it
// too, so that one save reads it once per line.
bool CheckDrugRight(const QString& drugCode, const QString& drugName, const QString& drugSpec, const QString& rights,
                    QString& drugClass);

}  // namespace Common

namespace glbPublic {

// Probes the program folder for the kit's library and loads it; when it loads the module flag
// becomes 1 (see DrugSafetyKitFlag). A loaded kit stays loaded.
void IsDrugSafetyKitPresent();
// The module flag: 1 while the kit is loaded, else 0. The screen initialises the kit when set.
int DrugSafetyKitFlag();
// Sends the kit command 3 (initialise) with flag 0 and an empty text, once per loading.
void InitDrugSafetyKit();
// Unloads the kit.
void CloseDrugSafetyKit();
// Sends a command to the loaded kit; 0 when it is not present.
int CallDrugSafetyKit(int command, int flag, const QString& text);

}  // namespace glbPublic

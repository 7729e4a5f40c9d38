/*
 * Keeps a table of picker factories by lower-cased form name, from which the look-ups make a fresh
 * picker and show it over their rows.
 */
#include "workstation/data/pickers.h"

#include "platform/automation/error.h"

#include <QHash>

namespace outpdata {
namespace {
QHash<QString, PickerFactory>& factories()
{
    // Built on first use, so windows may register during static initialisation in any order.
    static QHash<QString, PickerFactory> f;
    return f;
}
}  // namespace

void RegisterPicker(const QString& formName, PickerFactory factory)
{
    if (factory)
        factories().insert(formName.toLower(), std::move(factory));
    else
        factories().remove(formName.toLower());
}

std::unique_ptr<PickerForm> NewPicker(const QString& formName)
{
    const PickerFactory f = factories().value(formName.toLower());
    std::unique_ptr<PickerForm> picker = f ? f() : nullptr;
    // Catches both an unregistered name and a factory that returned null.
    if (!picker)
        throw platform::automation::Error(429, QStringLiteral("ActiveX component can't create object: ") + formName,
                                          formName);
    picker->SetFormName(formName);
    return picker;
}

bool ShowPicker(PickerForm& picker, const platform::data::RecordsetPtr& rows, qint32 leftTwips, qint32 topTwips)
{
    // FillGrid lists from the current record, so rows already stepped through must be rewound.
    rows->moveFirst();
    picker.AdoRs = rows;
    picker.Move(leftTwips, topTwips);
    picker.FillGrid();
    picker.ShowModal();
    return picker.isOk;
}

}  // namespace outpdata

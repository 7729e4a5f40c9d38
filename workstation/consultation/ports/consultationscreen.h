#pragma once
// What the template pickers use of the consultation screen: the prescription's drug grid and
// herbal-instruction box with its drug-template import, and the treatment entry grid with its
// order-sheet import and the work tab strip. The screen (or an object it owns as a child)
// implements this; the pickers find it through the window that opened them
// (templates/templatepicker.h: findScreen).
#include <QObject>
#include <QString>

class QLineEdit;
class QWidget;

namespace platform::desktop {
class Grid;
class TabStrip;
}  // namespace platform::desktop

namespace Templates {

class ConsultationScreen {
public:
    virtual ~ConsultationScreen() = default;

    // The prescription being written: its drug grid (row 0 the header; column 38 the id of
    // the drug template a row came from) and the herbal-instruction box.
    virtual platform::desktop::Grid* vsFc() = 0;
    virtual QLineEdit* TxtCMemo() = 0;
    virtual bool FindSetSamePhamZsd(const QString& Sheetid) = 0;
    virtual void SelectPhamList(const QString& lRow, const QString& Sheetid, const QString& PerFormBy,
                                const QString& sheetName) = 0;
    virtual void RefreshWin() = 0;

    // The treatment entry: its grid (column 18 a row's item code, column 20 its sheet id),
    // the order-sheet import and the tab strip (index 1 the treatment items).
    virtual platform::desktop::Grid* vsFcClinicS() = 0;
    virtual bool FindSetSameZsd(const QString& Sheetid) = 0;
    virtual void SelectSheetList(const QString& lRow, const QString& Sheetid, const QString& PerFormBy,
                                 const QString& sheetName) = 0;
    virtual void SelectSheetListMaster(const QString& lRow, const QString& Sheetid, const QString& PerFormBy,
                                       const QString& sheetName) = 0;
    virtual void FillGridCliTZSd(qint32& lRow, const QString& DeptCode, const QString& Tym, const QString& Tymdm,
                                 const QString& splitFlag) = 0;
    virtual platform::desktop::TabStrip* TabStrWork() = 0;
};

// The screen behind an object: the object itself, or one of its direct children, when it
// implements ConsultationScreen; null otherwise.
inline ConsultationScreen* screenOf(QObject* object)
{
    if (!object)
        return nullptr;
    if (auto* s = dynamic_cast<ConsultationScreen*>(object))
        return s;
    for (QObject* child : object->children())
        if (auto* s = dynamic_cast<ConsultationScreen*>(child))
            return s;
    return nullptr;
}

}  // namespace Templates

// The template pickers reach the consultation screen through this child of the screen: the
// drug-template import of the prescription tab, the order-sheet import of the treatment tab.
#include "workstation/consultation/treatment/orderstab.h"
#include "workstation/consultation/ports/consultationscreen.h"

#include <QLineEdit>
#include <QObject>

namespace Consultation {
namespace {

// Passes the template pickers' calls on to the code that carries them out: the prescription tab's
// go to the screen, the treatment tab's template work goes to OrdersTabImpl. It keeps no data of
// its own, only references to both, so pickers work on the live grids and controls.
// offerToTemplatePickers creates it as a child of the screen.
class TemplateScreen : public QObject, public Templates::ConsultationScreen {
public:
    // Making the screen the QObject parent ties the lifetimes together: deleting the screen
    // deletes this object.
    TemplateScreen(frmCF& cf, OrdersTabImpl& orders) : QObject(&cf), cf_(cf), orders_(orders) {}

    platform::desktop::Grid* vsFc() override { return cf_.vsFc; }
    QLineEdit* TxtCMemo() override { return cf_.TxtCMemo; }
    bool FindSetSamePhamZsd(const QString& Sheetid) override { return cf_.FindSetSamePhamZsd(Sheetid); }
    void SelectPhamList(const QString& lRow, const QString& Sheetid, const QString& PerFormBy,
                        const QString& sheetName) override
    {
        cf_.SelectPhamList(lRow, Sheetid, PerFormBy, sheetName);
    }
    void RefreshWin() override { cf_.RefreshWin(); }

    platform::desktop::Grid* vsFcClinicS() override { return cf_.vsFcClinicS; }
    bool FindSetSameZsd(const QString& Sheetid) override { return orders_.FindSetSameZsd(Sheetid); }
    void SelectSheetList(const QString& lRow, const QString& Sheetid, const QString& PerFormBy,
                         const QString& sheetName) override
    {
        orders_.SelectSheetList(lRow, Sheetid, PerFormBy, sheetName);
    }
    void SelectSheetListMaster(const QString& lRow, const QString& Sheetid, const QString& PerFormBy,
                               const QString& sheetName) override
    {
        orders_.SelectSheetListMaster(lRow, Sheetid, PerFormBy, sheetName);
    }
    void FillGridCliTZSd(qint32& lRow, const QString& DeptCode, const QString& Tym, const QString& Tymdm,
                         const QString& splitFlag) override
    {
        // lRow is passed on by reference, so a change made to it while filling reaches the
        // picker's own variable.
        orders_.FillGridCliTZSd(lRow, DeptCode, Tym, Tymdm, splitFlag);
    }
    platform::desktop::TabStrip* TabStrWork() override { return cf_.TabStrWork; }

private:
    frmCF& cf_;
    OrdersTabImpl& orders_;
};

}  // namespace

void OrdersTabImpl::offerToTemplatePickers()
{
    // No pointer is kept because the picker side finds the object among the screen's children.
    // Each call adds another child, so one call per screen is enough.
    new TemplateScreen(cf_, *this);  // owned by the screen
}

}  // namespace Consultation

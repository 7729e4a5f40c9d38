#pragma once
// Tab 7 of the consultation screen: the city insurance announcement and page, and the
// residents' and prefecture insurance queries with their result grids.

#include "workstation/consultation/ports/screen.h"
#include "workstation/consultation/ports/tabs.h"

#include <QString>
#include <QStringList>

class frmCF;

namespace Consultation {

class InsuranceTabImpl : public InsuranceTab {
public:
    explicit InsuranceTabImpl(frmCF& screen);

    QList<InsuranceCode> LoadInsuranceCodeTable() override;
    void FormatInsuranceGrids() override;
    void cmdClear_Click() override;

    void cmdSYBQuery_Click();
    void QueryResidentsInsurance();
    void QueryPrefectureInsurance();

    // The city page's address for these values (each query value percent-encoded).
    static QString CityPageAddress(const QString& pageUrl, const QString& userName, const QString& staffNo,
                                   const QString& institutionCode, const QString& accessKey,
                                   const QString& patientName, const QString& idNo);
    // The "Q50B" input for an ID number as typed.
    static QString PrefectureQueryInput(const QString& idNo);
    // Adds the records of a result file's text to vsDetail; returns how many rows had
    // fields beyond the grid's last column (left out).
    int LoadResultText(const QString& text);

private:
    frmCF& cf_;
};

// InstallInsuranceTab (ports/screen.h) makes every new consultation screen get an
// InsuranceTabImpl.

}  // namespace Consultation

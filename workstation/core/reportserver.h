#pragma once
// The report server of the deployment, whose page the settings offer by default.

#include <QString>

namespace Maint {
// The report page's default address: the deployment's report server (machine-wide setting
// [Software\Fennrow\Deployment] ReportServer, "localhost" when unset) on port 8080.
QString DefaultRisReportUrl();
}  // namespace Maint

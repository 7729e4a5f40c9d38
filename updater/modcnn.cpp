/*
 * Opens the updater's database connection and keeps the result in two globals that must agree. A
 * stored logon text takes precedence over the machine's data source; without one the machine's
 * rule decides. Each open replaces the earlier connection.
 */
#include "updater/modcnn.h"

#include "platform/data/connection.h"
#include "platform/data/machinesource.h"
#include "platform/seams/seams.h"

namespace Mod_cnn {

std::shared_ptr<platform::data::Connection> gConnection;
bool gConnected = false;

namespace {
QString& logonText()
{
    static QString text;
    return text;
}

void showFailure()
{
    platform::seams::messageBox(nullptr, platform::seams::Icon::Critical, QStringLiteral("提示"),
                                QStringLiteral("数据源连接失败，请检测网络或\r\n与系统管理员联系。"));
}
}  // namespace

void SetLogonConnectionText(const QString& text) { logonText() = text; }
QString LogonConnectionText() { return logonText(); }

std::shared_ptr<platform::data::Connection> OpenConnection()
{
    gConnected = true;
    // The old connection is let go first, so a failed logon returns null and not the connection
    // from before.
    gConnection.reset();
    if (!logonText().isEmpty()) {
        auto conn = std::make_shared<platform::data::Connection>();
        try {
            conn->openConnectionString(logonText());
            gConnection = conn;
        } catch (const std::exception&) {
            showFailure();
            gConnected = false;
        }
        return gConnection;
    }
    platform::data::MachineSource source = platform::data::openMachineDataSource();
    // Only a failed open is reported; the other states pass silently.
    if (source.state == platform::data::MachineSourceState::Failed)
        showFailure();
    gConnection = source.connection;
    gConnected = gConnection != nullptr;
    return gConnection;
}

}  // namespace Mod_cnn

/*
 * Starts the outside result viewers and looks up the numbers they are opened with. A viewer call
 * first settles the program path, then launches it with its arguments; a launch that fails ends in
 * a message box, and the caller is not told. The two look-ups ask for a connection on each call
 * and share no state, so the functions can be called in any order.
 */
#include "workstation/consultation/prescription/historyviewers.h"

#include "platform/automation/error.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"
#include "platform/settings/appsettings.h"
#include "workstation/consultation/prescription/prescriptionsql.h"
#include "workstation/core/gateway.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"

namespace Common {

namespace rt = platform::runtime;

namespace {

QString viewerProgram(const QString& key, const QString& relativePath)
{
    const QString fallback = Fennrow::programFolder() + u'/' + relativePath;
    // An entry that is missing or holds only blanks counts as not set. A configured path is used
    // as it stands, without the program folder in front.
    const QString configured = rt::Trim(platform::settings::getSetting(QString::fromUtf16(glbPublic::SettingsApp),
                                                                       QStringLiteral("Setting"), key, QString()));
    return configured.isEmpty() ? fallback : configured;
}

void startViewer(const QString& program, const QStringList& args)
{
    if (!platform::seams::startProgram(program, args))
        platform::seams::msgBox(nullptr, QStringLiteral("无法启动程序：") + program, platform::seams::vbOKOnly);
}

}  // namespace

void ShowLabReport(const QString& number)
{
    startViewer(viewerProgram(QStringLiteral("LabViewer"), QStringLiteral("sf_soft_90/lab5.exe")),
                {QStringLiteral("5|1|") + number + QStringLiteral("|||||||||||")});
}

void ShowPacsReport(const QString& examNo, const QString& arg)
{
    // With examNo "E7" and arg "1 2" the viewer gets four arguments: "MZH", "E7", "1", "2". An
    // empty arg adds none, because empty parts are dropped.
    const QString line = QStringLiteral("MZH ") + examNo + u' ' + arg;
    startViewer(viewerProgram(QStringLiteral("PacsViewer"), QStringLiteral("pacs_bc/HISShowReport.exe")),
                line.split(u' ', Qt::SkipEmptyParts));
}

QString GetPrescRcptNo(const QString& prescNo)
{
    try {
        auto conn = fennrow_core::RequireConnection();
        auto rs = PrescriptionSql::prescriptionReceipt(*conn, prescNo);
        if (!rs->isOpen() || rs->eof())
            return {};
        rs->moveFirst();
        // Raised so that a Null number is reported by the handler below, while a prescription
        // without a row returns empty text silently.
        if (rs->isNull(u"Rcpt_No"))
            throw rt::ConversionError(rt::ConversionError::InvalidUseOfNull);
        const QString number = rs->text(u"Rcpt_No");
        rs->close();
        return number;
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
    return {};
}

QString GetPrescExamNo(const QString& prescNo, const QString& performedBy)
{
    QString number;
    try {
        // The appointment's number: the master has an exam_no column of its own.
        auto conn = fennrow_core::RequireConnection();
        auto rs = PrescriptionSql::examNumbers(
            *conn, rt::Trim(prescNo),
            performedBy.isEmpty() ? std::nullopt : std::optional(rt::Trim(performedBy)));
        if (rs->isOpen() && !rs->eof()) {
            rs->moveFirst();
            number = rs->text(u"Exam_no");
        }
    } catch (...) {
        // Not shown: the caller starts the viewer with what was read.
    }
    return number;
}

}  // namespace Common

// The patient's earlier requests of each request tab, and voiding one of them.
#include "workstation/consultation/treatment/requests.h"
#include "workstation/consultation/treatment/treatmentsql.h"

#include "platform/data/connection.h"
#include "platform/desktop/grid.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"
#include "platform/seams/seams.h"
#include "workstation/core/gateway.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"
#include "workstation/core/helpers.h"

#include <QLabel>

namespace Consultation {

namespace rt = platform::runtime;
namespace seams = platform::seams;
using platform::data::RecordsetPtr;
using platform::desktop::Grid;

namespace {

// Fills the request history grids and voids the request selected in one of them. Both void buttons
// go through voidSelected, which reads the request's state, lets VoidUncharged make the
// conditional update and reloads the grid only when a void succeeded. The prefix, JY or HY,
// decides which requests are queried and must match the grid passed with it. Column 0 holds the
// request number, which is all that voiding takes from a row.
QString statusText(const QString& flag)
{
    const QString f = rt::Trim(flag).toUpper();
    if (f == u"T")
        return QStringLiteral("已收费");
    if (f == u"C")
        return QStringLiteral("已作废");
    if (f == u"I")
        return QStringLiteral("待审核");
    // Any other flag, a blank one included, reads as uncharged. Because of the trim and
    // upper-casing above, " t " still counts as T.
    return QStringLiteral("未收费");
}

QString trimmed(const platform::data::Recordset& rs, const char16_t* field)
{
    return Common::TrimValue(rs.value(QString::fromUtf16(field)));
}

}  // namespace

void OrdersTabImpl::LoadHistoryRequests(const QString& prefix)
{
    // A prefix other than JY or HY loads nothing and leaves both grids alone.
    if (prefix == u"JY")
        requests_->LoadHistoryRequests(prefix, cf_.vsLSJC);
    else if (prefix == u"HY")
        requests_->LoadHistoryRequests(prefix, cf_.vsLSJY);
}

void OrdersTabImpl::RequestsPart::LoadHistoryRequests(const QString& prefix, Grid* grid)
{
    const QString patientId = rt::Trim(cf_.lblPatientId->text());
    // Without a patient the method returns before touching the grid, so the rows already there
    // stay.
    if (patientId.isEmpty())
        return;
    // Declared outside the try so that the handler can still close a recordset left open by a
    // failure halfway through the rows.
    RecordsetPtr rs;
    try {
        rs = TreatmentSql::historyRequests(prefix, patientId);
        if (!rs->isOpen() || rs->eof()) {
            // One row means the heading alone, so the rows of an earlier load are cleared.
            grid->setRows(1);
            if (rs->isOpen())
                rs->close();
            return;
        }
        // The loop never grows the grid, so it must be sized for every record first: three
        // requests give four rows, and r runs from 1 to 3.
        grid->setRows(int(rs->recordCount()) + 1);
        int r = 0;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            ++r;
            const QVariant date = rs->value(u"visit_date");
            grid->setTextMatrix(r, 0, rs->text(u"Presc_no"));
            grid->setTextMatrix(r, 1, date.isNull() ? QString() : rt::Format(date, QStringLiteral("YYYY-MM-DD HH:MM:SS")));
            grid->setTextMatrix(r, 2, statusText(Common::TrimValue(rs->value(u"prescFlag"))));
            grid->setTextMatrix(r, 3, rs->text(u"total_charges"));
            grid->setTextMatrix(r, 4, trimmed(*rs, u"cdrug_memo"));
            grid->setTextMatrix(r, 5, trimmed(*rs, u"Diag"));
            grid->setTextMatrix(r, 6, trimmed(*rs, u"Exam_class"));
            grid->setTextMatrix(r, 7, trimmed(*rs, u"Exam_BB"));
            grid->setTextMatrix(r, 8, trimmed(*rs, u"Exam_JJFlag"));
            grid->setTextMatrix(r, 9, trimmed(*rs, u"Exam_Demo"));
        }
        rs->close();
    } catch (...) {
        if (rs && rs->isOpen())
            rs->close();
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void OrdersTabImpl::RequestsPart::cmdCancleJC_Click() { voidSelected(cf_.vsLSJC, QStringLiteral("JY")); }

void OrdersTabImpl::RequestsPart::cmdCancleJY_Click() { voidSelected(cf_.vsLSJY, QStringLiteral("HY")); }

std::optional<QString> OrdersTabImpl::RequestsPart::voidRefusal(const QString& prescNo)
{
    const RecordsetPtr rs = TreatmentSql::requestState(prescNo);
    if (!rs->isOpen() || rs->eof())
        return QStringLiteral("此单不存在！");
    const QString flag = rt::Trim(Common::TrimValue(rs->value(u"prescFlag"))).toUpper();
    rs->close();
    if (flag == u"T")
        return QStringLiteral("此单已经收费，不能作废！");
    if (flag == u"C")
        return QStringLiteral("此单已经作废，不用重复作废！");
    return std::nullopt;
}

bool OrdersTabImpl::RequestsPart::VoidUncharged(const QString& prescNo)
{
    qint64 changed = 0;
    {
        // The inner block lets go of this connection handle before a message box waits for the
        // user.
        auto conn = fennrow_core::RequireConnection();
        TreatmentSql::cancelUncharged(*conn, prescNo, &changed);
    }
    if (changed > 0) {
        seams::msgBox(&cf_, QStringLiteral("作废成功！"), seams::vbOKOnly);
        return true;
    }
    // Charged, voided or deleted since it was read: say which.
    if (const auto refusal = voidRefusal(prescNo))
        seams::msgBox(&cf_, *refusal, seams::vbOKOnly);
    return false;
}

void OrdersTabImpl::RequestsPart::voidSelected(Grid* grid, const QString& prefix)
{
    const int r = grid->row();
    // Refuses the heading, a row outside the grid and a row without a request number.
    if (r <= 0 || r >= grid->rows() || grid->textMatrix(r, 0).isEmpty())
        return;
    const QString prescNo = grid->textMatrix(r, 0);
    try {
        // This first look only spares a useless update and names the reason. The flag can still
        // change before the update, which is why VoidUncharged relies on its own row count.
        if (const auto refusal = voidRefusal(prescNo)) {
            seams::msgBox(&cf_, *refusal, seams::vbOKOnly);
            return;
        }
        if (VoidUncharged(prescNo))
            LoadHistoryRequests(prefix, grid);
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

}  // namespace Consultation

/*
 * Links window names to factories, so that other code can open the queue's windows through Forms
 * by a string without including their classes. Each factory makes a fresh window without a parent
 * when it is called, and nothing is built at registration. The strings must stay equal to those
 * passed to Forms::open.
 */
#include "workstation/queue/queueforms.h"

#include "workstation/shell/forms.h"
#include "workstation/queue/frmcflist.h"
#include "workstation/queue/frmcfshow.h"
#include "workstation/queue/frmhisclinic.h"
#include "workstation/queue/frmhispham.h"
#include "workstation/queue/frmhistory.h"
#include "workstation/queue/frmvisited.h"
#include "workstation/queue/frmvisiting.h"
#include "workstation/queue/frmwork.h"
#include "workstation/queue/queueprocedures.h"

namespace Queue {

void RegisterForms()
{
    // A repeated call does no harm here, since this registration guards itself with a once flag.
    RegisterQueueProcedures();
    Forms::registerForm(QStringLiteral("frmWork"), [] { return new frmWork; });
    Forms::registerForm(QStringLiteral("frmHistory"), [] { return new frmHistory; });
    Forms::registerForm(QStringLiteral("frmVisiting"), [] { return new frmVisiting; });
    Forms::registerForm(QStringLiteral("frmVisited"), [] { return new frmVisited; });
    Forms::registerForm(QStringLiteral("frmCFList"), [] { return new frmCFList; });
    Forms::registerForm(QStringLiteral("frmCFShow"), [] { return new frmCFShow; });
    Forms::registerForm(QStringLiteral("frmHisPham"), [] { return new frmHisPham; });
    Forms::registerForm(QStringLiteral("frmHisClinic"), [] { return new frmHisClinic; });
    Forms::registerForm(QStringLiteral("frmLocateVisit"), [] { return new frmLocateVisit; });
}

}  // namespace Queue

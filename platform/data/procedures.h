// The stored procedures of the embedded road: C++ functions registered by name.
//
// A call `db.dbo.name args`, `exec db..name args` or `name(args)` runs the procedure
// registered as "db.name" (names without regard to case); an unqualified call takes the one
// of the connection's current database, else the only one of that name. A procedure gets the
// connection and the parsed arguments and returns its first row set (a closed recordset when
// it has none). When the connection has no open transaction the call runs in one of its own,
// so a procedure's reads and writes are atomic: a procedure registered as one that writes
// gets a write transaction (it takes the folder's write turn, see connection.h); one that
// only reads gets a read transaction, which takes no write turn and leaves no journal, and
// any statement of it that would write is refused. Inside the caller's transaction either
// kind simply runs in it.
//
// Built in (sequence numbers; each number is handed out once, also to concurrent
// connections of several processes):
//   phamstorenew.Get_Sequence 'name'   one row SequenceNo (text): the next number of the
//                                      name's counter in phamstorenew.sequence_numbers
//   outpadm.Get_Sequence 'name'        the same over outpadm.sequence_numbers
//   outpdoctor.get_sequence [n]        one row Current_No (integer) over
//                                      outpdoctor.sequence_numbers, counter n ('' when none)
//   hiscomm.Up_AppMaster 'kind','dept','number'
//                                      leaves in hiscomm.App_Master (name, dept) the number
//                                      after `number` (its trailing digits plus one, same
//                                      width), never going back; no row set
//   hiscomm.Up_Sequence 'name','sub','current'
//                                      advances hiscomm.Sequence_dict (Sequence_Name,
//                                      sequence_sub) to the number issued from `current`:
//                                      current + 1, or sub followed by 000001 when current is
//                                      zero (the first number); never going back; no row set
//
// Statement forms: a statement's text may have a form of its own on the embedded road, a C++
// function that gives what the text gives faster (read by parts side by side, say). A form is
// registered for the texts that begin with a head; Connection::execute hands such a text to
// it outside any transaction of the connection's, and runs the text as it stands when the form
// declines (returns null).
#pragma once
#include "platform/data/connection.h"

#include <functional>

namespace platform::data {

using ProcedureArguments = QList<dialect::ProcedureArgument>;
using Procedure = std::function<RecordsetPtr(Connection&, const ProcedureArguments&)>;

// What a procedure does to the data.
enum class ProcedureAccess { Writes, Reads };

struct RegisteredProcedure {
    Procedure run;  // empty when there is none
    ProcedureAccess access = ProcedureAccess::Writes;
};

// Registers (or replaces) a procedure: "database.name" or "name".
void registerProcedure(const QString& name, Procedure procedure, ProcedureAccess access = ProcedureAccess::Writes);
// The procedure of a call with its access; an empty run when there is none.
RegisteredProcedure lookupProcedure(const QString& database, const QString& name, const QString& currentDatabase = {});
// The procedure of a call; an empty function when there is none.
Procedure findProcedure(const QString& database, const QString& name, const QString& currentDatabase = {});

using StatementForm = std::function<RecordsetPtr(Connection&, QStringView text)>;

// Registers (or replaces) the form of the texts that begin with `head` (compared exactly).
void registerStatementForm(const QString& head, StatementForm form);
// The form of a text; an empty function when none.
StatementForm findStatementForm(QStringView text);

// The argument at a position as text ('' when missing or Null).
QString argumentText(const ProcedureArguments& args, int index);

}  // namespace platform::data

#pragma once
// The hostile input of the writers' probe tables, and the probe of a service class: every
// writer method, every text argument with every hostile text and every number argument with
// every bad number, the other arguments sound. See tablehash.h for "no other row changed".
#include "platform/automation/library.h"
#include "platform/automation/object.h"

#include <QString>
#include <QStringList>
#include <set>
#include <string>
#include <vector>

namespace platform::testing {

// Apostrophes, a condition and a statement of SQL, a NUL, a lone surrogate, 10,000
// characters, emoji, CR/LF, LIKE wildcards.
QStringList hostileTexts();
// "", " ", "abc", "1,5", "1e309", "NaN", "-0", "-5", "1e23" and 10^23 written out.
QStringList badNumbers();
// Whether an error text is one a statement bent by its input would give (a syntax error, an
// unknown column or table ...): never to be shown.
bool isBentStatementError(const QString& text);

// Probes the writer methods (Add..., Update..., Delete..., StopPrice, ChangePassword) of one
// class of a service on the default data folder. Each call runs inside a transaction scope
// that is left without completing (rolled back), and is checked: an error is an automation
// error that names no bent statement, and a refused call changed no row; a call that changed
// rows wrote the text it was given, as given (a method that stores a text otherwise names it
// in `transformed`, as "Method.param"). Numbers go to numeric and variant parameters as text.
void probeServiceClass(const platform::automation::ClassInfo& info, const std::set<QString>& transformed = {});
// The ProgIDs of the classes of a library that have writer methods, and a class by ProgID.
std::vector<std::string> writerClasses(const platform::automation::LibraryInfo& library);
const platform::automation::ClassInfo& classOf(const platform::automation::LibraryInfo& library,
                                               const std::string& progId);

}  // namespace platform::testing

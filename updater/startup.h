#pragma once
#include <QString>

class QWidget;

namespace download {

// The start-up: chooses the window by the command line and the connection and shows it. A
// failed connection shows the ODBC logon dialog; a blank command line the publishing list;
// any other the install window (which installs only for "ravod", in any letter case). Returns
// the window shown; the program runs as long as one of its windows is open.
QWidget* Main(const QString& commandLine);

}  // namespace download

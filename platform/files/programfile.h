// The program files of this system: their names and their version stamps.
//
// An executable carries no version resource on this platform, so the build stamps each program
// (fennrow_stamp_version in CMake): a section ".fnversion" holding a marker and the four 16-bit
// numbers major, minor, build and revision. The stamp is read by parsing the file's section
// table, never by running the file, so a publisher can read a program it has not started and a
// workstation reads its own file the same way. A file without the section (or not an
// executable of this platform's format) has no stamp.
#pragma once
#include <QString>
#include <array>
#include <optional>

namespace platform::files {

using VersionNumbers = std::array<quint16, 4>;  // major, minor, build, revision

// The file name of a program of this system ("download" -> "download.exe" on Windows).
QString programFileName(const QString& baseName);

// The stamp of the program file at path; none when the file has no stamp or cannot be read.
std::optional<VersionNumbers> readVersionStamp(const QString& path);

// The version text both sides of an update compare: each number with at least four digits
// ("0000"), joined by "."; 6.0.0.460 gives "0006.0000.0000.0460", a number of 10000 or more
// keeps all its digits; no stamp gives "-1".
QString versionText(const std::optional<VersionNumbers>& version);

// versionText of the running program's own file.
QString runningProgramVersionText();

}  // namespace platform::files

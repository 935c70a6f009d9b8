#pragma once
// A report a user can send when the program fails with a fault signal. At start-up the
// program prepares the report's path and texts and installs handlers; the handler writes,
// with write() alone, the versions, the signal, the failing thread's stack as raw addresses
// with their modules, the list of threads and the map of executable modules. The next start
// turns the addresses into function names and source lines (addr2line, when installed)
// beside the raw report, and the window tells the user where it is. Nothing is sent.

#include <optional>
#include <string>

namespace vantor::shell {

// <files folder>/<copy name>-crash.txt: where the handler writes.
std::string crashReportPath(const std::string& filesFolder, const std::string& copyName);

// Installs the handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT. A report goes to
// `path` (readable by its owner only) and starts with `header`; then the program ends by
// the same signal, as it would have without the handler.
void installCrashHandler(const std::string& path, const std::string& header);

// Adds the engine's version to the reports of later crashes, once the engine is loaded.
void setCrashReportEngine(const std::string& line);

// The report a crash left at `path`, made readable: its addresses resolved where addr2line
// can, saved as "<path without .txt>-<date and time of the crash>.txt" (owner only); the
// raw report is removed, so each crash is told once. Nothing when there is no report.
std::optional<std::string> collectCrashReport(const std::string& path);

// At start-up: collects the report of the last run's crash (see collectCrashReport), then
// installs the handlers for this run's, with the program's and the toolkit's versions in
// its header. Returns the collected report's path.
std::optional<std::string> startCrashReporting(const std::string& filesFolder,
                                               const std::string& executablePath,
                                               const std::string& toolkitVersion);

// The one line the window shows after a crash.
std::string crashNoticeText(const std::string& reportPath);

}  // namespace vantor::shell

#pragma once
// Keeps a second copy of the program from running: a lock on a file named after the
// program in the user's runtime folder. The system releases it when the process ends.

#include <string>

namespace vantor::shell {

// The lock file: $XDG_RUNTIME_DIR/<name>, else <temporary folder>/<name>-<uid>.
std::string instanceLockPath(const std::string& name);

// Takes the lock for the rest of the process. False when another process holds it or the
// lock file can't be opened: the caller then ends at once.
bool acquireSingleInstance(const std::string& name);

}  // namespace vantor::shell

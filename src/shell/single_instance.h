#pragma once
// Keeps a second copy of the program from running: a lock on a file named after the
// program in a folder only the user can write to. The system releases it when the process
// ends.

#include <string>

namespace vantor::shell {

// The lock file, in the first of these folders that is the user's own and private to them
// (owned by the user, mode 0700, not a symbolic link): $XDG_RUNTIME_DIR; the folder
// <temporary folder>/<name>-<uid>, made when missing; the folder <name>-<uid> in the user's
// configuration folder, made when missing. Another user can create the second one first, but
// never the third. Empty when no folder qualifies.
std::string instanceLockPath(const std::string& name);

// Takes the lock for the rest of the process. False when another process holds it or the
// lock file can't be opened: the caller then ends at once.
bool acquireSingleInstance(const std::string& name);

}  // namespace vantor::shell

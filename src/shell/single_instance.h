#pragma once
// Keeps a second copy of the program from running: a lock on a file named after the
// program in a folder only the user can write to. The system releases it when the process
// ends.

#include <string>

namespace vantor::shell {

// The lock file, in this user's private folder (platform::privateFolderFor(name)); empty when
// there is none.
std::string instanceLockPath(const std::string& name);

// Takes the lock for the rest of the process. False when another process holds it or the
// lock file can't be opened: the caller then ends at once.
bool acquireSingleInstance(const std::string& name);

}  // namespace vantor::shell

#pragma once
// A folder for short-lived files that only the user who runs the program can reach, so no
// other user of the machine can read them, put a file or a link in their place, or guess
// their path ahead.

#include <string>

namespace vantor::platform {

// The first of these folders that is the user's own and private to them (owned by the user,
// mode 0700, not a symbolic link): $XDG_RUNTIME_DIR; the folder <temporary folder>/<name>-<uid>,
// made when missing; the folder <name>-<uid> in the user's configuration folder, made when
// missing. Another user can create the second one first (the temporary folder is everyone's),
// but never the third. Empty when no folder qualifies.
std::string privateFolderFor(const std::string& name);

// privateFolderFor("vantor"). Throws std::system_error when no folder qualifies.
std::string privateTempFolder();

}  // namespace vantor::platform

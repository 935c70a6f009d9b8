#pragma once
// A folder for short-lived files that only the user who runs the program can reach, so no
// other user of the machine can read them, put a file or a link in their place, or guess
// their path ahead.

#include <string>

namespace vantor::platform {

// $XDG_RUNTIME_DIR when it is an absolute path to a folder of this user's that no one else
// may write to; else "vantor-<user id>" in the temporary folder, created with mode 0700 when
// missing. Throws std::system_error when that folder can't be made, or is not a folder of
// this user's that only this user can enter.
std::string privateTempFolder();

}  // namespace vantor::platform

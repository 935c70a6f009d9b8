#pragma once
// The folders the program keeps its files in, found the way Linux desktops expect.
// Folders come without a trailing '/'.

#include <string>

namespace vantor::platform {

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config.
std::string appDataFolder();
// $TMPDIR when it is an absolute path, else /tmp.
std::string tempFolder();
// $XDG_DESKTOP_DIR, else XDG_DESKTOP_DIR of user-dirs.dirs in the config folder, else
// $HOME/Desktop.
std::string desktopFolder();
// The user's home folder: $HOME when it is an absolute path, else the password database's.
std::string homeFolder();
// The running executable's full path (/proc/self/exe); throws std::system_error when it
// can't be read.
std::string executablePath();
// The folder that holds the running executable.
std::string programFolder();

// Creates `folder` and any missing parents (mode 0700 for new ones); throws
// std::system_error when that fails.
void ensureFolder(const std::string& folder);
// ensureFolder, then a folder of this user's that others may enter or read (one an older
// copy made under the umask) is narrowed to its owner.
void ensurePrivateFolder(const std::string& folder);

}  // namespace vantor::platform

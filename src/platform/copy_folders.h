#pragma once
// Where a copy of the program keeps its own files. A copy in a folder its user owns (a
// download, a USB stick) keeps them beside itself. A copy installed by a package (in the
// system's program folders, or in any folder its user does not own) can't write there and
// shares the folder with every user: it keeps them in the user's data folder, per copy.

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace vantor::platform {

struct CopyPlace {
  std::string programFolder;  // the folder that holds the executable
  uid_t folderOwner = 0;
  uid_t user = 0;                      // who runs it
  std::string copyName;                // the executable's file name
  std::string dataHome;                // $XDG_DATA_HOME, or ~/.local/share
  std::string cacheHome;               // $XDG_CACHE_HOME, or ~/.cache
  mode_t folderMode = S_IFDIR | 0755;  // of programFolder
};

struct CopyFolders {
  bool installed = false;
  std::string files;  // settings copy-out, vault archive, hiddenpassword.pwd, hidden-page markers
  // Where the web caches go (HTTP and code cache): empty for a copy beside its files, whose
  // caches stay inside its web profile folder; the user's cache folder for an installed one,
  // so backups and roaming profiles can leave them out.
  std::string cache;
};

// Whether `folder` lies in the system's own program folders (/usr, /bin, /sbin, /opt), where
// packages install: a copy there is an installed one even for root, who owns them.
bool isSystemFolder(const std::string& folder);

// installed = in a system folder, or in a folder that fails the test code files pass
// (trusted_code_file.h: owned by root or `user`, writable by no group and no others), or
// that `user` does not own; then files in dataHome/vantor/<copy name> and caches in
// cacheHome/vantor/<copy name>. A copy in a folder others can write to (a sticky /tmp, a
// group's shared folder) trusts nothing found there: someone else could have put a panic
// password file or a settings archive in it.
CopyFolders copyFolders(const CopyPlace& place);

// The running copy's place: its folder and owner, its user, $XDG_DATA_HOME and
// $XDG_CACHE_HOME when absolute, else ~/.local/share and ~/.cache.
CopyPlace thisCopyPlace();

}  // namespace vantor::platform

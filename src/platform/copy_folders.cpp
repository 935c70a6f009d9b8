/*
 * Decides where a copy of the program keeps its files. thisCopyPlace gathers the executable's
 * folder, that folder's owner and mode, the real user and the XDG data and cache homes.
 * copyFolders turns those facts into either the program folder itself or per-copy folders under
 * the user's homes.
 */
#include "platform/copy_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/trusted_code_file.h"
#include "platform/user_folders.h"

namespace vantor::platform {

namespace {

// A path matches root itself or lies below it at a '/' boundary: "/usr/lib" is within "/usr",
// "/usrx" is not.
bool within(const std::string& folder, const std::string& root) {
  return folder == root ||
         (folder.size() > root.size() && folder.compare(0, root.size(), root) == 0 &&
          folder[root.size()] == '/');
}

std::string xdgFolder(const char* name, const char* underHome) {
  const char* value = std::getenv(name);
  // An unset or relative variable falls back to the home subfolder; trimming trailing slashes
  // keeps the appended "/vantor/..." to a single slash.
  std::string folder = value && value[0] == '/' ? value : homeFolder() + underHome;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

bool isSystemFolder(const std::string& folder) {
  for (const char* root : {"/usr", "/bin", "/sbin", "/opt"})
    if (within(folder, root)) return true;
  return false;
}

CopyFolders copyFolders(const CopyPlace& place) {
  if (!isSystemFolder(place.programFolder) && place.folderOwner == place.user &&
      folderDistrustReason(place.folderOwner, place.folderMode, place.user).empty())
    return {false, place.programFolder, {}};
  return {true, place.dataHome + "/vantor/" + place.copyName,
          place.cacheHome + "/vantor/" + place.copyName};
}

CopyPlace thisCopyPlace() {
  CopyPlace place;
  place.programFolder = programFolder();
  const std::string executable = executablePath();
  place.copyName = executable.substr(executable.rfind('/') + 1);
  struct stat st {};
  // A folder that can't be examined is taken as someone else's: the copy then writes only
  // into the user's own folders.
  place.folderOwner =
      ::stat(place.programFolder.c_str(), &st) == 0 ? st.st_uid : static_cast<uid_t>(-1);
  place.folderMode = st.st_mode;
  place.user = ::getuid();
  place.dataHome = xdgFolder("XDG_DATA_HOME", "/.local/share");
  place.cacheHome = xdgFolder("XDG_CACHE_HOME", "/.cache");
  return place;
}

}  // namespace vantor::platform

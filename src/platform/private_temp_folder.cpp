#include "platform/private_temp_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "platform/user_folders.h"

namespace vantor::platform {
namespace {

// Owned by this user, mode 0700 and a real folder: nobody else can put a file in it.
bool isPrivateFolder(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & 07777) == 0700;
}

// A folder of our own at `path`: made private when this call creates it; one that was
// already there must already be private.
bool makePrivateFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) == 0) ::chmod(path.c_str(), 0700);  // whatever the umask
  return isPrivateFolder(path);
}

}  // namespace

std::string privateFolderFor(const std::string& name) {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
      runtime && *runtime == '/' && isPrivateFolder(runtime)) {
    std::string folder = runtime;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
  }
  const std::string own = name + "-" + std::to_string(::geteuid());
  const std::string shared = tempFolder() + "/" + own;
  if (makePrivateFolder(shared)) return shared;
  try {
    const std::string config = appDataFolder();
    ensureFolder(config);
    if (makePrivateFolder(config + "/" + own)) return config + "/" + own;
  } catch (const std::exception&) {
    // No configuration folder either: no private folder.
  }
  return {};
}

std::string privateTempFolder() {
  std::string folder = privateFolderFor("vantor");
  if (folder.empty())
    throw std::system_error(EACCES, std::generic_category(),
                            "No private folder of this user's: " + tempFolder() + "/vantor-" +
                                std::to_string(::geteuid()) +
                                " belongs to someone else or others can reach it");
  return folder;
}

}  // namespace vantor::platform

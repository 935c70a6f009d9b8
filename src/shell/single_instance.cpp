#include "shell/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/user_folders.h"

namespace vantor::shell {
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

std::string instanceLockPath(const std::string& name) {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
    if (isPrivateFolder(runtime)) return std::string(runtime) + "/" + name;
  const std::string own = name + "-" + std::to_string(::geteuid());
  const std::string shared = platform::tempFolder() + "/" + own;
  if (makePrivateFolder(shared)) return shared + "/" + name;
  try {
    const std::string config = platform::appDataFolder();
    platform::ensureFolder(config);
    if (makePrivateFolder(config + "/" + own)) return config + "/" + own + "/" + name;
  } catch (const std::exception&) {
    // No configuration folder either: no place for the lock.
  }
  return {};
}

bool acquireSingleInstance(const std::string& name) {
  const std::string path = instanceLockPath(name);
  if (path.empty()) return false;
  // The descriptor stays open, and the lock held, until the process ends.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  return true;
}

}  // namespace vantor::shell

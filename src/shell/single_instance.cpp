/*
 * Keeps one copy running by taking an exclusive flock on a file in the user's private folder and
 * leaving its descriptor open, so the lock lasts until the process ends.
 */
#include "shell/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/private_temp_folder.h"

namespace vantor::shell {

std::string instanceLockPath(const std::string& name) {
  const std::string folder = platform::privateFolderFor(name);
  return folder.empty() ? std::string() : folder + "/" + name;
}

bool acquireSingleInstance(const std::string& name) {
  const std::string path = instanceLockPath(name);
  if (path.empty()) return false;
  // The descriptor stays open, and the lock held, until the process ends.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  // LOCK_NB makes this fail at once while another process holds the lock, instead of waiting for
  // it.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  return true;
}

}  // namespace vantor::shell

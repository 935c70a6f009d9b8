#include "shell/single_instance.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vantor::shell {

std::string instanceLockPath(const std::string& name) {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
    return std::string(runtime) + "/" + name;
  const char* tmp = std::getenv("TMPDIR");
  // Outside a runtime folder the temporary folder is shared by all users: one lock each.
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name + "-" + std::to_string(::getuid());
}

bool acquireSingleInstance(const std::string& name) {
  // The descriptor stays open, and the lock held, until the process ends.
  int fd = ::open(instanceLockPath(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  return true;
}

}  // namespace vantor::shell

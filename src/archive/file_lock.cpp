#include "archive/file_lock.h"

#include <sys/file.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vantor::archive {
namespace {

bool heldByAnother(int error) { return error == EAGAIN || error == EACCES || error == EWOULDBLOCK; }

// Said once per run: every update of the archive would say it again.
void noteWeakerLock(const std::string& fileName, const char* what) {
  static bool said = false;
  if (said) return;
  said = true;
  std::fprintf(stderr, "vantor: \"%s\": %s\n", fileName.c_str(), what);
}

}  // namespace

std::function<int(int, struct flock*)>& recordLockCall() {
  static std::function<int(int, struct flock*)> call = [](int fd, struct flock* lock) {
    return ::fcntl(fd, F_OFD_SETLK, lock);
  };
  return call;
}

WriteLock lockForWriting(int fd, const std::string& fileName) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;  // l_start 0, l_len 0: the whole file, however long it grows
  if (recordLockCall()(fd, &lock) == 0) return WriteLock::Record;
  if (heldByAnother(errno)) return WriteLock::HeldByAnother;
  const int recordError = errno;

  // No record locks here (EINVAL, ENOLCK, EOPNOTSUPP, ...): a lock on the whole file.
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    noteWeakerLock(fileName, ("the file system refuses record locks (" +
                              std::string(std::strerror(recordError)) +
                              "); the archive is locked as a whole file instead")
                                 .c_str());
    return WriteLock::WholeFile;
  }
  if (errno == EWOULDBLOCK) return WriteLock::HeldByAnother;
  noteWeakerLock(fileName,
                 "the file system can't lock files; another program may write the archive "
                 "at the same time");
  return WriteLock::None;
}

}  // namespace vantor::archive

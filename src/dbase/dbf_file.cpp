/*
 * Wraps one POSIX file descriptor for the table component. open reports errno instead of throwing,
 * so the caller chooses the error number. The reading, writing, truncating and syncing calls throw
 * through throwIoError with the IoKind and operation name the caller passes. Locks use
 * F_OFD_SETLK, which never waits. isStillAt compares device and inode to notice that the path now
 * names another file.
 */
#include "dbase/dbf_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <filesystem>
#include <utility>

namespace vantor::notes {

DbfFile::DbfFile(DbfFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

DbfFile& DbfFile::operator=(DbfFile&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

int DbfFile::open(const std::string& path, bool create, bool readOnly) {
  // Reopening closes the old descriptor first, so a failed open leaves the object closed with no
  // descriptor.
  close();
  int flags = (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC | (create ? O_CREAT | O_TRUNC : 0);
  // A table holds the user's own notes: a new file is theirs only, whatever the umask.
  int fd = ::open(path.c_str(), flags, 0600);
  if (fd < 0) return errno;
  struct stat st {};
  // Something that opens but is no regular file, such as a folder or device, is refused with
  // EISDIR, which dbfErrorNumber turns into 5. A failed fstat lets the open stand.
  if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
    ::close(fd);
    return EISDIR;
  }
  fd_ = fd;
  path_ = path;
  return 0;
}

void DbfFile::close() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::uint64_t DbfFile::size() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) throwIoError(errno, IoKind::Read, path_, "READ");
  return static_cast<std::uint64_t>(st.st_size);
}

std::size_t DbfFile::readSome(std::uint64_t offset, void* buffer, std::size_t n) const {
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < n) {
    ssize_t got = ::pread(fd_, out + done, n - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      throwIoError(errno, IoKind::Read, path_, "READ");
    }
    // A zero read means end of file: the loop stops and the short count goes back to the caller,
    // which readExact turns into 213.
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

void DbfFile::readExact(std::uint64_t offset, void* buffer, std::size_t n, const char* op) const {
  if (readSome(offset, buffer, n) != n)
    throw DbfError(dbferr::kUnexpectedEof, path_ + " [" + op + "]");
}

void DbfFile::writeAll(std::uint64_t offset, const void* data, std::size_t n, IoKind kind,
                       const char* op) {
  const auto* in = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < n) {
    ssize_t put = ::pwrite(fd_, in + done, n - done, static_cast<off_t>(offset + done));
    if (put < 0) {
      if (errno == EINTR) continue;
      throwIoError(errno, kind, path_, op);
    }
    // A write that stores nothing would loop forever, so it is reported as ENOSPC: 1004 for a memo
    // write, 101 for a table write.
    if (put == 0) throwIoError(ENOSPC, kind, path_, op);
    done += static_cast<std::size_t>(put);
  }
}

void DbfFile::truncate(std::uint64_t size, IoKind kind, const char* op) {
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) throwIoError(errno, kind, path_, op);
}

void DbfFile::sync(IoKind kind, const char* op) {
  if (::fsync(fd_) != 0) throwIoError(errno, kind, path_, op);
}

void DbfFile::copyModeFrom(const DbfFile& other) noexcept {
  struct stat st {};
  // Only the permission bits are copied, and a failure is ignored, leaving the file's own mode.
  if (::fstat(other.fd_, &st) == 0) (void)::fchmod(fd_, st.st_mode & 07777);
}

bool DbfFile::tryShareLock(bool exclusive) {
  // flock() would change a lock's kind by dropping it first; record locks change in place.
  struct flock fl {};
  fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(kShareLockOffset);
  fl.l_len = 1;
  // F_OFD_SETLK fails at once when another open holds a conflicting lock; only an interrupted call
  // is tried again.
  while (::fcntl(fd_, F_OFD_SETLK, &fl) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool DbfFile::tryLockRange(std::uint64_t offset, std::uint64_t length) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  while (::fcntl(fd_, F_OFD_SETLK, &fl) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

void DbfFile::unlockRange(std::uint64_t offset, std::uint64_t length) noexcept {
  struct flock fl {};
  fl.l_type = F_UNLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  (void)::fcntl(fd_, F_OFD_SETLK, &fl);
}

bool DbfFile::isStillAt(const std::string& path) const {
  struct stat mine {
  }, named{};
  if (::fstat(fd_, &mine) != 0 || ::stat(path.c_str(), &named) != 0) return false;
  // Device and inode together identify the file; once another file is renamed onto the path, the
  // open one keeps its old inode and the test is false.
  return mine.st_dev == named.st_dev && mine.st_ino == named.st_ino;
}

bool fileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

void syncFolderOf(const std::string& path) noexcept {
  auto folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = ".";
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened or synced is passed over silently; the call only adds
  // durability.
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace vantor::notes

/*
 * POSIX file helpers: EINTR-retrying reads and writes, a reusable read buffer grown with
 * prefaulted pages, and errors thrown as std::system_error in a category that words a full disk
 * plainly. An AtomicFile creates a locked temporary beside its target, is written through fd(),
 * and replaces the target only in commit(), which flushes, renames and flushes the folder. Without
 * a successful commit the destructor unlinks the temporary. removeAbandonedFiles uses the same
 * name pattern and lock to find temporaries whose writers are gone.
 */
#include "platform/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>
#include <vector>

#include "platform/prefault.h"

namespace vantor::platform {
namespace {

[[noreturn]] void throwErrno(const std::string& what) {
  throw std::system_error(errno, fileErrorCategory(), what);
}

class FileErrorCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "file"; }
  std::string message(int err) const override { return fileErrorReason(err); }
  // Mapping to the generic category lets a caught error compare equal to std::errc values such as
  // no_space_on_device.
  std::error_condition default_error_condition(int err) const noexcept override {
    return std::generic_category().default_error_condition(err);
  }
};

// "/a/b" gives "/a", "/b" gives "/", a bare name gives ".".
std::string folderOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// An open-file-description write lock over the whole file, without waiting.
bool lockWhole(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  // Zero l_start and l_len cover the whole file. The lock belongs to the open file description, so
  // it fails at once, returning false, while another description holds it.
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Makes `buffer` `size` bytes long, its new pages mapped in one call rather than faulted in
// one at a time.
void grow(std::string& buffer, std::size_t size) {
  // Reserving first means the prefaulted pages between the old and new size are the ones that
  // resize will then use.
  buffer.reserve(size);
  prefaultForWriting(buffer.data() + buffer.size(), size - buffer.size());
  buffer.resize(size);
}

}  // namespace

std::string fileErrorReason(int err) {
  if (err == ENOSPC || err == EDQUOT) return "the disk is full";
  return std::strerror(err);
}

const std::error_category& fileErrorCategory() {
  static const FileErrorCategory category;
  return category;
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) reset(other.release());
  return *this;
}

int UniqueFd::release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

void UniqueFd::reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

bool readExactAt(int fd, void* buffer, std::size_t size, std::uint64_t offset) {
  auto* out = static_cast<char*>(buffer);
  while (size > 0) {
    ssize_t n = ::pread(fd, out, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    // A return of zero is end of file before `size` bytes arrived; together with a non-EINTR
    // error, it makes the call return false.
    if (n <= 0) return false;
    out += n;
    size -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

long readSome(int fd, void* buffer, std::size_t size) {
  for (;;) {
    ssize_t n = ::read(fd, buffer, size);
    if (n < 0 && errno == EINTR) continue;
    return static_cast<long>(n);
  }
}

bool readToEnd(int fd, std::string& out, std::size_t maxBytes) {
  char buffer[8192];
  for (;;) {
    const long n = readSome(fd, buffer, sizeof buffer);
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(buffer, static_cast<std::size_t>(n));
    // The limit is checked after appending, so `out` can exceed maxBytes by up to one 8192-byte
    // read when false is returned.
    if (out.size() > maxBytes) {
      errno = EFBIG;
      return false;
    }
  }
}

std::optional<std::string_view> readFileInto(int fd, std::string& buffer) {
  // A small file comes whole in the first read into the room the buffer has anyway; only a
  // file that fills that room asks for its length, so the rest takes one more read.
  constexpr std::size_t kFirstRoom = 64 * 1024;
  std::size_t size = 0;
  if (buffer.size() < kFirstRoom) grow(buffer, kFirstRoom);
  for (;;) {
    const long n = readSome(fd, buffer.data() + size, buffer.size() - size);
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
    // The buffer is full. Growing to fstat's length plus one lets the next read take the rest and
    // the one after find the end. Doubling covers files that grow or report no size. Example: with
    // a 100 KiB file, the 64 KiB room fills and grows to max(128 KiB, 100 KiB + 1), which is 128
    // KiB.
    if (size == buffer.size()) {
      struct stat st {};
      const auto length = ::fstat(fd, &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
      grow(buffer, std::max(buffer.size() * 2, length + 1));
    }
  }
  // The view points into `buffer`, so it is valid only until the buffer is next changed.
  return std::string_view(buffer.data(), size);
}

void writeAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throwErrno("write");
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

std::uint64_t fileSize(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) throwErrno("fstat");
  return static_cast<std::uint64_t>(st.st_size);
}

AtomicFile::AtomicFile(const std::string& target) : target_(target) {
  // For "/x/notes.db" the pattern is "/x/.notes.db.new-XXXXXX"; mkostemp writes its chosen six
  // characters over the X's in the writable copy below.
  std::string pattern = folderOf(target) + "/." + baseNameOf(target) + ".new-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) throwErrno("cannot create a file beside " + target);
  fd_.reset(fd);
  tempPath_.assign(name.data());
  lockWhole(fd);
  // mkstemp creates the file private to its owner (0600, whatever the umask), which a new
  // file stays: what we write is the user's only. A file that replaces another keeps that
  // one's mode.
  struct stat st {};
  // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
  // file-type bits.
  if (::stat(target.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
}

AtomicFile::~AtomicFile() {
  // After commit the temporary path names the target, so it is left alone.
  if (!committed_) ::unlink(tempPath_.c_str());
}

std::function<void(const std::string&)>& AtomicFile::beforeRenameHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

UniqueFd AtomicFile::commit() {
  // Syncing before the rename keeps the target from ever naming a file whose data is not yet on
  // disk.
  if (::fsync(fd_.get()) != 0) throwErrno("cannot flush " + tempPath_);
  if (auto& hook = beforeRenameHook()) hook(tempPath_);
  if (::rename(tempPath_.c_str(), target_.c_str()) != 0) throwErrno("cannot replace " + target_);
  committed_ = true;
  // Syncing the folder makes the rename itself durable. A failure here is ignored because the
  // replacement has already happened.
  UniqueFd folder(::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder) ::fsync(folder.get());
  // Ownership of the descriptor passes to the caller, so this object no longer closes it.
  return std::move(fd_);
}

void removeAbandonedFiles(const std::string& target) {
  DIR* folder = ::opendir(folderOf(target).c_str());
  if (!folder) return;
  std::string prefix = ".";  // built in steps: GCC 12 warns wrongly about "." + name + ...
  prefix += baseNameOf(target);
  prefix += ".new-";
  const std::size_t nameLength = prefix.size() + 6;  // mkstemp's six characters
  const ::time_t aMinuteAgo = ::time(nullptr) - 60;
  while (const dirent* item = ::readdir(folder)) {
    const std::string_view name = item->d_name;
    if (name.size() != nameLength || name.substr(0, prefix.size()) != prefix) continue;
    UniqueFd fd(
        ::openat(::dirfd(folder), item->d_name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    // Taking the lock succeeds only when no live writer holds it. A file modified in the last
    // minute is kept. The lock is released when fd closes.
    if (fd && ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_mtime < aMinuteAgo &&
        lockWhole(fd.get()))
      ::unlinkat(::dirfd(folder), item->d_name, 0);
  }
  ::closedir(folder);
}

}  // namespace vantor::platform

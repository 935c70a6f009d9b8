#pragma once
// Small POSIX file helpers shared by the file formats: an owning descriptor, exact reads at
// an offset, complete writes, and a file that replaces its target atomically on commit.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace vantor::platform {

// Why a file call failed, in words for the user: "the disk is full" when the file system or
// the user's quota has no room left, the system's own text otherwise.
std::string fileErrorReason(int err);
// The category of the std::system_errors thrown here: errno values, worded by
// fileErrorReason, equal to the generic category's conditions.
const std::error_category& fileErrorCategory();

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int release();
  void reset(int fd = -1);

 private:
  int fd_ = -1;
};

// Reads exactly `size` bytes at `offset`; false when the file ends first or a read fails.
bool readExactAt(int fd, void* buffer, std::size_t size, std::uint64_t offset);
// Reads up to `size` bytes from the current position, retrying on EINTR; -1 on error.
long readSome(int fd, void* buffer, std::size_t size);
// Appends everything from the current position to the end of the file to `out`. False when
// a read fails (errno says why) or the file holds more than `maxBytes` (errno is EFBIG).
bool readToEnd(int fd, std::string& out, std::size_t maxBytes = static_cast<std::size_t>(-1));
// Reads the rest of the file into `buffer`, which is room reused from file to file (its
// size only grows), and returns the part that holds what was read: a file that fits takes
// one read and one more that finds the end. Nothing when a read fails (errno says why).
std::optional<std::string_view> readFileInto(int fd, std::string& buffer);
// Writes all bytes at the current position; throws std::system_error on failure.
void writeAll(int fd, std::string_view bytes);
std::uint64_t fileSize(int fd);

// A new file beside `target` that takes the target's place only on commit(): a crash or an
// error before that leaves the target as it was. The new file keeps the target's mode, or is
// readable by its owner only (0600) when there is no target yet. It is
// named ".<target's name>.new-XXXXXX" and locked (an open-file-description lock) while it is
// written, which tells removeAbandonedFiles that its writer is alive.
class AtomicFile {
 public:
  explicit AtomicFile(const std::string& target);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  int fd() const { return fd_.get(); }
  const std::string& tempPath() const { return tempPath_; }
  // Flushes the new file to disk, renames it over the target and flushes the folder.
  // Returns the open descriptor of the file now at the target's path.
  UniqueFd commit();

  // Test seam: runs after the new file is complete and flushed, before the rename.
  static std::function<void(const std::string& tempPath)>& beforeRenameHook();

 private:
  std::string target_;
  std::string tempPath_;
  UniqueFd fd_;
  bool committed_ = false;
};

// Removes the new files of AtomicFiles for `target` that writers killed before their commit
// left beside it: those nobody holds locked that are older than a minute (so a writer
// between creating its file and locking it keeps it). Quietly does nothing where the folder
// can't be read or the file system has no such locks.
void removeAbandonedFiles(const std::string& target);

}  // namespace vantor::platform

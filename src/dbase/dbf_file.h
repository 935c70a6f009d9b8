#pragma once
// One open file of the dBase table component: positioned reads and writes that either do
// the whole job or throw the component's error, a sharing lock and byte range locks. All
// locks are open-file-description fcntl locks, so two components in one process exclude
// each other just as two processes do, and closing one handle never drops another's locks.

#include <cstddef>
#include <cstdint>
#include <string>

#include "dbase/dbf_error.h"

namespace vantor::notes {

class DbfFile {
 public:
  DbfFile() = default;
  DbfFile(const DbfFile&) = delete;
  DbfFile& operator=(const DbfFile&) = delete;
  DbfFile(DbfFile&& other) noexcept;
  DbfFile& operator=(DbfFile&& other) noexcept;
  ~DbfFile() { close(); }

  // Opens read-write (or only for reading); with `create` the file is made (or emptied).
  // Returns 0 or errno.
  int open(const std::string& path, bool create, bool readOnly = false);
  void close() noexcept;
  bool isOpen() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

  std::uint64_t size() const;
  // Reads up to n bytes at offset; returns how many there were (fewer only at the end).
  std::size_t readSome(std::uint64_t offset, void* buffer, std::size_t n) const;
  // Reads exactly n bytes or throws 213 "End of file found unexpectedly".
  void readExact(std::uint64_t offset, void* buffer, std::size_t n, const char* op) const;
  void writeAll(std::uint64_t offset, const void* data, std::size_t n, IoKind kind, const char* op);
  void truncate(std::uint64_t size, IoKind kind, const char* op);
  void sync(IoKind kind, const char* op);
  void copyModeFrom(const DbfFile& other) noexcept;

  // Sharing lock: shared for a shared open, exclusive for an exclusive one, on the byte
  // kShareLockOffset. Tried once; false when another open holds a conflicting lock. A change
  // from shared to exclusive is atomic: when it fails the shared lock is still held, and a
  // change back to shared always succeeds, so no other open slips in between.
  bool tryShareLock(bool exclusive);
  // Byte-range write lock, tried once.
  bool tryLockRange(std::uint64_t offset, std::uint64_t length);
  void unlockRange(std::uint64_t offset, std::uint64_t length) noexcept;

  // True while the path still names this open file (it was not replaced by a rename).
  bool isStillAt(const std::string& path) const;

  // The sharing lock's byte, far past any real table and beside the region locks, which
  // start one byte further on.
  static constexpr std::uint64_t kShareLockOffset = 0x40000000;

 private:
  int fd_ = -1;
  std::string path_;
};

bool fileExists(const std::string& path);
// Makes renames and creations in the folder of `path` durable.
void syncFolderOf(const std::string& path) noexcept;

}  // namespace vantor::notes

#pragma once
// A new archive written from scratch, for a caller that replaces a file whole (the pack
// command): it neither reads nor locks an archive already at the path. Entries go to a file
// beside the path, which takes the path's place only on commit(); until then, and whenever
// anything fails, a file at the path stays as it was.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_io.h"

namespace vantor::archive {

class NewArchive {
 public:
  // Throws ArchiveError (cannot write) when no file can be made beside `path`.
  NewArchive(const std::string& path, std::string password);
  NewArchive(const NewArchive&) = delete;
  NewArchive& operator=(const NewArchive&) = delete;

  // Adds an entry; names are the caller's to keep apart (the store matches them ignoring
  // letter case).
  void add(const std::string& name, std::string_view content);
  // Writes the central directory and puts the archive in place, durably: the file is
  // flushed before it replaces the old one, and the folder after.
  void commit();

 private:
  void flush();
  const unsigned char* nextSalt();

  std::string path_;
  std::string password_;
  platform::AtomicFile file_;
  std::string pending_;       // local records not yet written
  std::string central_;       // the central directory so far
  std::uint64_t offset_ = 0;  // where the next local record starts
  std::size_t count_ = 0;
  unsigned char salts_[640];  // random bytes, taken from the system in batches
  std::size_t saltsLeft_ = 0;
};

}  // namespace vantor::archive

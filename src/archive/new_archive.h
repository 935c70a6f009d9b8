#pragma once
// A new archive written from scratch, for a caller that replaces a file whole (the pack
// command): it neither reads nor locks an archive already at the path. Entries go to a file
// beside the path, which takes the path's place only on commit(); until then, and whenever
// anything fails, a file at the path stays as it was.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_io.h"

namespace vantor::archive {

// Entries encoded (deflated, encrypted) apart from an archive, so that several threads can
// each encode a share; NewArchive::append takes them in, in order.
class EncodedEntries {
 public:
  explicit EncodedEntries(std::string password);

  // Names are the caller's to keep apart (the store matches them ignoring letter case).
  void add(const std::string& name, std::string_view content);
  std::size_t count() const { return centralStarts_.size(); }
  std::size_t localSize() const { return local_.size(); }

 private:
  friend class NewArchive;
  void clear();

  std::string password_;
  std::string local_;    // local records, their offsets counted from the first one
  std::string central_;  // their central directory records
  std::vector<std::size_t> centralStarts_;
  unsigned char salts_[640];  // random bytes, taken from the system in batches
  std::size_t saltsLeft_ = 0;
};

class NewArchive {
 public:
  // Throws ArchiveError (cannot write) when no file can be made beside `path`.
  NewArchive(const std::string& path, std::string password);
  NewArchive(const NewArchive&) = delete;
  NewArchive& operator=(const NewArchive&) = delete;

  void add(const std::string& name, std::string_view content);
  // Adds entries encoded elsewhere, after those added so far.
  void append(const EncodedEntries& entries);
  // Writes the central directory and puts the archive in place, durably: the file is
  // flushed before it replaces the old one, and the folder after.
  void commit();

 private:
  void place(const EncodedEntries& entries);
  void write(const EncodedEntries& entries);

  std::string path_;
  platform::AtomicFile file_;
  EncodedEntries pending_;    // added, not written yet
  std::string central_;       // the central directory of the entries written
  std::uint64_t offset_ = 0;  // where the next local record starts
  std::size_t count_ = 0;
};

}  // namespace vantor::archive

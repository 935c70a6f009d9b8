#include "archive/new_archive.h"

#include <sodium.h>
#include <exception>
#include <utility>

#include "archive/archive_error.h"
#include "archive/entry_encoding.h"
#include "archive/zip_format.h"

namespace vantor::archive {
namespace {

constexpr std::size_t kWriteAt = 1 << 20;  // pending bytes that are worth one write
constexpr std::uint64_t kZip32Limit = 0xFFFFFFFFull;

[[noreturn]] void throwWriteFailure(const std::string& file, const std::string& why) {
  throw ArchiveError(kErrorCannotWrite, "Cannot write file \"" + file + "\": " + why);
}

platform::AtomicFile fileBeside(const std::string& path) {
  try {
    return platform::AtomicFile(path);
  } catch (const std::exception& e) {
    throwWriteFailure(path, e.what());
  }
}

}  // namespace

EncodedEntries::EncodedEntries(std::string password) : password_(std::move(password)) {
  if (!password_.empty() && sodium_init() < 0)
    throw ArchiveError(kErrorCannotOpen, "no source of random bytes");
}

void EncodedEntries::add(const std::string& name, std::string_view content) {
  const unsigned char* salt = nullptr;
  if (!password_.empty()) {
    if (saltsLeft_ < kSaltSize) {
      randombytes_buf(salts_, sizeof salts_);
      saltsLeft_ = sizeof salts_;
    }
    saltsLeft_ -= kSaltSize;
    salt = salts_ + saltsLeft_;
  }
  const std::size_t centralStart = central_.size();
  appendNewEntry(name, content, password_, salt, local_.size(), local_, central_);
  centralStarts_.push_back(centralStart);
}

void EncodedEntries::clear() {
  local_.clear();
  central_.clear();
  centralStarts_.clear();
}

NewArchive::NewArchive(const std::string& path, std::string password)
    : path_(path), file_(fileBeside(path)), pending_(std::move(password)) {
  // Room for what is written in one piece, so the records are never copied to grow it (only
  // the pages used are ever touched).
  pending_.local_.reserve(kWriteAt + (kWriteAt >> 2));
}

void NewArchive::add(const std::string& name, std::string_view content) {
  pending_.add(name, content);
  if (pending_.local_.size() >= kWriteAt) {
    write(pending_);
    pending_.clear();
  }
}

void NewArchive::append(const EncodedEntries& entries) {
  write(pending_);
  pending_.clear();
  write(entries);
}

// Takes the entries' central records in, each with its local header offset moved to where
// the entries' local records go: right after those placed before.
void NewArchive::place(const EncodedEntries& entries) {
  if (count_ + entries.count() > 0xFFFF || offset_ + entries.local_.size() >= kZip32Limit)
    throw zip64Error(path_);
  const std::size_t start = central_.size();
  central_ += entries.central_;
  for (std::size_t at : entries.centralStarts_) {
    auto* field = reinterpret_cast<unsigned char*>(central_.data()) + start + at +
                  zip::kCentralLocalOffsetField;
    zip::set32(field, static_cast<std::uint32_t>(zip::get32(field) + offset_));
  }
  offset_ += entries.local_.size();
  count_ += entries.count();
}

void NewArchive::write(const EncodedEntries& entries) {
  place(entries);
  try {
    platform::writeAll(file_.fd(), entries.local_);
  } catch (const std::exception& e) {
    throwWriteFailure(path_, e.what());
  }
}

void NewArchive::commit() {
  // The last local records, the central directory and the end record go in one write.
  place(pending_);
  if (offset_ + central_.size() >= kZip32Limit) throw zip64Error(path_);
  zip::EndRecord end;
  end.entriesOnDisk = end.entriesTotal = static_cast<std::uint16_t>(count_);
  end.centralSize = static_cast<std::uint32_t>(central_.size());
  end.centralOffset = static_cast<std::uint32_t>(offset_);
  std::string& tail = pending_.local_;
  tail += central_;
  tail += zip::encodeEndRecord(end);
  try {
    platform::writeAll(file_.fd(), tail);
    file_.commit();
  } catch (const std::exception& e) {
    throwWriteFailure(path_, e.what());
  }
  platform::removeAbandonedFiles(path_);
}

}  // namespace vantor::archive

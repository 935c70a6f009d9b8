/*
 * Writes a ZIP archive in a single pass. add() encodes each entry's local record into pending_ and
 * its central directory record into central_, and writes pending_ to the file beside the path once
 * a megabyte has gathered. commit() adds the central directory and the end record, writes them,
 * and puts the file in place. Call add() for each entry, then commit() once.
 */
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

NewArchive::NewArchive(const std::string& path, std::string password)
    : path_(path), password_(std::move(password)), file_(fileBeside(path)) {
  // Room for what is written in one piece, so the records are never copied to grow it (only
  // the pages used are ever touched).
  pending_.reserve(kWriteAt + (kWriteAt >> 2));
  // libsodium is started only when entries will be encrypted and need random salts.
  if (!password_.empty() && sodium_init() < 0)
    throw ArchiveError(kErrorCannotOpen, "no source of random bytes");
}

const unsigned char* NewArchive::nextSalt() {
  // Salts are taken from the end of the batch downward; when fewer than one salt's bytes remain,
  // the whole batch is refilled.
  if (saltsLeft_ < kSaltSize) {
    randombytes_buf(salts_, sizeof salts_);
    saltsLeft_ = sizeof salts_;
  }
  saltsLeft_ -= kSaltSize;
  return salts_ + saltsLeft_;
}

void NewArchive::add(const std::string& name, std::string_view content) {
  // 0xFFFF is the most entries the end record's 16-bit counts can hold.
  if (count_ == 0xFFFF) throw zip64Error(name);
  const unsigned char* salt = password_.empty() ? nullptr : nextSalt();
  const std::size_t before = pending_.size();
  appendNewEntry(name, content, password_, salt, offset_, pending_, central_);
  // The growth of pending_ is the size of this entry's local record, so offset_ stays the file
  // offset of the next local header, even after flushes.
  offset_ += pending_.size() - before;
  ++count_;
  if (pending_.size() >= kWriteAt) flush();
}

void NewArchive::flush() {
  try {
    platform::writeAll(file_.fd(), pending_);
  } catch (const std::exception& e) {
    throwWriteFailure(path_, e.what());
  }
  // Cleared only after a successful write, so a failed flush leaves the bytes in pending_.
  pending_.clear();
}

void NewArchive::commit() {
  // The end record stores 32-bit offsets, so the check has to come before the casts below.
  if (offset_ + central_.size() >= kZip32Limit) throw zip64Error(path_);
  zip::EndRecord end;
  end.entriesOnDisk = end.entriesTotal = static_cast<std::uint16_t>(count_);
  end.centralSize = static_cast<std::uint32_t>(central_.size());
  end.centralOffset = static_cast<std::uint32_t>(offset_);
  pending_ += central_;
  pending_ += zip::encodeEndRecord(end);
  flush();
  try {
    file_.commit();
  } catch (const std::exception& e) {
    throwWriteFailure(path_, e.what());
  }
  platform::removeAbandonedFiles(path_);
}

}  // namespace vantor::archive

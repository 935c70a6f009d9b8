/*
 * Finds a ZIP end record that ends a file with no comment, and copies the archive before it into a
 * file of its own with every offset rebased. ExtractAppendedArchive locates the end record with
 * FindEndRecord and reads the directory offset from it. It takes the first directory entry's local
 * header offset as the base and copies the bytes from the base up to the directory unchanged
 * through CopyFileBytes. It then rewrites each directory record and the end record with the base
 * subtracted. The target's commit is the last step, so any earlier return skips it.
 */
#include "archive/appended_archive.h"

#include <fcntl.h>
#include <unistd.h>
#include <optional>

#include <cerrno>
#include <optional>
#include <system_error>
#include <vector>

#include "archive/zip_format.h"
#include "platform/file_io.h"

namespace vantor::archive {
namespace {

using platform::readExactAt;
using platform::UniqueFd;

// Upper bound on one read. The buffer is sized to the smaller of this and the count, so a 100-byte
// copy allocates 100 bytes.
constexpr std::size_t kCopyBuffer = 32768;

}  // namespace

// Only the last kEndRecordSize bytes are examined, and the record's comment length (offset 20)
// must be zero, so an archive that carries a comment counts as absent.
std::int64_t FindEndRecord(int fd) {
  // Saved so that a miss can restore the caller's position.
  const off_t saved = ::lseek(fd, 0, SEEK_CUR);
  const off_t size = ::lseek(fd, 0, SEEK_END);
  unsigned char record[zip::kEndRecordSize];
  if (size >= static_cast<off_t>(zip::kEndRecordSize)) {
    const off_t at = size - static_cast<off_t>(zip::kEndRecordSize);
    if (readExactAt(fd, record, sizeof record, static_cast<std::uint64_t>(at)) &&
        zip::get32(record) == zip::kEndSignature && zip::get16(record + 20) == 0) {
      ::lseek(fd, at, SEEK_SET);
      return at;
    }
  }
  ::lseek(fd, saved, SEEK_SET);
  return -1;
}

std::uint64_t CopyFileBytes(int source, int target, std::uint64_t count,
                            std::vector<std::size_t>* readSizes) {
  // For a count of 100000 the reads ask for 32768, 32768, 32768 and then 1696 bytes.
  std::string buffer(static_cast<std::size_t>(std::min<std::uint64_t>(count, kCopyBuffer)), '\0');
  std::uint64_t copied = 0;
  while (copied < count) {
    std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(count - copied, kCopyBuffer));
    long got = platform::readSome(source, buffer.data(), want);
    // A failed or ended read is recorded as 0, so the sizes add up to the bytes actually read,
    // which the caller compares with the count copied.
    if (readSizes) readSizes->push_back(got > 0 ? static_cast<std::size_t>(got) : 0);
    if (got <= 0) break;  // the source ended or failed: never wait for bytes that won't come
    try {
      platform::writeAll(target, std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    } catch (const std::exception&) {
      break;
    }
    copied += static_cast<std::uint64_t>(got);
  }
  return copied;
}

int HasAppendedArchive(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return kAppendedCannotOpen;
  return FindEndRecord(fd.get()) >= 0 ? kAppendedOk : kAppendedNoArchive;
}

std::string cannotWriteMessage(const std::string& target, int error) {
  return "Cannot write file \"" + target + "\": " + platform::fileErrorReason(error);
}

int ExtractAppendedArchive(const std::string& source, const std::string& target, int* error) {
  int ignored = 0;
  // Binds to the caller's int or to a local one, so later assignments need no null check.
  int& err = error ? *error : ignored;
  if (source.empty()) return kAppendedNoSource;
  UniqueFd src(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (!src) return kAppendedCannotOpen;
  const std::int64_t endPos = FindEndRecord(src.get());
  if (endPos < 0) return kAppendedNoArchive;
  const auto e = static_cast<std::uint64_t>(endPos);

  unsigned char endBytes[zip::kEndRecordSize];
  if (!readExactAt(src.get(), endBytes, sizeof endBytes, e)) return kAppendedDamaged;
  const std::uint64_t c = zip::parseEndRecord(endBytes).centralOffset;
  // A directory offset equal to the end record's offset means an archive with no entries.
  if (c > e) return kAppendedDamaged;

  // The base: the first central directory entry's local header offset. An archive with no
  // entries has nothing before its end record.
  std::uint64_t b = c;
  if (c < e) {
    unsigned char first[zip::kCentralHeaderSize];
    if (c + sizeof first > e || !readExactAt(src.get(), first, sizeof first, c))
      return kAppendedDamaged;
    b = zip::parseCentralHeader(first).localHeaderOffset;
    // The first local header cannot lie after the directory.
    if (b > c) return kAppendedDamaged;
  }

  // Held in an optional so that a failure to create the target is told apart from later write
  // failures.
  std::optional<platform::AtomicFile> out;
  try {
    out.emplace(target);
  } catch (const std::system_error& e) {
    err = e.code().value();
    return kAppendedCannotCreate;
  }
  const int dst = out->fd();

  // Local headers and entry data, unchanged.
  if (::lseek(src.get(), static_cast<off_t>(b), SEEK_SET) < 0) return kAppendedDamaged;
  // A copy that stops short either found the source short (damaged) or could not write all
  // it read.
  std::vector<std::size_t> readSizes;
  // Cleared so that a failure which sets no errno is reported as EIO.
  errno = 0;
  const std::uint64_t copied = CopyFileBytes(src.get(), dst, c - b, &readSizes);
  if (copied != c - b) {
    std::uint64_t read = 0;
    for (std::size_t n : readSizes) read += n;
    // If everything read was also written, the source ran short. Otherwise a write failed.
    if (read == copied) return kAppendedDamaged;
    err = errno ? errno : EIO;
    return kAppendedCannotWrite;
  }

  // The central directory, each entry's local header offset rebased.
  std::string record;
  try {
    for (std::uint64_t pos = c; pos < e;) {
      if (e - pos < zip::kCentralHeaderSize) return kAppendedDamaged;
      record.resize(zip::kCentralHeaderSize);
      if (!readExactAt(src.get(), record.data(), record.size(), pos)) return kAppendedDamaged;
      auto* r = reinterpret_cast<unsigned char*>(record.data());
      const zip::CentralHeader h = zip::parseCentralHeader(r);
      // The full record (fixed header plus its variable parts) must end before the end record, and
      // an offset below the base would wrap when it is rebased.
      if (h.recordSize() > e - pos || h.localHeaderOffset < b) return kAppendedDamaged;
      record.resize(h.recordSize());
      r = reinterpret_cast<unsigned char*>(record.data());
      if (!readExactAt(src.get(), r + zip::kCentralHeaderSize,
                       h.recordSize() - zip::kCentralHeaderSize, pos + zip::kCentralHeaderSize))
        return kAppendedDamaged;
      zip::set32(r + zip::kCentralLocalOffsetField,
                 static_cast<std::uint32_t>(h.localHeaderOffset - b));
      platform::writeAll(dst, record);
      pos += h.recordSize();
    }
    // The directory now follows the c - b copied bytes directly.
    zip::set32(endBytes + zip::kEndCentralOffsetField, static_cast<std::uint32_t>(c - b));
    platform::writeAll(dst, std::string_view(reinterpret_cast<char*>(endBytes), sizeof endBytes));
    out->commit();
  } catch (const std::system_error& e) {
    err = e.code().value();
    return kAppendedCannotWrite;
  }
  return kAppendedOk;
}

}  // namespace vantor::archive

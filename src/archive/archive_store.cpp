#include "archive/archive_store.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "archive/archive_error.h"
#include "archive/entry_encoding.h"
#include "archive/file_lock.h"
#include "archive/zip_codec.h"
#include "archive/zip_crypto.h"
#include "platform/ascii_case.h"
#include "platform/codepage.h"
#include "platform/prefault.h"

namespace vantor::archive {
namespace {

using platform::readExactAt;
using platform::UniqueFd;

constexpr std::uint64_t kZip32Limit = 0xFFFFFFFFull;
// Renames racing an open are rare; this many in a row means something keeps replacing the
// file, and the last one opened is used.
constexpr int kOpenAttempts = 100;

// Entry names are stored in the OEM code page. A stored name the ANSI code page has no
// character for keeps its bytes, so the entry still lists and can still be copied.
std::string nameFromArchive(const std::string& oem) {
  try {
    return platform::oemToAnsi(oem);
  } catch (const platform::CodepageError&) {
    return oem;
  }
}

// Whether `fd` is still the file at `path`: another store's update may have renamed a new
// file over it between the open and the lock.
bool stillAtPath(int fd, const std::string& path) {
  struct stat open {
  }, named{};
  return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

[[noreturn]] void throwWriteFailure(const std::string& file, const std::string& why) {
  throw ArchiveError(kErrorCannotWrite, "Cannot write file \"" + file + "\": " + why);
}

// One entry's records as written now, the local header offset in the central record still 0.
struct NewEntry {
  std::string local;
  std::string central;
};

}  // namespace

bool sameEntryName(std::string_view a, std::string_view b) {
  return platform::equalsIgnoringAsciiCase(a, b);
}

bool entryNameMatches(std::string_view pattern, std::string_view name) {
  // Iterative wildcard match with one backtrack point for the last '*'.
  std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || platform::lowerAscii(pattern[p]) ==
                                                               platform::lowerAscii(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

void ArchiveStore::OpenStore() {
  CloseStore();
  if (sodium_init() < 0) throw ArchiveError(kErrorCannotOpen, "no source of random bytes");
  auto cannotOpen = [this]() {
    return ArchiveError(kErrorCannotOpen,
                        "Cannot open file \"" + FileName + "\": " + std::strerror(errno));
  };
  if (FileName.empty()) {
    errno = ENOENT;
    throw cannotOpen();
  }
  // Open, then lock. Another store's update may rename a new file over the path after the
  // open; a lock on the old, unlinked file would then let this store overwrite the newer
  // archive with a stale copy, so the file is opened again until the locked one is the one
  // at the path.
  UniqueFd fd;
  bool readOnly = false;
  WriteLock lock = WriteLock::None;
  for (int attempt = 0;; ++attempt) {
    fd.reset(::open(FileName.c_str(), O_RDWR | O_CLOEXEC));
    if (!fd && errno == ENOENT) {
      // A missing archive is never an error: an empty one is started there at once.
      fd.reset(::open(FileName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, newFileMode()));
      if (!fd && errno == EEXIST && attempt < kOpenAttempts) continue;
    }
    if (!fd) break;
    lock = lockForWriting(fd.get(), FileName);
    if (lock == WriteLock::HeldByAnother) {
      fd.reset();
      break;
    }
    if (stillAtPath(fd.get(), FileName) || attempt >= kOpenAttempts) break;
  }
  if (!fd) {
    fd.reset(::open(FileName.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) throw cannotOpen();
    readOnly = true;
    lock = WriteLock::None;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    throw cannotOpen();
  }
  fd_ = std::move(fd);
  readOnly_ = readOnly;
  writeLock_ = lock;
  readDirectory();
}

void ArchiveStore::openForReading() {
  CloseStore();
  UniqueFd fd(::open(FileName.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (fd && (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    fd.reset();
  }
  if (!fd)
    throw ArchiveError(kErrorCannotOpen,
                       "Cannot open file \"" + FileName + "\": " + std::strerror(errno));
  fd_ = std::move(fd);
  readOnly_ = true;
  writeLock_ = WriteLock::None;
  readDirectory();
}

void ArchiveStore::CloseStore() {
  if (!fd_) return;
  // A new archive that got no entry is still an empty file: make it a valid empty archive.
  if (!readOnly_ && platform::fileSize(fd_.get()) == 0) {
    try {
      platform::writeAll(fd_.get(), zip::encodeEndRecord({}));
      ::fsync(fd_.get());
    } catch (const std::exception&) {
      // An empty file is as good as an empty archive to this store; nothing is lost.
    }
  }
  fd_.reset();
  readOnly_ = false;
  writeLock_ = WriteLock::None;
  entries_.clear();
  leadingSize_ = 0;
}

void ArchiveStore::readDirectory() {
  entries_.clear();
  const int fd = fd_.get();
  const std::uint64_t size = platform::fileSize(fd);
  leadingSize_ = size;  // until an archive is found, the whole file is leading data

  // 1. The end record, searched backwards through the last bytes of the file: first the last
  // 4 KiB, which hold it unless the archive has a long comment, then the whole search span.
  // The backward search meets the same record first either way.
  std::string tail;
  std::size_t span = 0;
  std::size_t found = std::string::npos;
  for (std::size_t want : {std::size_t{4096}, zip::kEndSearchSpan}) {
    if (span == std::min<std::uint64_t>(size, want)) break;
    span = static_cast<std::size_t>(std::min<std::uint64_t>(size, want));
    if (span < zip::kEndRecordSize) return;
    tail.resize(span);
    if (!readExactAt(fd, tail.data(), span, size - span)) return;
    const auto* t = reinterpret_cast<const unsigned char*>(tail.data());
    for (std::size_t p = span - zip::kEndRecordSize + 1; p-- > 0;) {
      if (zip::get32(t + p) == zip::kEndSignature &&
          p + zip::kEndRecordSize + zip::get16(t + p + 20) <= span) {
        found = p;
        break;
      }
    }
    if (found != std::string::npos) break;
  }
  // 2. No end record: an archive with no entries.
  if (found == std::string::npos) return;
  const auto* t = reinterpret_cast<const unsigned char*>(tail.data());
  const std::uint64_t endPos = size - span + found;
  const zip::EndRecord end = zip::parseEndRecord(t + found);

  // 3./4. The central directory: where the end record says, or, when the offsets count from
  // the start of an archive that other data precedes, right before the end record.
  auto hasCentralAt = [&](std::uint64_t pos) {
    if (end.centralSize == 0) return pos + end.centralSize <= endPos;
    unsigned char sig[4];
    return pos + end.centralSize <= endPos && readExactAt(fd, sig, 4, pos) &&
           zip::get32(sig) == zip::kCentralSignature;
  };
  std::uint64_t centralStart;
  if (hasCentralAt(end.centralOffset)) {
    centralStart = end.centralOffset;
  } else if (endPos >= end.centralSize && hasCentralAt(endPos - end.centralSize)) {
    centralStart = endPos - end.centralSize;
  } else {
    return;
  }
  std::string central(end.centralSize, '\0');
  if (!readExactAt(fd, central.data(), central.size(), centralStart)) return;

  std::vector<ArchiveEntry> entries;
  // As many as the end record counts, but no more than the directory's bytes can hold.
  entries.reserve(
      std::min<std::size_t>(end.entriesTotal, central.size() / zip::kCentralHeaderSize));
  const auto* c = reinterpret_cast<const unsigned char*>(central.data());
  for (std::size_t pos = 0; pos < central.size();) {
    if (central.size() - pos < zip::kCentralHeaderSize ||
        zip::get32(c + pos) != zip::kCentralSignature)
      return;  // cut short or not a record: no entries
    ArchiveEntry e;
    e.header = zip::parseCentralHeader(c + pos);
    if (central.size() - pos < e.header.recordSize()) return;
    e.centralRecord = central.substr(pos, e.header.recordSize());
    e.name = nameFromArchive(central.substr(pos + zip::kCentralHeaderSize, e.header.nameLength));
    e.localOffset = e.header.localHeaderOffset;
    pos += e.header.recordSize();
    entries.push_back(std::move(e));
  }
  entries_ = std::move(entries);
  leadingSize_ = centralStart;
  if (!entries_.empty()) findArchiveStart(centralStart);
}

// 5. Where the archive starts in the file: the first position from the first entry's
// recorded offset on that holds that entry's local header. When offsets were recorded
// relative to the archive rather than the file, that start is added to each.
void ArchiveStore::findArchiveStart(std::uint64_t centralStart) {
  const int fd = fd_.get();
  const ArchiveEntry& first = entries_.front();
  const std::string storedName =
      first.centralRecord.substr(zip::kCentralHeaderSize, first.header.nameLength);
  const std::size_t probeSize = zip::kLocalHeaderSize + storedName.size();

  auto matchesAt = [&](const unsigned char* p) {
    zip::LocalHeader h = zip::parseLocalHeader(p);
    return zip::get32(p) == zip::kLocalSignature && h.method == first.header.method &&
           h.flags == first.header.flags && h.nameLength == storedName.size() &&
           std::memcmp(p + zip::kLocalHeaderSize, storedName.data(), storedName.size()) == 0;
  };

  std::uint64_t start = std::min<std::uint64_t>(first.header.localHeaderOffset, centralStart);
  std::optional<std::uint64_t> archiveStart;
  // Nearly always the header is right where it was recorded: look there before scanning.
  std::string buf(probeSize, '\0');
  if (start + probeSize <= centralStart && readExactAt(fd, buf.data(), probeSize, start) &&
      matchesAt(reinterpret_cast<const unsigned char*>(buf.data())))
    archiveStart = start;
  // Scan in windows that overlap by one probe, so a header across a window edge is seen.
  constexpr std::size_t kWindow = 1 << 16;
  for (std::uint64_t pos = start; pos + probeSize <= centralStart && !archiveStart;) {
    std::size_t len =
        static_cast<std::size_t>(std::min<std::uint64_t>(kWindow + probeSize, centralStart - pos));
    buf.resize(len);
    if (!readExactAt(fd, buf.data(), len, pos)) break;
    const auto* b = reinterpret_cast<const unsigned char*>(buf.data());
    for (std::size_t i = 0; i + probeSize <= len; ++i) {
      const void* hit = std::memchr(b + i, 'P', len - probeSize + 1 - i);
      if (!hit) break;
      i = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - b);
      if (matchesAt(b + i)) {
        archiveStart = pos + i;
        break;
      }
    }
    pos += kWindow;
  }
  if (!archiveStart) return;  // offsets used as recorded; reads will fail their checks
  leadingSize_ = *archiveStart;
  auto decider = std::find_if(entries_.begin(), entries_.end(),
                              [](const ArchiveEntry& e) { return e.header.compressedSize != 0; });
  if (decider != entries_.end() && decider->header.localHeaderOffset < *archiveStart)
    for (auto& e : entries_) e.localOffset = e.header.localHeaderOffset + *archiveStart;
}

const ArchiveEntry* ArchiveStore::findEntry(std::string_view name) const {
  for (const auto& e : entries_)
    if (sameEntryName(e.name, name)) return &e;
  for (const auto& e : entries_)
    if (entryNameMatches(name, e.name)) return &e;
  return nullptr;
}

bool ArchiveStore::HasEntry(std::string_view name) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const ArchiveEntry& e) { return entryNameMatches(name, e.name); });
}

const ArchiveEntry& ArchiveStore::entryToRead(std::string_view name) const {
  if (!fd_) throw ArchiveError(kErrorNotOpen, "Archive is not open");
  const ArchiveEntry* entry = findEntry(name);
  if (!entry) throw notFoundError(std::string(name));
  const zip::CentralHeader& h = entry->header;
  if ((h.method != zip::kMethodStored && h.method != zip::kMethodDeflated) ||
      h.uncompressedSize == kZip32Limit || h.compressedSize == kZip32Limit)
    throw dataCheckError();
  return *entry;
}

std::pair<std::uint64_t, std::uint64_t> ArchiveStore::dataRange(const ArchiveEntry& entry) const {
  const int fd = fd_.get();
  const std::uint64_t size = platform::fileSize(fd);
  unsigned char local[zip::kLocalHeaderSize];
  if (entry.localOffset > size || !readExactAt(fd, local, sizeof local, entry.localOffset) ||
      zip::get32(local) != zip::kLocalSignature)
    throw dataCheckError();
  zip::LocalHeader h = zip::parseLocalHeader(local);
  std::uint64_t dataStart =
      entry.localOffset + zip::kLocalHeaderSize + h.nameLength + h.extraLength;
  std::uint64_t compressed = entry.header.compressedSize;
  if (dataStart > size || compressed > size - dataStart) throw dataCheckError();
  return {dataStart, compressed};
}

std::string ArchiveStore::readRawData(const ArchiveEntry& entry) const {
  const auto [dataStart, compressed] = dataRange(entry);
  std::string data;
  data.reserve(static_cast<std::size_t>(compressed));
  platform::prefaultForWriting(data.data(), static_cast<std::size_t>(compressed));
  data.resize(static_cast<std::size_t>(compressed));
  if (!readExactAt(fd_.get(), data.data(), data.size(), dataStart)) throw dataCheckError();
  return data;
}

std::optional<ZipCipher> ArchiveStore::cipherFor(const ArchiveEntry& entry,
                                                 const unsigned char* header) {
  const zip::CentralHeader& h = entry.header;
  // Tools that write a data descriptor check the password against the time's high byte.
  const unsigned char check = (h.flags & zip::kFlagDataDescriptor)
                                  ? static_cast<unsigned char>(h.time >> 8)
                                  : static_cast<unsigned char>(h.crc32 >> 24);
  for (;;) {
    ZipCipher cipher(Password);
    unsigned char decrypted[kEncryptionHeaderSize];
    std::memcpy(decrypted, header, sizeof decrypted);
    cipher.decrypt(decrypted, sizeof decrypted);
    if (decrypted[kEncryptionHeaderSize - 1] == check) return cipher;
    std::optional<std::string> typed = passwordPrompt ? passwordPrompt(entry.name) : std::nullopt;
    if (!typed) return std::nullopt;
    Password = *typed;
  }
}

bool ArchiveStore::ReadEntry(std::string_view name, std::string& stream) {
  const ArchiveEntry& entry = entryToRead(name);
  const zip::CentralHeader& h = entry.header;
  const std::string raw = readRawData(entry);
  if (!(h.flags & zip::kFlagEncrypted)) {
    if (!appendContent(entry, raw, stream)) throw dataCheckError();
    return true;
  }
  if (raw.size() < kEncryptionHeaderSize) throw dataCheckError();
  const auto* header = reinterpret_cast<const unsigned char*>(raw.data());
  for (;;) {
    std::optional<ZipCipher> cipher = cipherFor(entry, header);
    if (!cipher) return false;
    std::string data = raw.substr(kEncryptionHeaderSize);
    cipher->decrypt(reinterpret_cast<unsigned char*>(data.data()), data.size());
    if (appendContent(entry, data, stream)) return true;
    // The header check is one byte, so one wrong password in 256 passes it and only the
    // content check finds it out: ask again. The same password failing twice is damage.
    const std::string failed = Password;
    std::optional<std::string> typed = passwordPrompt ? passwordPrompt(entry.name) : std::nullopt;
    if (!typed) throw dataCheckError();
    if (*typed == failed) throw dataCheckError();
    Password = *typed;
  }
}

bool ArchiveStore::appendContent(const ArchiveEntry& entry, const std::string& data,
                                 std::string& stream) const {
  // The content goes straight to the end of the caller's stream, and is taken back off it
  // when a check fails, so a failed read leaves the stream as it was.
  const zip::CentralHeader& h = entry.header;
  const std::size_t start = stream.size();
  bool ok;
  if (h.method == zip::kMethodStored) {
    ok = data.size() == h.uncompressedSize;
    if (ok) stream += data;
  } else {
    ok = inflateRawAppend(data, h.uncompressedSize, stream);
  }
  if (ok && crc32Of(std::string_view(stream).substr(start)) == h.crc32) return true;
  stream.resize(start);
  return false;
}

bool ArchiveStore::streamEntry(std::string_view name, const ContentSink& sink) {
  const ArchiveEntry& entry = entryToRead(name);
  const zip::CentralHeader& h = entry.header;
  auto [offset, size] = dataRange(entry);
  std::optional<ZipCipher> cipher;
  if (h.flags & zip::kFlagEncrypted) {
    unsigned char header[kEncryptionHeaderSize];
    if (size < kEncryptionHeaderSize || !readExactAt(fd_.get(), header, sizeof header, offset))
      throw dataCheckError();
    cipher = cipherFor(entry, header);
    if (!cipher) return false;
    offset += kEncryptionHeaderSize;
    size -= kEncryptionHeaderSize;
  }
  streamStoredData({fd_.get(), offset, size, h.method, h.uncompressedSize, h.crc32},
                   cipher ? &*cipher : nullptr, sink);
  return true;
}

std::string ArchiveStore::ReadEntryText(std::string_view name) {
  std::string text;
  ReadEntry(name, text);
  return text;
}

void ArchiveStore::WriteEntry(std::string_view name, std::string_view stream) {
  WriteEntries({{std::string(name), stream}});
}

// Length of an entry's local record in the file: header, name, extra, data and, when the
// entry has one, its data descriptor.
std::uint64_t ArchiveStore::localRecordSize(const ArchiveEntry& entry) const {
  const int fd = fd_.get();
  const std::uint64_t size = platform::fileSize(fd);
  unsigned char local[zip::kLocalHeaderSize];
  if (!readExactAt(fd, local, sizeof local, entry.localOffset) ||
      zip::get32(local) != zip::kLocalSignature)
    throw dataCheckError();
  zip::LocalHeader h = zip::parseLocalHeader(local);
  std::uint64_t length =
      zip::kLocalHeaderSize + h.nameLength + h.extraLength + entry.header.compressedSize;
  if (entry.header.flags & zip::kFlagDataDescriptor) {
    unsigned char sig[4];
    bool signedDescriptor = readExactAt(fd, sig, 4, entry.localOffset + length) &&
                            zip::get32(sig) == zip::kDescriptorSignature;
    length += signedDescriptor ? 16 : 12;
  }
  if (entry.localOffset + length > size) throw dataCheckError();
  return length;
}

void ArchiveStore::WriteEntries(
    const std::vector<std::pair<std::string, std::string_view>>& items) {
  if (!fd_) throw ArchiveError(kErrorNotOpen, "Archive is not open");
  if (readOnly_) throw readOnlyError();

  // The new directory: existing entries in their order, a written name replacing the entry
  // it matches (letter case ignored) in place, new names at the end.
  struct Slot {
    std::string name;
    const ArchiveEntry* old = nullptr;  // null for an entry written now
    NewEntry fresh;
  };
  std::vector<Slot> slots;
  for (const auto& e : entries_) slots.push_back({e.name, &e, {}});
  std::vector<unsigned char> salts(kSaltSize * items.size());
  randombytes_buf(salts.data(), salts.size());
  const unsigned char* salt = salts.data();
  for (const auto& [name, content] : items) {
    Slot slot{name, nullptr, {}};
    appendNewEntry(name, content, Password, salt, 0, slot.fresh.local, slot.fresh.central);
    salt += kSaltSize;
    auto same = std::find_if(slots.begin(), slots.end(),
                             [&](const Slot& s) { return sameEntryName(s.name, name); });
    if (same != slots.end())
      *same = std::move(slot);
    else
      slots.push_back(std::move(slot));
  }
  if (slots.size() > 0xFFFF) throw zip64Error(slots.back().name);

  // Everything goes to a new file beside the old one, which replaces it only when complete.
  std::optional<platform::AtomicFile> out;
  try {
    out.emplace(FileName);
  } catch (const std::exception& e) {
    throwWriteFailure(FileName, e.what());
  }
  const int src = fd_.get();
  const int dst = out->fd();
  std::uint64_t written = 0;
  std::string centralDirectory;
  try {
    auto copyRange = [&](std::uint64_t from, std::uint64_t count) {
      std::string buf;
      while (count > 0) {
        std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(count, 1 << 20));
        buf.resize(chunk);
        if (!readExactAt(src, buf.data(), chunk, from)) throw dataCheckError();
        platform::writeAll(dst, buf);
        from += chunk;
        count -= chunk;
      }
    };
    // New records are gathered and written in large pieces rather than one call each.
    std::string pending;
    auto flush = [&]() {
      platform::writeAll(dst, pending);
      pending.clear();
    };
    copyRange(0, leadingSize_);
    written = leadingSize_;
    for (const Slot& s : slots) {
      if (written >= kZip32Limit) throw zip64Error(s.name);
      std::string record = s.old ? s.old->centralRecord : s.fresh.central;
      zip::set32(reinterpret_cast<unsigned char*>(record.data()) + zip::kCentralLocalOffsetField,
                 static_cast<std::uint32_t>(written));
      centralDirectory += record;
      if (s.old) {
        std::uint64_t length = localRecordSize(*s.old);
        flush();
        copyRange(s.old->localOffset, length);
        written += length;
      } else {
        pending += s.fresh.local;
        written += s.fresh.local.size();
        if (pending.size() >= (1 << 20)) flush();
      }
    }
    flush();
    if (written + centralDirectory.size() >= kZip32Limit) throw zip64Error(slots.back().name);
    zip::EndRecord end;
    end.entriesOnDisk = end.entriesTotal = static_cast<std::uint16_t>(slots.size());
    end.centralSize = static_cast<std::uint32_t>(centralDirectory.size());
    end.centralOffset = static_cast<std::uint32_t>(written);
    platform::writeAll(dst, centralDirectory + zip::encodeEndRecord(end));
  } catch (const ArchiveError&) {
    throw;
  } catch (const std::exception& e) {
    throwWriteFailure(FileName, e.what());
  }

  // Lock the new file before it takes the old one's place, so no other store slips in. It
  // never allows more than the store's files may (an older, wider mode is narrowed).
  lockForWriting(dst, FileName);
  struct stat st {};
  if (::fstat(src, &st) == 0) ::fchmod(dst, st.st_mode & 07777 & maxFileMode);
  try {
    fd_ = out->commit();
  } catch (const std::exception& e) {
    throwWriteFailure(FileName, e.what());
  }
  // What writers killed mid-update left beside the archive goes now that this one is in.
  platform::removeAbandonedFiles(FileName);
  readDirectory();
}

}  // namespace vantor::archive

/*
 * Reads and prunes one of the engine's disk cache folders. listDiskCache groups the folder's files
 * by the hash in their names, gives each group its newest modification time, then reads the key
 * from the group's "_0" file. pruneDiskCache passes that listing through removedByCleanup and
 * unlinks every file of each selected entry. Names are checked with lstat and opened with
 * O_NOFOLLOW, so symbolic links are never counted as entry files.
 */
#include "browsing/traces/disk_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>

#include "platform/file_io.h"

namespace vantor::browsing {

namespace {

constexpr std::uint64_t kEntryMagic = 0xfcfb6d1ba7725c30ULL;
constexpr std::size_t kHeaderSize = 24;
constexpr std::size_t kKeyLengthOffset = 12;
// Addresses are far shorter; a longer length is a damaged file.
constexpr std::uint32_t kLongestKey = 1024 * 1024;

// Only lowercase hex digits count, so a name with uppercase digits is not an entry.
bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// "<16 hex digits>_0", "_1" or "_s": the hash, else empty.
std::string entryHash(const std::string& name) {
  // For example "0123456789abcdef_s" gives "0123456789abcdef", while a name ending "_2" or of 17
  // characters gives empty.
  if (name.size() != 18 || name[16] != '_') return {};
  if (name[17] != '0' && name[17] != '1' && name[17] != 's') return {};
  if (!std::all_of(name.begin(), name.begin() + 16, isHexDigit)) return {};
  return name.substr(0, 16);
}

// Built byte by byte, so the result doesn't depend on the host's byte order.
std::uint32_t littleEndian32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint64_t littleEndian64(const unsigned char* p) {
  return static_cast<std::uint64_t>(littleEndian32(p)) |
         static_cast<std::uint64_t>(littleEndian32(p + 4)) << 32;
}

// The key stored in an entry's "_0" file; empty when the file is not a readable entry.
std::string readKey(const std::string& path) {
  platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!fd) return {};
  unsigned char header[kHeaderSize];
  if (!platform::readExactAt(fd.get(), header, sizeof header, 0)) return {};
  if (littleEndian64(header) != kEntryMagic) return {};
  const std::uint32_t length = littleEndian32(header + kKeyLengthOffset);
  // The length is bounded both by the constant and by what the file holds after the header, so a
  // damaged length can't make the read allocate past the file.
  if (length > kLongestKey || length > platform::fileSize(fd.get()) - kHeaderSize) return {};
  std::string key(length, '\0');
  if (!platform::readExactAt(fd.get(), key.data(), length, kHeaderSize)) return {};
  return key;
}

std::optional<TraceTime> modificationTime(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  using namespace std::chrono;
  // Seconds and nanoseconds are summed before flooring: 12 s and 999999999 ns give 12999 ms.
  const auto since = seconds(st.st_mtim.tv_sec) + nanoseconds(st.st_mtim.tv_nsec);
  return TraceTime(floor<milliseconds>(since));
}

}  // namespace

std::vector<DiskCacheEntry> listDiskCache(const std::string& folder) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return {};
  std::map<std::string, DiskCacheEntry> byHash;
  while (const dirent* item = ::readdir(dir.get())) {
    const std::string name = item->d_name;
    const std::string hash = entryHash(name);
    if (hash.empty()) continue;
    const std::optional<TraceTime> changed = modificationTime(folder + "/" + name);
    if (!changed) continue;  // gone since, or not a plain file
    // The first file of a hash creates its entry; later files add their name and may raise its
    // time.
    DiskCacheEntry& entry = byHash[hash];
    entry.hash = hash;
    entry.files.push_back(name);
    entry.entry.type = kNormalCacheEntry;
    if (!entry.entry.lastModified || *changed > *entry.entry.lastModified)
      entry.entry.lastModified = changed;
  }
  std::vector<DiskCacheEntry> entries;
  for (auto& [hash, entry] : byHash) {
    std::sort(entry.files.begin(), entry.files.end());
    // The key is read after grouping; an entry without a readable "_0" file keeps an empty source.
    entry.entry.source = readKey(folder + "/" + hash + "_0");
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<DiskCacheEntry> pruneDiskCache(const std::string& folder, TraceTime since) {
  std::vector<DiskCacheEntry> removed;
  for (DiskCacheEntry& entry : listDiskCache(folder)) {
    if (!removedByCleanup(entry.entry, since)) continue;
    bool all = true;
    for (const std::string& name : entry.files)
      if (::unlink((folder + "/" + name).c_str()) != 0 && errno != ENOENT) all = false;
    if (all) removed.push_back(std::move(entry));
  }
  return removed;
}

}  // namespace vantor::browsing

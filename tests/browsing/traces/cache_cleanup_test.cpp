// Which traces the cleanup at exit removes, and the disk cache it prunes, without the engine.

#include "browsing/traces/cache_cleanup.h"
#include "browsing/traces/disk_cache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "support/test_support.h"

using namespace vantor::browsing;
using namespace std::chrono_literals;
using vantor::test::fileExists;
using vantor::test::TempDir;
using vantor::test::writeFile;

namespace {

// The half-second part matters: a millisecond before the start still falls in the start's whole
// second, so that row is kept only if times are compared exactly, not by whole seconds.
const TraceTime kStart{std::chrono::sys_days{std::chrono::year{2024} / 3 / 31} + 1h + 59min + 59s +
                       500ms};

}  // namespace

// Each row is checked alone with removedByCleanup, then all rows together with selectForCleanup,
// whose result must hold exactly the removed rows in the rows' order.
TEST(CacheCleanup, RemovesTheThreeKindsChangedAtOrAfterTheStart) {
  struct Case {
    const char* what;
    std::uint32_t type;
    std::optional<TraceTime> changed;
    bool removed;
  };
  // A row is removed only if its type has at least one of the three kind bits and its time is at
  // or after kStart. For example, 0x00000004 | 0x00010000 has no kind bit, so it stays even when
  // later.
  const Case cases[] = {
      {"file, a second before the start", kNormalCacheEntry, kStart - 1s, false},
      {"file, a millisecond before the start", kNormalCacheEntry, kStart - 1ms, false},
      {"file, at the start", kNormalCacheEntry, kStart, true},
      {"file, later", kNormalCacheEntry, kStart + 2h, true},
      {"cookie, a second before", kCookieCacheEntry, kStart - 1s, false},
      {"cookie, at the start", kCookieCacheEntry, kStart, true},
      {"address, a second before", kUrlHistoryCacheEntry, kStart - 1s, false},
      {"address, later", kUrlHistoryCacheEntry, kStart + 1s, true},
      {"a kind bit among others", kCookieCacheEntry | 0x00000004 | 0x00010000, kStart, true},
      {"two kinds, before", kCookieCacheEntry | kUrlHistoryCacheEntry, kStart - 1s, false},
      {"no kind bit, later", 0x00000004 | 0x00010000, kStart + 1s, false},
      {"no type at all", 0, kStart, false},
      {"time unknown counts as now", kNormalCacheEntry, std::nullopt, true},
      {"time unknown, no kind bit", 0x00000002, std::nullopt, false},
  };
  std::vector<CacheEntry> all;
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    // CacheEntry is filled in order as source, type and lastModified; source doubles as the row's
    // name for the order check at the end.
    EXPECT_EQ(removedByCleanup({c.what, c.type, c.changed}, kStart), c.removed) << c.what;
    all.push_back({c.what, c.type, c.changed});
    if (c.removed) expected.push_back(c.what);
  }
  std::vector<std::string> selected;
  for (const CacheEntry& e : selectForCleanup(all, kStart)) selected.push_back(e.source);
  EXPECT_EQ(selected, expected);
}

namespace {

// An entry file as the engine writes it: the 24-byte header, then the key, then data.
std::string entryFile(const std::string& key, bool goodMagic = true) {
  // Bytes 0 to 7 take the magic unless goodMagic is false, which leaves them zero. Byte 8 is set
  // to 5. Bytes 12 to 15 hold the key length, lowest byte first. The rest stay zero.
  std::string header(24, '\0');
  const unsigned char magic[] = {0x30, 0x5c, 0x72, 0xa7, 0x1b, 0x6d, 0xfb, 0xfc};
  if (goodMagic) std::copy(std::begin(magic), std::end(magic), header.begin());
  header[8] = 5;
  const auto length = static_cast<std::uint32_t>(key.size());
  for (int i = 0; i < 4; ++i) header[12 + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
  return header + key + "<html>body</html>";
}

// Both the access and the modification time are set. For example, 1500 ms gives 1 s and 500000000
// ns. AT_SYMLINK_NOFOLLOW makes a link's own times change, not its target's.
void setModified(const std::string& path, TraceTime when) {
  const auto ms = when.time_since_epoch().count();
  const timespec times[2] = {{ms / 1000, (ms % 1000) * 1000000},
                             {ms / 1000, (ms % 1000) * 1000000}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// The time is set after writing, because the write itself would move the modification time to the
// present.
void put(const std::string& path, const std::string& bytes, TraceTime when) {
  writeFile(path, bytes);
  setModified(path, when);
}

}  // namespace

TEST(DiskCache, PrunesEntriesChangedInThisRunAndNothingElse) {
  TempDir dir;
  const std::string cache = dir.file("Cache_Data");
  const std::string outside = dir.file("outside.txt");
  ASSERT_EQ(::mkdir(cache.c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((cache + "/index-dir").c_str(), 0700), 0);
  // Flooring to milliseconds matches the precision setModified writes, so a file stamped with now
  // is compared at the same value.
  const TraceTime now =
      std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
  const TraceTime since = now - 10s;

  // a1 is a second older than since and is kept; b2 sits exactly at since and is removed.
  put(cache + "/00000000000000a1_0", entryFile("1/0/http://site.test/old"), since - 1s);
  put(cache + "/00000000000000b2_0", entryFile("1/0/http://site.test/at-start"), since);
  // Written long before, changed in this run: one of its files is new.
  put(cache + "/00000000000000c3_0", entryFile("1/0/http://site.test/changed"), since - 48h);
  // With this file, c3's newest file is one second after since, so all three of c3's files go
  // together.
  put(cache + "/00000000000000c3_1", "stream two", since + 1s);
  put(cache + "/00000000000000c3_s", "sparse", since - 48h);
  // Not readable as an entry: still removed by its time, its key unknown.
  put(cache + "/00000000000000d4_0", entryFile("1/0/http://site.test/bad", false), since + 2s);
  std::string hugeKey = entryFile("");
  // The length field becomes 0x7fffffff, far past the file's end, so the key can't be read and the
  // test expects it as empty.
  hugeKey.replace(12, 4, "\xff\xff\xff\x7f");
  put(cache + "/00000000000000e5_0", hugeKey, now);
  // The engine's other files, and names that only look like entries, stay whatever their time.
  for (const char* name :
       {"index", "index-dir/the-real-index", "00000000000000F6_0", "00000000000000f6_2",
        "00000000000000f6_0.tmp", "0000000000000f6_0", "000000000000000f6_0"})
    put(cache + "/" + name, "engine file", now);
  // A link under an entry's name is not followed, read or counted.
  put(outside, "not the cache's", now);
  // The link is named like a valid entry, which checks that a name alone does not make it one.
  ASSERT_EQ(::symlink(outside.c_str(), (cache + "/00000000000000f7_0").c_str()), 0);

  // Only a1 to e5 are expected here. The f6 look-alikes, the index files and the link are all left
  // out.
  const std::vector<DiskCacheEntry> listed = listDiskCache(cache);
  std::vector<std::string> keys;
  for (const auto& e : listed) keys.push_back(e.entry.source);
  EXPECT_EQ(keys,
            (std::vector<std::string>{"1/0/http://site.test/old", "1/0/http://site.test/at-start",
                                      "1/0/http://site.test/changed", "", ""}));
  ASSERT_EQ(listed.size(), 5u);
  // c3's three files are grouped under one entry, in name order.
  EXPECT_EQ(listed[2].files, (std::vector<std::string>{"00000000000000c3_0", "00000000000000c3_1",
                                                       "00000000000000c3_s"}));
  EXPECT_EQ(listed[2].entry.lastModified, since + 1s) << "the newest file decides";
  EXPECT_EQ(listed[2].entry.type, kNormalCacheEntry);

  std::vector<std::string> removed;
  // Each pruned entry reports its 16-hex-digit name prefix as hash; a1 is missing because it
  // changed before since.
  for (const auto& e : pruneDiskCache(cache, since)) removed.push_back(e.hash);
  EXPECT_EQ(removed, (std::vector<std::string>{"00000000000000b2", "00000000000000c3",
                                               "00000000000000d4", "00000000000000e5"}));
  EXPECT_TRUE(fileExists(cache + "/00000000000000a1_0"));
  for (const char* gone : {"00000000000000b2_0", "00000000000000c3_0", "00000000000000c3_1",
                           "00000000000000c3_s", "00000000000000d4_0", "00000000000000e5_0"})
    EXPECT_FALSE(fileExists(cache + "/" + gone)) << gone;
  for (const char* kept :
       {"index", "index-dir/the-real-index", "00000000000000F6_0", "00000000000000f6_2",
        "00000000000000f6_0.tmp", "0000000000000f6_0", "000000000000000f6_0"})
    EXPECT_TRUE(fileExists(cache + "/" + kept)) << kept;
  EXPECT_TRUE(fileExists(outside));
  struct stat st {};
  // lstat succeeding shows that the link itself was not removed either.
  EXPECT_EQ(::lstat((cache + "/00000000000000f7_0").c_str(), &st), 0);

  // A second pass finds nothing more; a cache folder that isn't there is no error.
  EXPECT_TRUE(pruneDiskCache(cache, since).empty());
  EXPECT_TRUE(listDiskCache(dir.file("missing")).empty());
  EXPECT_TRUE(pruneDiskCache(dir.file("missing"), since).empty());
}

#pragma once
// Which traces of the browsers the cleanup at exit removes. A trace is an entry of the web
// profile: a cached file, a cookie or a visited address, each with the time it was last
// changed. The cleanup removes the entries of the three kinds below that were changed at or
// after the moment the program started, whatever else they are.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantor::browsing {

// Bits of an entry's type word; an entry may carry several.
inline constexpr std::uint32_t kNormalCacheEntry = 0x00000001;      // a cached file
inline constexpr std::uint32_t kCookieCacheEntry = 0x00100000;      // a cookie
inline constexpr std::uint32_t kUrlHistoryCacheEntry = 0x00200000;  // a visited address

// A moment, to the millisecond, as an absolute time (comparisons never depend on the zone
// or on a change of summer time).
using TraceTime = std::chrono::sys_time<std::chrono::milliseconds>;

struct CacheEntry {
  std::string source;  // what the entry is about: an address, a cookie, a cache key
  std::uint32_t type = 0;
  // When it was last changed; nothing when that can't be told, which counts as now: such an
  // entry is taken for one changed in this run.
  std::optional<TraceTime> lastModified;
};

// Whether the cleanup removes `entry`: any of the three kinds, last changed at or after
// `since`.
bool removedByCleanup(const CacheEntry& entry, TraceTime since);

// The entries of `entries` that the cleanup removes, in their order.
std::vector<CacheEntry> selectForCleanup(const std::vector<CacheEntry>& entries, TraceTime since);

}  // namespace vantor::browsing

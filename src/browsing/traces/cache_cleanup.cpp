/*
 * Chooses the browser traces to remove: an entry carrying any of the three kind bits whose last
 * change, or the current time when that is unknown, is not before the given moment.
 */
#include "browsing/traces/cache_cleanup.h"

namespace vantor::browsing {

namespace {

constexpr std::uint32_t kRemovedKinds =
    kNormalCacheEntry | kCookieCacheEntry | kUrlHistoryCacheEntry;

}  // namespace

bool removedByCleanup(const CacheEntry& entry, TraceTime since) {
  if ((entry.type & kRemovedKinds) == 0) return false;
  const TraceTime changed = entry.lastModified.value_or(
      std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now()));
  return changed >= since;
}

std::vector<CacheEntry> selectForCleanup(const std::vector<CacheEntry>& entries, TraceTime since) {
  std::vector<CacheEntry> selected;
  for (const CacheEntry& entry : entries)
    if (removedByCleanup(entry, since)) selected.push_back(entry);
  return selected;
}

}  // namespace vantor::browsing

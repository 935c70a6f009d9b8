#pragma once
// The web engine's disk caches as folders of files: each entry is kept in files named after
// a 16-hex-digit hash of its key, "<hash>_0" (the key, headers and body), and, when needed,
// "<hash>_1" and "<hash>_s". The key (for a page, "1/0/" and its address) follows a 24-byte
// header in "<hash>_0". The folder's index files are left alone: the engine treats a missing
// entry file as an entry it doesn't have.

#include <string>
#include <vector>

#include "browsing/traces/cache_cleanup.h"

namespace vantor::browsing {

struct DiskCacheEntry {
  std::string hash;                // the 16 hex digits the files are named after
  std::vector<std::string> files;  // the entry's file names inside the folder, sorted
  CacheEntry entry;                // a normal entry: its key, last changed when its newest file was
};

// The entries of the cache in `folder`, sorted by hash; none when there is no such folder.
// A key that can't be read (a damaged or foreign file) is left empty.
std::vector<DiskCacheEntry> listDiskCache(const std::string& folder);

// Removes the files of the entries changed at or after `since` and gives the entries that
// went. An entry whose files can't all be removed stays out of the result; nothing is
// reported about it.
std::vector<DiskCacheEntry> pruneDiskCache(const std::string& folder, TraceTime since);

}  // namespace vantor::browsing

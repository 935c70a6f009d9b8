/*
 * Asks the kernel to populate a buffer's pages for writing in one madvise call; buffers under 64
 * KiB are left alone.
 */
#include "platform/prefault.h"

#include <sys/mman.h>
#include <unistd.h>
#include <cstdint>

namespace vantor::platform {

void prefaultForWriting(void* data, std::size_t size) {
  constexpr std::size_t kWorthIt = 64 * 1024;
  if (size < kWorthIt) return;
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  // Rounding begin up and end down to page boundaries limits the request to pages wholly inside
  // the buffer.
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(page - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
}

}  // namespace vantor::platform

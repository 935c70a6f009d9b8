#pragma once
// Maps a large buffer's pages in one system call before it is filled, instead of taking one
// page fault per 4 KiB as it is written (a few megabytes of entry data are a thousand faults).

#include <cstddef>

namespace vantor::platform {

// Asks the kernel to back the whole pages inside [data, data + size) with memory now. Only a
// hint: on a kernel without the request, or below a few pages, nothing happens.
void prefaultForWriting(void* data, std::size_t size);

}  // namespace vantor::platform

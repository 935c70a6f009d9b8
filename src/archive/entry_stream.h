#pragma once
// Reading one entry's stored bytes piece by piece: decrypted and inflated through small
// buffers, so content of any size goes to its destination without being held whole.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "archive/zip_crypto.h"

namespace vantor::archive {

// Receives an entry's content in pieces, in order. Throws to stop the read.
using ContentSink = std::function<void(const char* data, std::size_t size)>;

// Where an entry's data lies and what it must give.
struct StoredData {
  int fd = -1;
  std::uint64_t offset = 0;            // first byte after any encryption header
  std::uint64_t size = 0;              // bytes from there on
  std::uint16_t method = 0;            // stored or deflated
  std::uint64_t uncompressedSize = 0;  // what the content must come to
  std::uint32_t crc32 = 0;             // and its CRC-32
};

// Hands the content of `data` to `sink`, decrypting it with `cipher` (already past the
// encryption header) when one is given. Throws dataCheckError when the data is damaged or
// gives another size than recorded, without passing on a byte beyond that size; the CRC-32
// can only be checked once all content has gone to the sink, so a CRC failure is reported
// after it.
void streamStoredData(const StoredData& data, ZipCipher* cipher, const ContentSink& sink);

}  // namespace vantor::archive

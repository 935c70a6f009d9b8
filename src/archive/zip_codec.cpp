#include "archive/zip_codec.h"

#include <libdeflate.h>
#include <algorithm>
#include <map>
#include <memory>
#include <new>
#include <stdexcept>

#include "platform/prefault.h"

namespace vantor::archive {
namespace {

struct CompressorFree {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
struct DecompressorFree {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};
using Compressor = std::unique_ptr<libdeflate_compressor, CompressorFree>;
using Decompressor = std::unique_ptr<libdeflate_decompressor, DecompressorFree>;

// One compressor per thread and level, kept between entries: setting one up allocates far
// more than compressing a small entry costs.
libdeflate_compressor* compressorFor(int level) {
  thread_local std::map<int, Compressor> compressors;
  Compressor& c = compressors[level];
  if (!c) c.reset(libdeflate_alloc_compressor(level));
  if (!c) throw std::invalid_argument("no deflate compressor for level " + std::to_string(level));
  return c.get();
}

libdeflate_decompressor* decompressor() {
  thread_local Decompressor d(libdeflate_alloc_decompressor());
  if (!d) throw std::bad_alloc();
  return d.get();
}

}  // namespace

std::uint32_t crc32Of(std::string_view data) {
  return libdeflate_crc32(0, data.data(), data.size());
}

std::uint32_t crc32Update(std::uint32_t crc, const void* data, std::size_t size) {
  return libdeflate_crc32(crc, data, size);
}

std::string deflateRaw(std::string_view data, int level) {
  std::string out;
  deflateRawAppend(data, level, out);
  return out;
}

void deflateRawAppend(std::string_view data, int level, std::string& out) {
  libdeflate_compressor* c = compressorFor(level);
  const std::size_t start = out.size();
  out.resize(start + libdeflate_deflate_compress_bound(c, data.size()));
  const std::size_t size = libdeflate_deflate_compress(c, data.data(), data.size(),
                                                       out.data() + start, out.size() - start);
  if (size == 0) {
    out.resize(start);
    throw std::runtime_error("deflate failed");
  }
  out.resize(start + size);
}

bool inflateRawAppend(std::string_view data, std::uint64_t expectedSize, std::string& out) {
  // Deflate expands at most about 1032 to 1, which bounds what honest data can produce.
  const std::uint64_t plausible = static_cast<std::uint64_t>(data.size()) * 1032 + 64;
  if (expectedSize > plausible) return false;
  const std::size_t start = out.size();
  const auto expected = static_cast<std::size_t>(expectedSize);
  // The room grows with what the data really gives, so a size field that lies costs a few
  // more tries, never memory the data can't fill. Entries that compress up to 4 to 1 (most
  // text and pictures) succeed at the first try.
  std::size_t room = std::min(expected, std::max<std::size_t>(data.size() * 4, 1 << 16));
  for (;;) {
    out.reserve(start + room);
    platform::prefaultForWriting(out.data() + start, room);
    out.resize(start + room);
    std::size_t produced = 0;
    const libdeflate_result rc = libdeflate_deflate_decompress(
        decompressor(), data.data(), data.size(), out.data() + start, room, &produced);
    if (rc == LIBDEFLATE_SUCCESS && produced == expected) {
      out.resize(start + expected);
      return true;
    }
    if (rc != LIBDEFLATE_INSUFFICIENT_SPACE || room == expected) break;
    room = std::min(expected, room * 2);
  }
  out.resize(start);
  return false;
}

}  // namespace vantor::archive

#include "archive/zip_codec.h"

#include <libdeflate.h>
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

std::string deflateRaw(std::string_view data, int level) {
  libdeflate_compressor* c = compressorFor(level);
  std::string out(libdeflate_deflate_compress_bound(c, data.size()), '\0');
  const std::size_t size =
      libdeflate_deflate_compress(c, data.data(), data.size(), out.data(), out.size());
  if (size == 0) throw std::runtime_error("deflate failed");
  out.resize(size);
  return out;
}

bool inflateRawAppend(std::string_view data, std::uint64_t expectedSize, std::string& out) {
  // Deflate expands at most about 1032 to 1, which bounds what honest data can produce.
  const std::uint64_t plausible = static_cast<std::uint64_t>(data.size()) * 1032 + 64;
  if (expectedSize > plausible) return false;
  const std::size_t start = out.size();
  out.reserve(start + static_cast<std::size_t>(expectedSize));
  platform::prefaultForWriting(out.data() + start, static_cast<std::size_t>(expectedSize));
  out.resize(start + static_cast<std::size_t>(expectedSize));
  // Given the exact size, the call succeeds only when the data gives exactly that many bytes.
  if (libdeflate_deflate_decompress(decompressor(), data.data(), data.size(), out.data() + start,
                                    static_cast<std::size_t>(expectedSize),
                                    nullptr) != LIBDEFLATE_SUCCESS) {
    out.resize(start);
    return false;
  }
  return true;
}

}  // namespace vantor::archive

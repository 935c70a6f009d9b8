#include "archive/zip_codec.h"

#include <zlib.h>
#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>

namespace vantor::archive {

std::uint32_t crc32Of(std::string_view data) {
  uLong crc = crc32(0L, Z_NULL, 0);
  const auto* p = reinterpret_cast<const Bytef*>(data.data());
  std::size_t left = data.size();
  while (left > 0) {
    uInt chunk = static_cast<uInt>(std::min<std::size_t>(left, 1u << 30));
    crc = crc32(crc, p, chunk);
    p += chunk;
    left -= chunk;
  }
  return static_cast<std::uint32_t>(crc);
}

namespace {

// A deflate stream per thread and level, reset between entries: setting one up allocates
// about 256 KiB, which for many small entries would cost more than compressing them.
class Deflater {
 public:
  explicit Deflater(int level) {
    if (deflateInit2(&zs_, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      throw std::runtime_error("deflateInit2 failed");
  }
  ~Deflater() { deflateEnd(&zs_); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  std::string run(std::string_view data) {
    deflateReset(&zs_);
    std::string out;
    out.resize(deflateBound(&zs_, static_cast<uLong>(data.size())));
    zs_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs_.avail_in = static_cast<uInt>(data.size());
    zs_.next_out = reinterpret_cast<Bytef*>(out.data());
    zs_.avail_out = static_cast<uInt>(out.size());
    if (deflate(&zs_, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate failed");
    out.resize(zs_.total_out);
    return out;
  }

 private:
  z_stream zs_{};
};

}  // namespace

std::string deflateRaw(std::string_view data, int level) {
  thread_local std::map<int, std::unique_ptr<Deflater>> deflaters;
  auto& d = deflaters[level];
  if (!d) d = std::make_unique<Deflater>(level);
  return d->run(data);
}

bool inflateRawAppend(std::string_view data, std::uint64_t expectedSize, std::string& out) {
  z_stream zs{};
  if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return false;
  // Deflate expands at most about 1032 to 1, which bounds what honest data can produce.
  const std::uint64_t plausible = static_cast<std::uint64_t>(data.size()) * 1032 + 64;
  // One spare byte tells "more than expected" apart from "exactly".
  const std::uint64_t limit = std::min(expectedSize, plausible) + 1;
  const std::size_t start = out.size();
  // The output grows with what the data really gives, so a size field that lies costs at
  // most twice the memory of what the data produces, not what the field claims.
  std::uint64_t capacity =
      std::min<std::uint64_t>(limit, std::max<std::uint64_t>(data.size() * 4, 1 << 16));
  out.resize(start + static_cast<std::size_t>(capacity));
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  int rc;
  for (;;) {
    zs.next_out = reinterpret_cast<Bytef*>(out.data() + start + zs.total_out);
    zs.avail_out = static_cast<uInt>(capacity - zs.total_out);
    rc = inflate(&zs, Z_FINISH);
    // Room ran out: grow unless the output already holds more than expected.
    if ((rc != Z_OK && rc != Z_BUF_ERROR) || zs.avail_out != 0 || capacity == limit) break;
    capacity = std::min(limit, capacity * 2);
    out.resize(start + static_cast<std::size_t>(capacity));
  }
  const std::uint64_t produced = zs.total_out;
  inflateEnd(&zs);
  if (rc != Z_STREAM_END || produced != expectedSize) {
    out.resize(start);
    return false;
  }
  out.resize(start + static_cast<std::size_t>(produced));
  return true;
}

}  // namespace vantor::archive

#pragma once
// Deflate, inflate and CRC-32 of whole entries, through libdeflate.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantor::archive {

std::uint32_t crc32Of(std::string_view data);
// The CRC-32 of what came before (`crc`, 0 at the start) followed by `size` more bytes.
std::uint32_t crc32Update(std::uint32_t crc, const void* data, std::size_t size);
// Raw deflate (no zlib header), as ZIP method 8 stores it.
std::string deflateRaw(std::string_view data, int level);
// The same, appended to `out`.
void deflateRawAppend(std::string_view data, int level, std::string& out);
// Inflates raw deflate data that must give exactly `expectedSize` bytes. Output grows with
// what the data gives and never past that size, so a lying size field can't make it
// allocate more than the data produces. Nothing when the data is damaged or its size
// differs.
// The result is appended to `out`; on failure `out` is left as it was and false returned.
bool inflateRawAppend(std::string_view data, std::uint64_t expectedSize, std::string& out);

}  // namespace vantor::archive

/*
 * Checks a package icon that is held whole in memory, keeping no state. checkPngIcon reads the
 * signature and IHDR, and requires a square picture of a theme size. It then walks every chunk,
 * checking its CRC-32 and gathering the IDAT bodies, and inflates the gathered data to confirm it
 * gives exactly the filtered-row byte count the header implies. svgIconProblem only looks at what
 * precedes the first element.
 */
#include "icon_check.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace vantor::brand {
namespace {

// The width must be one of these sizes. checkPngIcon's refusal message lists them too, so the two
// must be kept in step.
constexpr std::array<unsigned, 11> kThemeSizes = {16, 22, 24, 32, 48, 64, 96, 128, 192, 256, 512};

// Reads a big-endian value; the caller makes sure that at + 4 does not pass the end.
std::uint32_t be32(std::string_view bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

// Bits per pixel of a colour type and bit depth PNG allows; 0 for any other pair.
unsigned bitsPerPixel(unsigned colourType, unsigned depth) {
  auto oneOf = [&](std::initializer_list<unsigned> depths) {
    return std::find(depths.begin(), depths.end(), depth) != depths.end();
  };
  switch (colourType) {
    case 0:
      return oneOf({1, 2, 4, 8, 16}) ? depth : 0;  // grey
    case 2:
      return oneOf({8, 16}) ? 3 * depth : 0;  // RGB
    case 3:
      return oneOf({1, 2, 4, 8}) ? depth : 0;  // palette
    case 4:
      return oneOf({8, 16}) ? 2 * depth : 0;  // grey and alpha
    case 6:
      return oneOf({8, 16}) ? 4 * depth : 0;  // RGBA
    default:
      return 0;
  }
}

// Bytes of filtered rows the picture data inflates to: a filter byte and the pixels of each
// row, of each of the seven passes when interlaced.
std::uint64_t filteredBytes(std::uint64_t width, std::uint64_t height, unsigned bpp,
                            bool interlaced) {
  auto rows = [&](std::uint64_t w, std::uint64_t h) {
    // Each row is a filter byte plus the row's pixels rounded up to whole bytes. For example, a
    // 16×16 RGBA picture of depth 8 has bpp 32, so a row is 1 + (512 + 7) / 8 = 65 bytes and the
    // total is 16 × 65 = 1040.
    return w == 0 || h == 0 ? 0 : h * (1 + (w * bpp + 7) / 8);
  };
  if (!interlaced) return rows(width, height);
  // Each row gives {x start, y start, x step, y step}, the seven passes of Adam7 interlacing.
  constexpr unsigned pass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                   {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  std::uint64_t total = 0;
  for (const auto& p : pass)
    total += rows((width + p[2] - 1 - p[0]) / p[2] * (width > p[0]),
                  (height + p[3] - 1 - p[1]) / p[3] * (height > p[1]));
  return total;
}

// Inflates the concatenated IDAT data, counting what it gives without keeping it; true when
// the stream ends having given exactly `expected` bytes.
bool inflatesTo(std::string_view data, std::uint64_t expected) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  std::array<unsigned char, 16384> out;
  std::uint64_t produced = 0;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  int result = Z_OK;
  // The loop stops once more than expected has come out, so an oversized stream is refused without
  // being inflated whole.
  while (result == Z_OK && produced <= expected) {
    z.next_out = out.data();
    z.avail_out = out.size();
    result = inflate(&z, Z_NO_FLUSH);
    produced += out.size() - z.avail_out;
    // Z_BUF_ERROR means no progress is possible. Z_OK with the input used up but output room left
    // means the data ended before the stream's end marker.
    if (result == Z_BUF_ERROR || (result == Z_OK && z.avail_in == 0 && z.avail_out != 0)) break;
  }
  inflateEnd(&z);
  return result == Z_STREAM_END && produced == expected;
}

}  // namespace

PngCheck checkPngIcon(std::string_view bytes) {
  // 33 bytes is the 8-byte signature plus a 25-byte IHDR chunk (length, type, 13 data bytes, CRC).
  // IHDR must be the first chunk and must have length 13.
  if (bytes.size() < 8 + 25 || bytes.substr(0, 8) != std::string_view("\x89PNG\r\n\x1a\n", 8) ||
      be32(bytes, 8) != 13 || bytes.substr(12, 4) != "IHDR")
    return {std::nullopt, "not a PNG picture"};
  // The IHDR data starts at byte 16: width at 16, height at 20, depth 24, colour type 25,
  // compression 26, filter 27, interlace 28.
  const std::uint32_t width = be32(bytes, 16), height = be32(bytes, 20);
  const unsigned depth = static_cast<unsigned char>(bytes[24]),
                 colourType = static_cast<unsigned char>(bytes[25]);
  const unsigned interlace = static_cast<unsigned char>(bytes[28]);
  const unsigned bpp = bitsPerPixel(colourType, depth);
  // The compression and filter methods must both be 0, and interlace must be 0 or 1.
  if (bpp == 0 || bytes[26] != 0 || bytes[27] != 0 || interlace > 1)
    return {std::nullopt, "not a PNG picture"};
  if (width != height) return {std::nullopt, "not square"};
  if (std::find(kThemeSizes.begin(), kThemeSizes.end(), width) == kThemeSizes.end())
    return {std::nullopt,
            "not of an icon size (16, 22, 24, 32, 48, 64, 96, 128, 192, 256 or 512 pixels)"};

  std::string data;
  bool ended = false;
  // Each chunk is a 4-byte length, a 4-byte type, the body and a 4-byte CRC, i.e. 12 bytes plus
  // the body. The walk starts at IHDR and stops after IEND; bytes after IEND are not examined.
  for (std::size_t at = 8; !ended;) {
    if (bytes.size() - at < 12) return {std::nullopt, "a PNG picture cut short"};
    const std::uint32_t length = be32(bytes, at);
    // Comparing against the space left after the 12 fixed bytes keeps the check free of overflow.
    if (length > bytes.size() - at - 12) return {std::nullopt, "a PNG picture cut short"};
    const std::string_view type = bytes.substr(at + 4, 4);
    const std::string_view body = bytes.substr(at + 8, length);
    // The CRC covers the type and the body but not the length.
    const uLong crc = crc32(crc32(0, nullptr, 0),
                            reinterpret_cast<const Bytef*>(bytes.data() + at + 4), length + 4);
    if (crc != be32(bytes, at + 8 + length)) return {std::nullopt, "a damaged PNG picture"};
    if (type == "IDAT") data.append(body);
    ended = type == "IEND";
    at += 12 + length;
  }
  if (!inflatesTo(data, filteredBytes(width, height, bpp, interlace == 1)))
    return {std::nullopt, "its picture data does not hold the pixels its header gives"};
  // On success the problem string is empty.
  return {PngIcon{width}, {}};
}

std::optional<std::string> svgIconProblem(std::string_view bytes) {
  std::string_view text = bytes;
  // A UTF-8 byte order mark is skipped.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // Before the root element an SVG file has only an XML declaration, comments, a DOCTYPE and
  // white space.
  for (;;) {
    // When there is nothing but white space, find gives npos and min makes the whole text be
    // removed.
    text.remove_prefix(std::min(text.size(), text.find_first_not_of(" \t\r\n")));
    // "<svg" must be followed by white space or '>', so a name such as "<svgx" does not count.
    if (text.substr(0, 4) == "<svg" && text.size() > 4 &&
        std::string_view(" \t\r\n>").find(text[4]) != std::string_view::npos)
      return std::nullopt;
    // Each allowed prolog item is skipped up to its closing marker, then the loop looks again.
    const char* end = text.substr(0, 5) == "<?xml"       ? "?>"
                      : text.substr(0, 4) == "<!--"      ? "-->"
                      : text.substr(0, 9) == "<!DOCTYPE" ? ">"
                                                         : nullptr;
    // Anything else is refused, including text that is empty by now.
    if (!end) return "not an SVG picture (its first element is not <svg>)";
    const std::size_t close = text.find(end);
    if (close == std::string_view::npos)
      return "not an SVG picture (its first element is not <svg>)";
    text.remove_prefix(close + std::string_view(end).size());
  }
}

}  // namespace vantor::brand

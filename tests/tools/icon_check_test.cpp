// The checks of a branded package's icon, on pictures made here: a PNG's header must agree
// with its picture data, whose size the tool would otherwise take on trust.

#include "icon_check.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

using namespace vantor::brand;

namespace {

// Most significant byte first, as PNG stores its numbers: 48 gives 00 00 00 30.
std::string be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// The length counts only the body, while the CRC-32 covers type and body together.
std::string chunk(const std::string& type, const std::string& body) {
  const std::string typed = type + body;
  const uLong crc =
      crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
  return be32(static_cast<std::uint32_t>(body.size())) + typed +
         be32(static_cast<std::uint32_t>(crc));
}

// compress writes a zlib stream, the form IDAT data takes; compressBound sizes for the worst case,
// compress sets size to the bytes written, and the resize drops the rest.
std::string deflated(const std::string& raw) {
  uLongf size = compressBound(raw.size());
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
           raw.size());
  out.resize(size);
  return out;
}

// The data size is set apart from width and height so a case can build a header its data does not
// fit.
struct Png {
  std::uint32_t width, height;
  unsigned depth = 8, colourType = 6, interlace = 0;
  std::size_t rawBytes;  // bytes of filtered rows in the picture data (all filter 0, black)
};

// IHDR holds 13 bytes: width, height, depth, colour type, compression 0, filter 0, interlace.
// Palette pictures get a six-byte PLTE of two black entries before their data.
std::string makePng(const Png& p) {
  const std::string header =
      be32(p.width) + be32(p.height) +
      std::string{static_cast<char>(p.depth), static_cast<char>(p.colourType), 0, 0,
                  static_cast<char>(p.interlace)};
  std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header);
  if (p.colourType == 3) png += chunk("PLTE", std::string(6, '\0'));
  const std::string data = deflated(std::string(p.rawBytes, '\0'));
  // Split in two chunks, as encoders do for larger pictures.
  png +=
      chunk("IDAT", data.substr(0, data.size() / 2)) + chunk("IDAT", data.substr(data.size() / 2));
  return png + chunk("IEND", "");
}

}  // namespace

TEST(IconCheck, PngHeaderMustMatchItsPictureData) {
  // Interlaced 48 x 48 RGBA: the seven passes' rows, each with its filter byte.
  const std::size_t adam7 = 6 * (1 + 6 * 4) + 6 * (1 + 6 * 4) + 6 * (1 + 12 * 4) +
                            12 * (1 + 12 * 4) + 12 * (1 + 24 * 4) + 24 * (1 + 24 * 4) +
                            24 * (1 + 48 * 4);
  // Plain data is height rows of one filter byte plus the row: 48 RGBA is 48 × (1 + 192) = 9264, a
  // 16-bit grey row 16 wide is 32 bytes, a 1-bit row 32 wide is 4. The Adam7 sum is 9306, so
  // interlaced data read as plain is 42 bytes too long.
  struct Case {
    const char* what;
    Png png;
    unsigned size;  // 0: refused
    const char* problem;
  } cases[] = {
      {"48 RGBA", {48, 48, 8, 6, 0, 48 * (1 + 48 * 4)}, 48, ""},
      {"16 grey 16-bit", {16, 16, 16, 0, 0, 16 * (1 + 32)}, 16, ""},
      {"32 palette 1-bit", {32, 32, 1, 3, 0, 32 * (1 + 4)}, 32, ""},
      {"48 RGBA interlaced", {48, 48, 8, 6, 1, adam7}, 48, ""},
      {"header far larger than its data",
       {2147483647, 2147483647, 8, 6, 0, 16 * (1 + 16 * 4)},
       0,
       "not of an icon size"},
      {"header 64 on 16's data",
       {64, 64, 8, 6, 0, 16 * (1 + 16 * 4)},
       0,
       "does not hold the pixels"},
      {"one byte more than the header's",
       {48, 48, 8, 6, 0, 48 * (1 + 48 * 4) + 1},
       0,
       "does not hold the pixels"},
      {"interlaced data read as plain", {48, 48, 8, 6, 0, adam7}, 0, "does not hold the pixels"},
      {"not square", {48, 32, 8, 6, 0, 32 * (1 + 48 * 4)}, 0, "not square"},
      {"square, not an icon size", {50, 50, 8, 6, 0, 50 * (1 + 50 * 4)}, 0, "not of an icon size"},
      {"RGB at 4 bits, which PNG has not",
       {16, 16, 4, 2, 0, 16 * (1 + 24)},
       0,
       "not a PNG picture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PngCheck check = checkPngIcon(makePng(c.png));
    EXPECT_EQ(check.icon ? check.icon->size : 0u, c.size);
    EXPECT_NE(check.problem.find(c.problem), std::string::npos) << check.problem;
  }

  const std::string good = makePng({16, 16, 8, 6, 0, 16 * (1 + 16 * 4)});
  std::string damaged = good;
  // The signature's 8 bytes and the 25-byte IHDR end at 33, and the IDAT length fills 33 to 36, so
  // byte 40 is the last letter of the type, which the CRC covers.
  damaged[40] ^= 1;  // in the first IDAT chunk: its CRC no longer matches
  // With its empty body IEND is 12 bytes, so dropping 12 removes just it, and dropping 20 also
  // cuts the last IDAT's CRC and four data bytes.
  struct Bad {
    const char* what;
    std::string bytes;
    const char* problem;
  } bad[] = {
      {"a JPEG", "\xFF\xD8\xFF\xE0", "not a PNG picture"},
      {"cut in its data", good.substr(0, good.size() - 20), "cut short"},
      {"without IEND", good.substr(0, good.size() - 12), "cut short"},
      {"a flipped byte", damaged, "damaged"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    const PngCheck check = checkPngIcon(b.bytes);
    EXPECT_FALSE(check.icon);
    EXPECT_NE(check.problem.find(b.problem), std::string::npos) << check.problem;
  }
}

// The svg element must come first, though a byte-order mark, declaration, comment and doctype may
// precede it; refused are empty text, non-XML, svg inside another root, a name only starting with
// svg, and an unclosed comment holding svg.
TEST(IconCheck, SvgMustStartWithItsSvgElement) {
  for (const char* svg :
       {"<svg xmlns=\"http://www.w3.org/2000/svg\"/>",
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- icon -->\n<!DOCTYPE svg>\n<svg>\n</svg>"})
    EXPECT_FALSE(svgIconProblem(svg)) << svg;
  for (const char* notSvg :
       {"", "root:x:0:0::/root:/bin/bash\n", "<?xml version=\"1.0\"?><html><svg/></html>",
        "<svgfoo/>", "<!-- never closed <svg>"})
    EXPECT_TRUE(svgIconProblem(notSvg)) << notSvg;
}

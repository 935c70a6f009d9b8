/*
 * Checks decoding of JPEG bytes in two ways: into a packed three-byte RGB image, and through a
 * callback that returns caller-owned rows for 32-bit pixels. Every test picture comes from
 * makeJpeg and has one colour, so decoded pixels are compared with that colour within a tolerance
 * for lossy coding. Two helpers find the SOF0 size fields and overwrite them, which gives headers
 * that declare sizes the data does not hold. The error tests expect an ImageError whose text names
 * the file and starts with a fixed phrase.
 */
#include "settings/jpeg_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "settings_fixtures.h"

using namespace vantor::settings;
using vantor::test::makeJpeg;

namespace {

// Offset of the first SOF0 segment's height field in a baseline JPEG.
std::size_t sofSizeOffset(const std::string& jpeg) {
  // npos is passed through unchanged so a missing marker stays visible. The +5 skips the two
  // marker bytes, the two-byte segment length and the one-byte sample precision, which lands on
  // the big-endian height.
  const std::size_t sof = jpeg.find("\xFF\xC0");
  return sof == std::string::npos ? sof : sof + 5;
}

// Writes height and then width as big-endian 16-bit values; for example, a width of 60000 becomes
// the bytes 0xEA, 0x60. The picture must contain an SOF0 marker.
std::string withDeclaredSize(std::string jpeg, int width, int height) {
  const std::size_t at = sofSizeOffset(jpeg);
  jpeg[at] = static_cast<char>(height >> 8);
  jpeg[at + 1] = static_cast<char>(height & 0xFF);
  jpeg[at + 2] = static_cast<char>(width >> 8);
  jpeg[at + 3] = static_cast<char>(width & 0xFF);
  return jpeg;
}

}  // namespace

TEST(JpegImage, DecodesSizeAndColours) {
  const RgbImage image = decodeJpeg(makeJpeg(31, 7, 200, 30, 40));
  EXPECT_EQ(image.width, 31);
  EXPECT_EQ(image.height, 7);
  // 31 pixels times 3 bytes gives 93, so rows are packed with no padding to a four-byte boundary.
  EXPECT_EQ(image.bytesPerLine(), 93);
  ASSERT_EQ(image.pixels.size(), 31u * 7u * 3u);
  // Checking the far corner shows that the whole buffer carries the colour, not only its start;
  // the 4 allows for rounding in the lossy round trip.
  const std::size_t last = image.pixels.size() - 3;
  EXPECT_NEAR(image.pixels[last], 200, 4);
  EXPECT_NEAR(image.pixels[last + 1], 30, 4);
  EXPECT_NEAR(image.pixels[last + 2], 40, 4);
}

// The 32-bit layout holds the same colours as the three-byte one, as 0xffRRGGBB values, and
// keeps to the caller's row length.
TEST(JpegImage, DecodesIntoThirtyTwoBitPixelsOfTheCallersRows) {
  const std::string jpeg = makeJpeg(13, 5, 200, 30, 40);
  const RgbImage rgb = decodeJpeg(jpeg);
  // 64 bytes per row: 52 for thirteen 4-byte pixels plus 12 of padding, so word 13 of each row is
  // padding.
  constexpr int kRowBytes = 13 * 4 + 12;  // rows padded past the pixels
  // Prefilled with a marker value so untouched padding can be told apart from written pixels.
  std::vector<std::uint32_t> rows(kRowBytes / 4 * 5, 0x12345678u);
  int placedWidth = 0, placedHeight = 0;
  // The callback receives the picture size and returns where to write it; the empty second
  // argument is the name that error texts would quote.
  decodeJpegInto(jpeg, {}, PixelLayout::Rgb32, [&](int width, int height) {
    placedWidth = width;
    placedHeight = height;
    return PixelPlace{reinterpret_cast<std::uint8_t*>(rows.data()), kRowBytes};
  });
  EXPECT_EQ(placedWidth, 13);
  EXPECT_EQ(placedHeight, 5);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 13; ++x) {
      const std::uint8_t* p = &rgb.pixels[static_cast<std::size_t>(y * rgb.bytesPerLine() + x * 3)];
      // Built from the three-byte decode: alpha forced to 0xFF, red in bits 16-23, green in 8-15,
      // blue in 0-7.
      const std::uint32_t wanted =
          0xFF000000u | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
      // Rows are indexed by kRowBytes / 4, which is 16 words, not by the picture width of 13.
      ASSERT_EQ(rows[static_cast<std::size_t>(y * kRowBytes / 4 + x)], wanted) << x << "," << y;
    }
    EXPECT_EQ(rows[static_cast<std::size_t>(y * kRowBytes / 4 + 13)], 0x12345678u)
        << "padding of row " << y;
  }
}

TEST(JpegImage, PlaceWithoutPixelsIsRefused) {
  try {
    // A PixelPlace with no pointer must be refused with ImageError naming the file and its size,
    // not written to.
    decodeJpegInto(makeJpeg(8, 8), "softart.jpg", PixelLayout::Rgb32,
                   [](int, int) { return PixelPlace{}; });
    ADD_FAILURE() << "decoded";
  } catch (const ImageError& e) {
    EXPECT_STREQ(e.what(),
                 "The picture \"softart.jpg\" can't be shown: there is not enough memory for its 8 "
                 "x 8 pixels.");
  }
}

TEST(JpegImage, CutShortPictureDecodesAsFarAsItGoes) {
  const std::string whole = makeJpeg(64, 64);
  // Cutting 20 bytes into the scan keeps the whole header, so the size is still known though most
  // of the coded data is gone.
  const std::size_t scanStart = whole.find("\xFF\xDA");  // start of scan: the pixel data
  ASSERT_NE(scanStart, std::string::npos);
  const RgbImage image = decodeJpeg(whole.substr(0, scanStart + 20));
  EXPECT_EQ(image.width, 64);
  EXPECT_EQ(image.height, 64);
}

TEST(JpegImage, RefusesWhatItCantDecodeWithAClearText) {
  const std::string good = makeJpeg(16, 16);
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Each case must throw; only the shared message prefix is checked, because the reason that
  // follows differs from case to case.
  const Case cases[] = {
      {"empty", ""},
      {"not a JPEG", "\x89PNG\r\n\x1A\n0000000000000000"},
      {"only the start marker", good.substr(0, 2)},
      {"header cut inside", good.substr(0, 40)},
      {"zero width", withDeclaredSize(good, 0, 16)},
      // Sizes a small file can't honestly hold: refused before the pixels are allocated.
      {"side too long", withDeclaredSize(good, 60000, 16)},
      {"too many pixels", withDeclaredSize(good, 16000, 16000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      decodeJpeg(c.bytes, "softart.jpg");
      ADD_FAILURE() << "decoded";
    } catch (const ImageError& e) {
      // rfind at position 0 works as a starts-with check.
      EXPECT_EQ(std::string(e.what()).rfind("The picture \"softart.jpg\" can't be shown: ", 0), 0u)
          << e.what();
    }
  }
}

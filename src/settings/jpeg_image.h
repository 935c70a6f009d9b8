#pragma once
// JPEG pictures decoded in the core, so size rules (the 468 x 60 banner) and broken
// pictures are decided without a display.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vantor::settings {

class ImageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Rows top to bottom, three bytes (red, green, blue) per pixel, no padding.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  int bytesPerLine() const { return width * 3; }
};

// The largest picture the decoder accepts, checked against the header before anything is
// allocated: no side beyond kMaxImageSide pixels, no more than kMaxImagePixels in all.
inline constexpr int kMaxImageSide = 16384;
inline constexpr std::int64_t kMaxImagePixels = 40'000'000;

// Decodes a JPEG picture. Throws ImageError with a readable text, naming the picture by
// `name` when one is given ("The picture \"softart.jpg\" can't be shown: ..."), when the
// bytes are not a JPEG picture the decoder can read or the picture is beyond the limits.
// A picture the decoder can read only partly (a file cut short) is decoded as far as it goes.
RgbImage decodeJpeg(std::string_view bytes, std::string_view name = {});

}  // namespace vantor::settings

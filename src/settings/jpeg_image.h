#pragma once
// JPEG pictures decoded in the core, so size rules (the 468 x 60 banner) and broken
// pictures are decided without a display.

#include <cstdint>
#include <functional>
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

// How decoded pixels lie in memory.
enum class PixelLayout {
  Rgb,    // three bytes: red, green, blue
  Rgb32,  // one 32-bit value 0xffRRGGBB in the machine's byte order, as window systems keep
          // their pixels: a picture decoded so is shown without a conversion
};

// Where the caller wants the pixels: the first row and the bytes from one row to the next.
struct PixelPlace {
  std::uint8_t* pixels = nullptr;
  int bytesPerLine = 0;
};

// Decodes as decodeJpeg does (same checks, same errors), into memory the caller provides:
// `place` is called once, with the checked width and height, before any pixel is written.
// A place without pixels (the caller could not allocate them) is refused with an ImageError.
void decodeJpegInto(std::string_view bytes, std::string_view name, PixelLayout layout,
                    const std::function<PixelPlace(int width, int height)>& place);

}  // namespace vantor::settings

// Decoding the banner and background pictures of the settings archive.

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "settings/jpeg_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantor::settings;
  try {
    // Odd sizes take the 32-bit layout into rows the fuzzer allocates, even ones the default.
    if (size % 2) {
      std::vector<std::uint8_t> pixels;
      decodeJpegInto(vantor::fuzzing::asText(data, size), "x.jpg", PixelLayout::Rgb32,
                     [&](int width, int height) {
                       pixels.resize(std::size_t(width) * std::size_t(height) * 4);
                       return PixelPlace{pixels.data(), width * 4};
                     });
    } else {
      const auto image = decodeJpeg(vantor::fuzzing::asText(data, size), "x.jpg");
      if (image.pixels.size() != std::size_t(image.width) * std::size_t(image.height) * 3)
        vantor::fuzzing::fail("pixel buffer does not match the size");
    }
  } catch (const ImageError&) {
  }
  return 0;
}

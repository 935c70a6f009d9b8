// Decoding the banner and background pictures of the settings archive.

#include <string>

#include "fuzz_support.h"
#include "settings/jpeg_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const auto image = vantor::settings::decodeJpeg(vantor::fuzzing::asText(data, size), "x.jpg");
    if (image.pixels.size() != std::size_t(image.width) * std::size_t(image.height) * 3)
      vantor::fuzzing::fail("pixel buffer does not match the size");
  } catch (const vantor::settings::ImageError&) {
  }
  return 0;
}

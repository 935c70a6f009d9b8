#include "settings/jpeg_image.h"

#include <turbojpeg.h>

#include <bit>
#include <memory>

namespace vantor::settings {

namespace {

struct HandleCloser {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using Decompressor = std::unique_ptr<void, HandleCloser>;

std::string decoderText(tjhandle handle) {
  const char* text = tjGetErrorStr2(handle);
  return text && *text ? text : "unknown decoder error";
}

[[noreturn]] void fail(std::string_view name, const std::string& reason) {
  std::string text = "The picture ";
  if (!name.empty()) text += "\"" + std::string(name) + "\" ";
  throw ImageError(text + "can't be shown: " + reason + ".");
}

}  // namespace

void decodeJpegInto(std::string_view bytes, std::string_view name, PixelLayout layout,
                    const std::function<PixelPlace(int width, int height)>& place) {
  if (bytes.empty()) fail(name, "it is empty");
  Decompressor handle(tjInitDecompress());
  if (!handle) fail(name, "the JPEG decoder can't be started");
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  // The decoder takes an unsigned long size; a picture of 4 GiB and more is refused anyway.
  if (bytes.size() > 0xFFFFFFFFu) fail(name, "it is too large");
  const auto size = static_cast<unsigned long>(bytes.size());

  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  if (tjDecompressHeader3(handle.get(), data, size, &width, &height, &subsampling, &colourspace) !=
      0)
    fail(name, "it is not a readable JPEG image (" + decoderText(handle.get()) + ")");
  // The header's sizes come from the file: check them before allocating anything.
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
      static_cast<std::int64_t>(width) * height > kMaxImagePixels)
    fail(name, "its size of " + std::to_string(width) + " x " + std::to_string(height) +
                   " pixels is beyond what the program shows");

  const PixelPlace to = place(width, height);
  if (!to.pixels)
    fail(name, "there is not enough memory for its " + std::to_string(width) + " x " +
                   std::to_string(height) + " pixels");
  // The decoder fills the fourth byte of TJPF_BGRX/XRGB with 0xff: exactly a 0xffRRGGBB value.
  const int format = layout == PixelLayout::Rgb                   ? TJPF_RGB
                     : std::endian::native == std::endian::little ? TJPF_BGRX
                                                                  : TJPF_XRGB;
  // LIMITSCANS refuses progressive pictures with an absurd number of scans, which would
  // otherwise take minutes to decode.
  if (tjDecompress2(handle.get(), data, size, to.pixels, width, to.bytesPerLine, height, format,
                    TJFLAG_ACCURATEDCT | TJFLAG_LIMITSCANS) != 0 &&
      tjGetErrorCode(handle.get()) != TJERR_WARNING)
    fail(name, "it is not a readable JPEG image (" + decoderText(handle.get()) + ")");
}

RgbImage decodeJpeg(std::string_view bytes, std::string_view name) {
  RgbImage image;
  decodeJpegInto(bytes, name, PixelLayout::Rgb, [&image](int width, int height) {
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    return PixelPlace{image.pixels.data(), image.bytesPerLine()};
  });
  return image;
}

}  // namespace vantor::settings

// The checks of a branded package's icon (vantor-brand deb) on any file: a PNG accepted is
// square, of an icon size; nothing crashes, hangs or takes memory beyond the file's own.

#include <algorithm>
#include <array>
#include <string>

#include "fuzz_support.h"
#include "icon_check.h"

using namespace vantor::brand;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = vantor::fuzzing::asText(data, size);
  const PngCheck png = checkPngIcon(bytes);
  constexpr std::array<unsigned, 11> sizes = {16, 22, 24, 32, 48, 64, 96, 128, 192, 256, 512};
  if (png.icon && std::find(sizes.begin(), sizes.end(), png.icon->size) == sizes.end())
    vantor::fuzzing::fail("a PNG of no icon size was accepted");
  if (png.icon != std::nullopt && !png.problem.empty())
    vantor::fuzzing::fail("accepted with a problem");
  if (!png.icon && png.problem.empty()) vantor::fuzzing::fail("refused without a reason");
  (void)svgIconProblem(bytes);
  return 0;
}

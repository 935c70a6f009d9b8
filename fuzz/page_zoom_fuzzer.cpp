// The file of zoom levels per site, as it may have been damaged or edited by hand. Reading
// never fails; what it keeps must come out of writing and reading again unchanged, with every
// level within the zoom limits.

#include <string>

#include "browsing/page_tools/page_zoom.h"
#include "fuzz_support.h"

using namespace vantor::browsing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ZoomLevels levels = ZoomLevels::parse(vantor::fuzzing::asText(data, size));
  const std::string text = levels.text();
  if (ZoomLevels::parse(text).text() != text)
    vantor::fuzzing::fail("written levels read back differently");
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::size_t eq = text.rfind('=', end);
    const int percent = std::stoi(text.substr(eq + 1, end - eq - 1));
    if (percent < kMinZoomPercent || percent > kMaxZoomPercent || percent == kNormalZoomPercent)
      vantor::fuzzing::fail("a level out of range was kept");
    if (levels.percentFor(text.substr(start, eq - start)) != percent)
      vantor::fuzzing::fail("a written level is not the one looked up");
    start = end + 1;
  }
  return 0;
}

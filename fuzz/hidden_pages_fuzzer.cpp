// The record file of shown hidden pages (BookID.hid), as another program may have left it.
// When DoHiddenUrl says "show it now", the file must end with the site's "HiddenN=TRUE"
// line and still hold the lines it held. (A file whose first line for the site says
// anything but TRUE keeps deciding: the page shows again on the next click, as documented.)

#include <string>

#include "browsing/navigation/hidden_pages.h"
#include "fuzz_support.h"

using namespace vantor::browsing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string& folder = vantor::fuzzing::scratchFolder();
  const int site = data[0] % 10;
  const std::string_view before = vantor::fuzzing::asText(data + 1, size - 1);
  vantor::fuzzing::writeFile(hiddenRecordPath(folder, "book"), before);
  try {
    if (DoHiddenUrl(folder, "book", site, "https://hidden.example/")) {
      const std::string after = vantor::fuzzing::readFile(hiddenRecordPath(folder, "book"));
      const std::string line = "Hidden" + std::to_string(site + 1) + "=TRUE\r\n";
      if (after.size() < before.size() + line.size() ||
          after.compare(after.size() - line.size(), line.size(), line) != 0)
        vantor::fuzzing::fail("the shown page was not recorded after the file's lines");
    }
  } catch (const HiddenPagesError&) {
  }
  return 0;
}

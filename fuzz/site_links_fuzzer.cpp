// Reading the ten addresses and names from siteinfo.txt. What the editor writes back for
// links it read (when it may write them) must read back as the same links.

#include <string>

#include "fuzz_support.h"
#include "settings/site_links.h"

using namespace vantor::settings;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const SiteLinks links = parseSiteLinks(vantor::fuzzing::asText(data, size));
  try {
    checkSiteLinks(links);
  } catch (const SiteLinksError&) {
    return 0;
  }
  const SiteLinks again = parseSiteLinks(siteLinksText(links));
  if (again.url != links.url || again.text != links.text)
    vantor::fuzzing::fail("saved site links read back differently");
  return 0;
}

// The address parser and decisions of the navigation policy, on addresses a page can make
// its browser report. Parts of the input: the reported address, the site's own address and
// its hidden page.

#include <string>

#include "browsing/navigation_policy.h"
#include "fuzz_support.h"

using namespace vantor::browsing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = vantor::fuzzing::splitParts(vantor::fuzzing::asText(data, size), 3);
  const std::string_view address = parts[0];
  const std::string domain = GetDomain(address);
  if (domain.size() > 255) vantor::fuzzing::fail("host longer than 255 characters");
  IsInBlockList(address);
  vantor::settings::SiteSlot slot;
  slot.SiteUrl = std::string(parts[1]);
  slot.Hidden = std::string(parts[2]);
  for (bool inside : {false, true}) {
    slot.Inside = inside;
    const NavigationDecision d = decideSiteNavigation(slot, address);
    if (d.action == NavigationDecision::Action::OpenOutside && d.outsideAddress.empty())
      vantor::fuzzing::fail("an empty address handed out");
  }
  const NavigationDecision fixed = decideFixedPageNavigation(parts[1], address);
  if (fixed.action == NavigationDecision::Action::OpenOutside && fixed.outsideAddress.empty())
    vantor::fuzzing::fail("an empty address handed out");
  return 0;
}

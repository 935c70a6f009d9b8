// The address parser and decisions of the navigation policy, and what the guard lets leave
// the program, on addresses a page can make its browser report. Parts of the input: the
// reported address, the site's own address and its hidden page.

#include <string>

#include "browsing/navigation_guard.h"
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
  // Whoever starts it, only web addresses leave, and mail addresses the user clicked.
  NavigationGuard guard;
  for (int bits = 0; bits < 8; ++bits) {
    const NavigationContext context{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
    const NavigationDecision d = guard.decide(
        address, context, [&](std::string_view a) { return decideSiteNavigation(slot, a); });
    if (d.action != NavigationDecision::Action::OpenOutside) continue;
    const AddressScheme scheme = addressScheme(d.outsideAddress);
    const bool mailClicked =
        scheme == AddressScheme::Mail && context.mainFrame && context.userStarted;
    if (scheme != AddressScheme::Web && !mailClicked)
      vantor::fuzzing::fail("an address handed out that may not leave");
  }
  const NavigationDecision fixed = decideFixedPageNavigation(parts[1], address);
  if (fixed.action == NavigationDecision::Action::OpenOutside && fixed.outsideAddress.empty())
    vantor::fuzzing::fail("an empty address handed out");
  return 0;
}

// The address parser and decisions of the navigation policy, and what the guard lets leave
// the program, on addresses a page can make its browser report; the mail links and download
// names a page or server makes. Parts of the input: the reported address (also taken as a
// mail link and a download name), the site's own address and its hidden page.

#include <string>

#include "browsing/navigation/download_name.h"
#include "browsing/navigation/mail_link.h"
#include "browsing/navigation/navigation_guard.h"
#include "browsing/navigation/navigation_policy.h"
#include "fuzz_support.h"

using namespace vantor::browsing;

namespace {

// A mail link handed out holds only the allowed fields, within the cap.
void checkMailLink(std::string_view address) {
  const std::string link = safeMailLink(address);
  if (link.empty()) return;
  if (link.size() > kMaxMailLinkLength) vantor::fuzzing::fail("mail link over the cap");
  if (link.rfind("mailto:", 0) != 0) vantor::fuzzing::fail("mail link of another scheme");
  if (link.find('#') != std::string::npos) vantor::fuzzing::fail("mail link with a fragment");
  const std::size_t question = link.find('?');
  if (question == std::string::npos) return;
  std::string_view query = std::string_view(link).substr(question + 1);
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view field = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    const std::string_view name = field.substr(0, field.find('='));
    if (name != "to" && name != "cc" && name != "subject" && name != "body")
      vantor::fuzzing::fail("mail link with another field");
  }
}

// A download name stays a plain name in the download folder.
void checkDownloadName(std::string_view suggested) {
  const std::string name = safeDownloadName(suggested);
  if (name.empty() || name.size() > kMaxDownloadNameLength)
    vantor::fuzzing::fail("download name empty or too long");
  if (name.front() == '.') vantor::fuzzing::fail("download name with a leading dot");
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F)
      vantor::fuzzing::fail("download name with a separator or control character");
  }
}

}  // namespace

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
  checkMailLink(address);
  checkMailLink("mailto:" + std::string(address));
  checkDownloadName(address);
  const NavigationDecision fixed = decideFixedPageNavigation(parts[1], address);
  if (fixed.action == NavigationDecision::Action::OpenOutside && fixed.outsideAddress.empty())
    vantor::fuzzing::fail("an empty address handed out");
  return 0;
}

#include "browsing/navigation/navigation_policy.h"

#include <idn2.h>

#include <cstddef>
#include <cstdlib>
#include <exception>
#include <memory>
#include <utility>

#include "browsing/navigation/percent_decoding.h"
#include "platform/ascii_case.h"
#include "platform/codepage.h"

namespace vantor::browsing {

namespace {

// The longest host name the splitter gives; a longer one counts as no host at all.
constexpr std::size_t kMaxHostLength = 255;

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Blanks and control characters around an address are not part of it.
std::string_view trimmed(std::string_view text) {
  auto isOuter = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!text.empty() && isOuter(text.front())) text.remove_prefix(1);
  while (!text.empty() && isOuter(text.back())) text.remove_suffix(1);
  return text;
}

// The length of the scheme at the start of `address` when a ':' follows it, else 0.
std::size_t schemeLength(std::string_view address) {
  if (address.empty() || !isAsciiLetter(address[0])) return 0;
  std::size_t n = 1;
  while (n < address.size()) {
    const char c = address[n];
    if (isAsciiLetter(c) || isAsciiDigit(c) || c == '+' || c == '-' || c == '.') {
      ++n;
    } else {
      break;
    }
  }
  return (n < address.size() && address[n] == ':') ? n : 0;
}

bool isValidPort(std::string_view port) {
  unsigned long value = 0;
  for (char c : port) {
    if (!isAsciiDigit(c)) return false;
    value = value * 10 + static_cast<unsigned long>(c - '0');
    if (value > 65535) return false;
  }
  return true;
}

// The host of `address` as written, without user, password and port; empty when the
// address has none.
std::string_view rawHost(std::string_view address) {
  address = trimmed(address);
  const std::size_t scheme = schemeLength(address);
  if (scheme == 0) return {};
  std::string_view rest = address.substr(scheme + 1);
  if (rest.substr(0, 2) != "//") return {};
  rest.remove_prefix(2);

  std::string_view authority = rest.substr(0, rest.find_first_of("/\\?#"));
  const std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) authority.remove_prefix(at + 1);

  std::string_view host;
  std::string_view afterHost;
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return {};
    host = authority.substr(1, close - 1);
    afterHost = authority.substr(close + 1);
    if (!afterHost.empty() && afterHost.front() != ':') return {};
  } else {
    const std::size_t colon = authority.find(':');
    host = authority.substr(0, colon);
    if (colon != std::string_view::npos) afterHost = authority.substr(colon);
  }
  if (!afterHost.empty() && !isValidPort(afterHost.substr(1))) return {};
  return host;
}

// The address with one '/' at its very end removed.
std::string_view stripped(std::string_view address) {
  if (!address.empty() && address.back() == '/') address.remove_suffix(1);
  return address;
}

// The host as the engine reports it: a name with letters beyond ASCII (bytes of the ANSI
// code page, as a settings file holds it) in its ASCII form ("xn--..."), lower-cased. A name
// that has no such form stays as it is and so matches nothing the engine reports.
std::string comparableHost(std::string_view host) {
  std::string lower = platform::lowerAscii(host);
  bool ascii = true;
  for (char c : lower) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return lower;
  std::string utf8;
  try {
    utf8 = platform::ansiToUtf8(lower);
  } catch (const std::exception&) {
    return lower;
  }
  char* converted = nullptr;
  if (idn2_to_ascii_8z(utf8.c_str(), &converted, IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT) != IDN2_OK)
    return lower;
  std::unique_ptr<char, decltype(&std::free)> owner(converted, std::free);
  return platform::lowerAscii(converted);
}

// Hands an address out, unless there is nothing to hand out.
NavigationDecision cancelOrOpenOutside(std::string_view address) {
  if (address.empty()) return NavigationDecision::cancel();
  return NavigationDecision::openOutside(std::string(address));
}

}  // namespace

std::string GetDomain(std::string_view address) {
  std::string host = percentDecoded(rawHost(address));
  if (host.size() > kMaxHostLength) return {};
  // Exactly four characters go, whatever the fourth is: "www2.a.com" keeps its dot.
  if (platform::lowerAscii(host.substr(0, 3)) == "www") host.erase(0, 4);
  return host;
}

bool IsSameDomain(std::string_view a, std::string_view b) {
  const std::string lowerA = platform::lowerAscii(a);
  const std::string lowerB = platform::lowerAscii(b);
  for (std::string_view word : kPortalWords) {
    if (contains(lowerA, word) && contains(lowerB, word)) return true;
  }
  return a == b;
}

bool IsInBlockList(std::string_view address) {
  return contains(platform::lowerAscii(address), kBlockedAdServer);
}

NavigationDecision NavigationDecision::openOutside(std::string address) {
  return {Action::OpenOutside, std::move(address)};
}

NavigationDecision decideSiteNavigation(const settings::SiteSlot& site, std::string_view address) {
  // A site that roams freely loads everything, the ad server included.
  if (site.Inside) return NavigationDecision::letGo();
  // The blank page and the like, and scripts run by the page itself: by their scheme only,
  // so "http://elsewhere/?next=about:" is an address like any other.
  if (address.starts_with("about:")) return NavigationDecision::letGo();
  if (platform::lowerAscii(address.substr(0, 11)) == "javascript:")
    return NavigationDecision::letGo();

  const std::string_view url = stripped(address);
  const std::string lowerUrl = platform::lowerAscii(url);
  if (IsInBlockList(lowerUrl)) return NavigationDecision::cancel();
  // The site's hidden page may lie anywhere. It is compared as stored, so a stored address
  // ending in '/' never matches a stripped one.
  if (!site.Hidden.empty() && lowerUrl == platform::lowerAscii(site.Hidden)) {
    return NavigationDecision::letGo();
  }
  // An address without a host is never the site's own.
  const std::string domain = comparableHost(GetDomain(url));
  if (!domain.empty() && IsSameDomain(comparableHost(GetDomain(site.SiteUrl)), domain)) {
    return NavigationDecision::letGo();
  }
  return cancelOrOpenOutside(url);
}

NavigationDecision decideFixedPageNavigation(std::string_view reference, std::string_view address) {
  if (address.starts_with("about:")) return NavigationDecision::letGo();

  const std::string_view url = stripped(address);
  if (IsInBlockList(url)) return NavigationDecision::cancel();
  const std::string domain = comparableHost(GetDomain(url));
  if (!domain.empty() && domain == comparableHost(GetDomain(reference))) {
    return NavigationDecision::letGo();
  }
  return cancelOrOpenOutside(url);
}

}  // namespace vantor::browsing

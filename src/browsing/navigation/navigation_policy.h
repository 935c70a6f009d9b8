#pragma once
// Which addresses the embedded browsers may load. Every browser asks before it loads a page
// or a frame; the answer keeps a site browser on its own site (with a little room for search
// portals, a site's one hidden page and sites that roam freely) and keeps the free-software,
// video and start-button browsers on the host of their own address. Anything else is
// cancelled and handed to the user's default browser, except the blocked ad server, which is
// only cancelled.
//
// Addresses are bytes in the ANSI code page, as the browser reports them (best in their
// encoded form: host names in punycode, other bytes percent-escaped). Letter case is folded
// for A to Z only. Host names are compared in their ASCII form, so a site whose address in
// the settings holds letters beyond ASCII matches the "xn--" name the engine reports.

#include <array>
#include <string>
#include <string_view>

#include "settings/branding_settings.h"

namespace vantor::browsing {

// The one ad server no browser loads: any address that holds this text, in any letter case,
// is cancelled and never handed out.
inline constexpr std::string_view kBlockedAdServer = "adnxs.com";

// Two hosts that both hold the same one of these words count as one domain, so a site on a
// search portal may move across the portal's other hosts and country domains.
inline constexpr std::array<std::string_view, 5> kPortalWords = {"yahoo.", "google.", "msn.",
                                                                 "microsoft.", "ask."};

// The host name of `address`, with the first four characters removed when it begins with
// "www" in any letter case ("www.a.com" gives "a.com", "www2.a.com" gives ".a.com"); letter
// case is kept.
//
// The address is read as scheme://[user[:password]@]host[:port][/path][?query][#fragment]:
// blanks and control characters around it are ignored; the scheme is a letter followed by
// letters, digits, '+', '-' or '.'; the host ends at '/', '\', '?' or '#'; user and password
// end at the last '@' before that; a port is digits worth at most 65535; an IPv6
// host is given without its brackets; %xx escapes in the host are decoded.
// The empty text comes back when the address has no host: no scheme, no "//" after the
// scheme ("mailto:a@b", "javascript:...", "about:blank"), an empty host, a bad port, an
// unclosed '[', or a host longer than 255 characters once decoded.
std::string GetDomain(std::string_view address);

// Whether two host names count as one domain: both hold the same portal word, or they are
// equal byte for byte. Callers pass lower-cased names.
bool IsSameDomain(std::string_view a, std::string_view b);

// Whether `address`, lower-cased, holds the blocked ad server's name anywhere.
bool IsInBlockList(std::string_view address);

// What a browser does with a navigation it reported.
struct NavigationDecision {
  enum class Action {
    LetGo,        // load it
    Cancel,       // stay on the page shown
    OpenOutside,  // stay on the page shown and open `outsideAddress` in the default browser
  };

  Action action = Action::LetGo;
  std::string outsideAddress;  // only for OpenOutside

  static NavigationDecision letGo() { return {Action::LetGo, {}}; }
  static NavigationDecision cancel() { return {Action::Cancel, {}}; }
  static NavigationDecision openOutside(std::string address);

  bool cancelsNavigation() const { return action != Action::LetGo; }
  bool operator==(const NavigationDecision&) const = default;
};

// The decision for `address` reported by the browser of `site` (wbsite1 .. wbsite10).
// about: (in this letter case) and javascript: (in any) addresses load, recognised by their
// scheme only.
NavigationDecision decideSiteNavigation(const settings::SiteSlot& site, std::string_view address);

// The decision for `address` reported by the free-software, video or start-button browser,
// whose own address (FreeUrl, CameraUrl or StartButton as set now) is `reference`.
NavigationDecision decideFixedPageNavigation(std::string_view reference, std::string_view address);

}  // namespace vantor::browsing

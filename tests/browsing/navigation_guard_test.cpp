#include "browsing/navigation_guard.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using vantor::browsing::decideFixedPageNavigation;
using vantor::browsing::decideSiteNavigation;
using vantor::browsing::NavigationContext;
using vantor::browsing::NavigationDecision;
using vantor::browsing::NavigationGuard;
using vantor::settings::SiteSlot;

namespace vantor::browsing {
void PrintTo(const NavigationDecision& decision, std::ostream* out);
}  // namespace vantor::browsing

namespace {

const NavigationDecision kLetGo = NavigationDecision::letGo();
const NavigationDecision kCancel = NavigationDecision::cancel();
NavigationDecision outside(std::string address) {
  return NavigationDecision::openOutside(std::move(address));
}

// Who started a navigation and where.
const NavigationContext kClick{true, true, false};        // the user, in the page
const NavigationContext kPageScript{true, false, false};  // the page itself
const NavigationContext kFrameClick{false, true, false};  // the user, inside a frame
const NavigationContext kFrameLoad{false, false, false};  // a frame the page loads
const NavigationContext kRedirect{true, false, true};     // the server, for the page
const NavigationContext kFrameRedirect{false, false, true};

SiteSlot siteAt(std::string url, bool inside = false) {
  SiteSlot slot;
  slot.SiteUrl = std::move(url);
  slot.Inside = inside;
  return slot;
}

// Each case runs on a fresh guard: what may leave the program, by scheme and by who
// started the navigation.
TEST(NavigationGuard, OnlyWebAndClickedMailAddressesLeave) {
  const SiteSlot site = siteAt("https://site.test/home");
  const SiteSlot roaming = siteAt("https://site.test/home", true);
  const std::string fixedReference = "https://site.test/free";

  struct Case {
    const char* what;
    std::string address;
    NavigationContext context;
    NavigationDecision expected;
    const SiteSlot* slot = nullptr;  // a site's browser; none: the free-software browser
  };
  const Case cases[] = {
      {"own site, any way", "https://site.test/a", kFrameLoad, kLetGo, &site},
      {"http link clicked", "http://other.test/a", kClick, outside("http://other.test/a"), &site},
      {"https link clicked", "HTTPS://other.test/a", kClick, outside("HTTPS://other.test/a"),
       &site},
      {"link clicked inside a frame", "https://other.test/b", kFrameClick,
       outside("https://other.test/b"), &site},
      {"frame the page loads", "https://ads.test/frame", kFrameLoad, kCancel, &site},
      {"page moves itself away", "https://login.test/", kPageScript, outside("https://login.test"),
       &site},
      {"mail link clicked", "mailto:me@site.test", kClick, outside("mailto:me@site.test"), &site},
      {"mail link clicked in a frame", "mailto:me@site.test", kFrameClick, kCancel, &site},
      {"mail address from a script", "mailto:me@site.test", kPageScript, kCancel, &site},
      {"mail address from a frame", "mailto:me@site.test", kFrameLoad, kCancel, &site},
      {"network share clicked", "smb://server/share", kClick, kCancel, &site},
      {"local file clicked", "file:///etc/passwd", kClick, kCancel, &site},
      {"custom scheme clicked", "someapp://run?x=1", kClick, kCancel, &site},
      {"custom scheme in a frame", "someapp://run", kFrameLoad, kCancel, &site},
      {"custom scheme from a script", "someapp://run", kPageScript, kCancel, &site},
      {"blob of the own site", "blob:https://site.test/6f0c-11", kPageScript, kLetGo, &site},
      {"blob of the own site in a frame", "blob:https://site.test/6f0c-11", kFrameLoad, kLetGo,
       &site},
      {"blob of another site", "blob:https://other.test/6f0c-11", kClick, kCancel, &site},
      {"blob without origin", "blob:null/6f0c-11", kClick, kCancel, &site},
      {"data in the page", "data:text/html,<b>x</b>", kPageScript, kCancel, &site},
      {"data clicked in the page", "data:text/html,<b>x</b>", kClick, kCancel, &site},
      {"data in a frame", "data:text/html,<b>x</b>", kFrameLoad, kLetGo, &site},
      {"redirect to another site", "https://login.test/sso", kRedirect, kLetGo, &site},
      {"redirect of a frame", "https://cdn.test/x", kFrameRedirect, kLetGo, &site},
      {"redirect to a custom scheme", "someapp://run", kRedirect, kCancel, &site},
      {"redirect to the ad server", "https://ib.adnxs.com/x", kRedirect, kCancel, &site},
      {"roaming site: foreign frame", "https://ads.test/", kFrameLoad, kLetGo, &roaming},
      {"roaming site: mail link clicked", "mailto:me@site.test", kClick,
       outside("mailto:me@site.test"), &roaming},
      {"roaming site: mail from a script", "mailto:me@site.test", kPageScript, kCancel, &roaming},
      {"roaming site: custom scheme clicked", "someapp://run", kClick, kCancel, &roaming},
      {"roaming site: blank page", "about:blank", kFrameLoad, kLetGo, &roaming},
      {"script address", "javascript:void(0)", kClick, kLetGo, &site},
      {"fixed page: link clicked", "https://other.test/", kClick, outside("https://other.test")},
      {"fixed page: frame it loads", "https://other.test/", kFrameLoad, kCancel},
      {"fixed page: custom scheme", "someapp://run", kClick, kCancel},
      {"fixed page: own blob", "blob:https://site.test/1", kFrameLoad, kLetGo},
  };
  for (const Case& c : cases) {
    NavigationGuard guard;
    const NavigationGuard::Policy policy = [&](std::string_view address) {
      return c.slot ? decideSiteNavigation(*c.slot, address)
                    : decideFixedPageNavigation(fixedReference, address);
    };
    EXPECT_EQ(guard.decide(c.address, c.context, policy), c.expected) << c.what;
  }
}

// A page that keeps moving itself to the same foreign address opens it once per page load;
// the user's own clicks are never held back.
TEST(NavigationGuard, PageHandsOutEachAddressOncePerLoad) {
  const SiteSlot site = siteAt("https://site.test/");
  const NavigationGuard::Policy policy = [&](std::string_view a) {
    return decideSiteNavigation(site, a);
  };
  NavigationGuard guard;
  const auto decide = [&](const char* address, const NavigationContext& context) {
    return guard.decide(address, context, policy);
  };
  EXPECT_EQ(decide("https://site.test/home", kClick), kLetGo);
  EXPECT_EQ(decide("https://login.test/", kPageScript), outside("https://login.test"));
  EXPECT_EQ(decide("https://login.test/", kPageScript), kCancel);
  EXPECT_EQ(decide("https://login.test", kPageScript), kCancel) << "the same address stripped";
  EXPECT_EQ(decide("https://other.test/", kPageScript), outside("https://other.test"));
  EXPECT_EQ(decide("https://login.test/", kClick), outside("https://login.test"));
  EXPECT_EQ(decide("https://login.test/", kClick), outside("https://login.test"));
  // A frame of the same page loading, or a redirect, is no new page load.
  EXPECT_EQ(decide("https://site.test/frame", kFrameLoad), kLetGo);
  EXPECT_EQ(decide("https://site.test/next", kRedirect), kLetGo);
  EXPECT_EQ(decide("https://login.test/", kPageScript), kCancel);
  // The next page of the site is a new page load.
  EXPECT_EQ(decide("https://site.test/next", kClick), kLetGo);
  EXPECT_EQ(decide("https://login.test/", kPageScript), outside("https://login.test"));
}

}  // namespace

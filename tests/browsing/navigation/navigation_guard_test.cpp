#include "browsing/navigation/navigation_guard.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using vantor::browsing::decideFixedPageNavigation;
using vantor::browsing::decideSiteNavigation;
using vantor::browsing::decideWebOnlyNavigation;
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
const NavigationContext kRedirect{true, false, true};     // server, meta refresh, script in load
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
      {"redirect to the own site", "https://site.test/next", kRedirect, kLetGo, &site},
      {"redirect of a page load nobody started", "https://login.test/sso", kRedirect, kCancel,
       &site},
      {"redirect of a frame to another site", "https://cdn.test/x", kFrameRedirect, kCancel, &site},
      {"redirect of a frame to a data page", "data:text/html,x", kFrameRedirect, kCancel, &site},
      {"redirect to a custom scheme", "someapp://run", kRedirect, kCancel, &site},
      {"redirect to a mail address", "mailto:me@site.test", kRedirect, kCancel, &site},
      {"redirect to the ad server", "https://ib.adnxs.com/x", kRedirect, kCancel, &site},
      {"mail link with other fields", "mailto:me@site.test?attach=/etc/passwd&subject=Hi", kClick,
       outside("mailto:me@site.test?subject=Hi"), &site},
      {"roaming site: foreign frame", "https://ads.test/", kFrameLoad, kLetGo, &roaming},
      {"roaming site: mail link clicked", "mailto:me@site.test?Bcc=x@evil.test", kClick,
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

// What a page hands out without the user's input, over a run of navigations in one
// browser: one address per page load the user (or the program) started, whatever the
// address; redirects only for a load the user started, within the same one hand-out.
TEST(NavigationGuard, HandOutsWithoutInputAreOnePerUserStartedLoad) {
  struct Step {
    const char* address;
    NavigationContext context;
    NavigationDecision expected;
  };
  struct Scenario {
    const char* what;
    std::vector<Step> steps;
  };
  const Scenario scenarios[] = {
      {"a page floods without input",
       {{"https://site.test/home", kClick, kLetGo},
        {"https://login.test/", kPageScript, outside("https://login.test")},
        {"https://other.test/", kPageScript, kCancel},
        {"https://login.test/", kPageScript, kCancel},
        {"https://third.test/a", kClick, outside("https://third.test/a")},
        {"https://third.test/a", kClick, outside("https://third.test/a")},
        {"https://fourth.test/", kPageScript, kCancel}}},
      {"frames, own redirects and the page's own moves give no new hand-out",
       {{"https://site.test/home", kClick, kLetGo},
        {"https://login.test/", kPageScript, outside("https://login.test")},
        {"https://site.test/frame", kFrameLoad, kLetGo},
        {"https://site.test/next", kRedirect, kLetGo},
        {"https://site.test/again", kPageScript, kLetGo},
        {"https://other.test/", kPageScript, kCancel},
        {"https://site.test/page2", kClick, kLetGo},
        {"https://other.test/", kPageScript, outside("https://other.test")}}},
      {"a redirect of the user's load goes out once",
       {{"https://site.test/go", kClick, kLetGo},
        {"https://login.test/sso", kRedirect, outside("https://login.test/sso")},
        {"https://other.test/", kRedirect, kCancel},
        {"https://other.test/", kPageScript, kCancel}}},
      {"a redirect of the page's own load stays in",
       {{"https://site.test/home", kClick, kLetGo},
        {"https://site.test/next", kPageScript, kLetGo},
        {"https://login.test/", kRedirect, kCancel},
        {"https://login.test/", kPageScript, outside("https://login.test")}}},
  };
  const SiteSlot site = siteAt("https://site.test/");
  const NavigationGuard::Policy policy = [&](std::string_view a) {
    return decideSiteNavigation(site, a);
  };
  for (const Scenario& scenario : scenarios) {
    NavigationGuard guard;
    for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
      const Step& step = scenario.steps[i];
      EXPECT_EQ(guard.decide(step.address, step.context, policy), step.expected)
          << scenario.what << ", step " << i + 1 << ": " << step.address;
    }
  }
}

// A browser with no site of its own (the news window) loads the web and hands nothing out.
TEST(NavigationGuard, BrowserWithoutSiteLoadsOnlyTheWeb) {
  struct Case {
    const char* address;
    NavigationContext context;
    NavigationDecision expected;
  };
  const Case cases[] = {
      {"https://news.test/", kClick, kLetGo},
      {"http://elsewhere.test/a", kPageScript, kLetGo},
      {"https://elsewhere.test/", kRedirect, kLetGo},
      {"about:blank", kFrameLoad, kLetGo},
      {"mailto:me@news.test?attach=/etc/passwd", kClick, kCancel},
      {"someapp://run", kClick, kCancel},
      {"smb://server/share", kClick, kCancel},
      {"file:///etc/passwd", kClick, kCancel},
      {"data:text/html,x", kFrameLoad, kCancel},
      {"blob:https://news.test/1", kFrameLoad, kCancel},
  };
  for (const Case& c : cases) {
    NavigationGuard guard;
    EXPECT_EQ(guard.decide(c.address, c.context, decideWebOnlyNavigation), c.expected) << c.address;
  }
}

}  // namespace

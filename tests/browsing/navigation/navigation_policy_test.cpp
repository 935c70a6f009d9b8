#include "browsing/navigation/navigation_policy.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using vantor::browsing::decideFixedPageNavigation;
using vantor::browsing::decideSiteNavigation;
using vantor::browsing::GetDomain;
using vantor::browsing::IsInBlockList;
using vantor::browsing::IsSameDomain;
using vantor::browsing::kBlockedAdServer;
using vantor::browsing::NavigationDecision;
using vantor::settings::SiteSlot;

namespace vantor::browsing {
void PrintTo(const NavigationDecision& decision, std::ostream* out) {
  switch (decision.action) {
    case NavigationDecision::Action::LetGo:
      *out << "let go";
      break;
    case NavigationDecision::Action::Cancel:
      *out << "cancel";
      break;
    case NavigationDecision::Action::OpenOutside:
      *out << "open outside \"" << decision.outsideAddress << "\"";
      break;
  }
}
}  // namespace vantor::browsing

namespace {

SiteSlot site(std::string url, std::string hidden = {}, bool inside = false) {
  SiteSlot slot;
  slot.SiteUrl = std::move(url);
  slot.Hidden = std::move(hidden);
  slot.Inside = inside;
  return slot;
}

std::string hostOfLength(std::size_t length) {
  std::string host(length - 5, 'a');
  return host + ".test";
}

const NavigationDecision kLetGo = NavigationDecision::letGo();
const NavigationDecision kCancel = NavigationDecision::cancel();
NavigationDecision outside(std::string address) {
  return NavigationDecision::openOutside(std::move(address));
}

}  // namespace

TEST(GetDomain, SplitsAddressesLikeAUrlCracker) {
  struct Case {
    std::string address;
    std::string domain;
  };
  const Case cases[] = {
      // "www" goes, exactly four characters of it, letter case kept.
      {"http://example.com/path", "example.com"},
      {"http://www.example.com/path", "example.com"},
      {"HTTPS://WWW.Example.COM", "Example.COM"},
      {"https://www2.example.com/", ".example.com"},
      {"http://wwwexample.com/", "xample.com"},
      {"http://www/", ""},
      // User, password, port, query, fragment and the browser's path separators.
      {"http://user:pass@host.test:8080/p?q=1#f", "host.test"},
      {"ftp://a@b:c@host.test/", "host.test"},  // the last '@' ends user and password
      {"http://host.test?q=http://other.test/", "host.test"},
      {"http://host.test#top", "host.test"},
      {"http://host.test\\@other.test/", "host.test"},
      {"http://host.test:/", "host.test"},
      {"http://[::1]:8080/", "::1"},
      // Escapes in the host are decoded, broken ones kept.
      {"http://%77ww.%65xample.com/", "example.com"},
      {"http://ho%zzst.test%4/", "ho%zzst.test%4"},
      {"  http://host.test/ \r\n", "host.test"},
      // No host: no scheme, nothing after the scheme but a path, an empty host, a bad port.
      {"", ""},
      {"host.test/path", ""},
      {"://host.test/", ""},
      {"1http://host.test/", ""},
      {"http:host.test", ""},
      {"mailto:someone@host.test", ""},
      {"javascript:window.open('http://host.test/')", ""},
      {"about:blank", ""},
      {"file:///etc/hosts", ""},
      {"http://:8080/", ""},
      {"http://host.test:65536/", ""},
      {"http://host.test:80a/", ""},
      {"http://[::1/", ""},
      // At most 255 characters, counted once the escapes are decoded.
      {"http://" + hostOfLength(255) + "/", hostOfLength(255)},
      {"http://" + hostOfLength(256) + "/", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetDomain(c.address), c.domain) << c.address.substr(0, 80);
  }
  std::string escaped;
  for (int i = 0; i < 250; ++i) escaped += "%61";
  EXPECT_EQ(GetDomain("http://" + escaped + ".test/"), std::string(250, 'a') + ".test");
}

TEST(IsSameDomain, EqualHostsOrOneSharedPortalWord) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"example.com", "example.com", true},
      {"example.com", "sub.example.com", false},
      {"example.com", "example.org", false},
      {"Example.com", "example.com", false},  // callers lower-case
      {"search.yahoo.com", "uk.news.yahoo.co.uk", true},
      {"maps.google.de", "google.com", true},
      {"www.msn.com", "msn.co.jp", true},
      {"microsoft.com", "support.microsoft.de", true},
      {"ask.com", "mytask.com", true},  // a plain substring test
      {"yahoo.com", "google.com", false},
      {"msn.com", "microsoft.com", false},
      {"googleplex.com", "google.com", false},
      {"", "", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSameDomain(c.a, c.b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(IsSameDomain(c.b, c.a), c.same) << c.b << " / " << c.a;
  }
}

TEST(IsInBlockList, AnyLetterCaseAnywhereInTheAddress) {
  const std::string blocked(kBlockedAdServer);
  EXPECT_TRUE(IsInBlockList("https://ib." + blocked + "/ttj?id=1"));
  EXPECT_TRUE(IsInBlockList("HTTPS://IB.ADNXS.COM/"));
  EXPECT_TRUE(IsInBlockList("http://example.com/?ref=" + blocked));
  EXPECT_FALSE(IsInBlockList("http://example.com/"));
  EXPECT_FALSE(IsInBlockList("http://adnxs.example.com/"));
}

// One table for both procedures: the same address can get a different answer in a site's
// browser and in the free-software, video or start-button browser.
TEST(NavigationPolicy, DecidesEveryBrowsersNavigation) {
  const SiteSlot plain = site("http://example.com/home", "http://promo.other.test/welcome");
  const SiteSlot withWww = site("https://www.example.com");
  const SiteSlot hiddenWithSlash = site("http://example.com/", "http://promo.other.test/welcome/");
  const SiteSlot inside = site("http://example.com/", "", true);
  const SiteSlot hiddenOnAdServer = site("http://example.com/", "http://ib.adnxs.com/promo");
  const SiteSlot yahoo = site("http://search.yahoo.com/");
  const SiteSlot ask = site("http://www.ask.com/");
  const SiteSlot longHost = site("http://" + hostOfLength(256) + "/");
  const std::string reference = "http://www.example.com/free.htm";
  const std::string yahooReference = "http://search.yahoo.com/";
  const std::string blocked = "http://ib.ADNXS.com/ad/";
  // Settings hold ANSI bytes (0xFC is u with diaeresis); the engine reports ASCII names.
  const SiteSlot beyondAscii = site(
      "http://www.B\xFC"
      "cher.example/");
  const std::string beyondAsciiReference =
      "http://b\xFC"
      "cher.example/free";

  struct Case {
    const char* what;
    const SiteSlot* site;          // a site's browser, or
    const std::string* reference;  // another browser and its own address
    std::string address;
    NavigationDecision expected;
  };
  const Case cases[] = {
      {"same host", &plain, nullptr, "http://example.com/page", kLetGo},
      {"www on the link only", &plain, nullptr, "http://www.example.com/page", kLetGo},
      {"www on the site only", &withWww, nullptr, "https://example.com/x", kLetGo},
      {"letter case of host", &withWww, nullptr, "HTTP://WWW.EXAMPLE.COM/", kLetGo},
      {"www2 keeps its dot", &plain, nullptr, "http://www2.example.com/",
       outside("http://www2.example.com")},
      {"subdomain is another host", &plain, nullptr, "http://sub.example.com/a",
       outside("http://sub.example.com/a")},
      {"one slash stripped, case kept", &plain, nullptr, "http://Other.test/Path//",
       outside("http://Other.test/Path/")},
      {"user and password before a foreign host", &plain, nullptr, "http://example.com@other.test/",
       outside("http://example.com@other.test")},
      {"user, password and port", &plain, nullptr, "http://u:p@example.com:8080/x", kLetGo},
      {"escapes in the host", &plain, nullptr, "http://%65xample.com/", kLetGo},
      {"no scheme", &plain, nullptr, "example.com/page", outside("example.com/page")},
      {"mail link", &plain, nullptr, "mailto:me@example.com", outside("mailto:me@example.com")},
      {"over-long host never matches", &longHost, nullptr, longHost.SiteUrl + "x",
       outside(longHost.SiteUrl + "x")},
      {"nothing to hand out", &plain, nullptr, "/", kCancel},
      {"host beyond ASCII as the engine reports it", &beyondAscii, nullptr,
       "http://xn--bcher-kva.example/a", kLetGo},
      {"another host beyond ASCII", &beyondAscii, nullptr, "http://xn--bchr-jua.example/",
       outside("http://xn--bchr-jua.example")},

      {"about: loads", &plain, nullptr, "about:blank", kLetGo},
      {"about: only as the scheme", &plain, nullptr,
       "http://other.test/?next=about:", outside("http://other.test/?next=about:")},
      {"javascript: only as the scheme", &plain, nullptr, "http://other.test/#javascript:x",
       outside("http://other.test/#javascript:x")},
      {"about: after blanks is no scheme", &plain, nullptr, " about:blank",
       outside(" about:blank")},
      {"ABOUT: is an address", &plain, nullptr, "ABOUT:blank", outside("ABOUT:blank")},
      {"javascript: any case", &plain, nullptr, "JavaScript:void(0)", kLetGo},

      {"blocked", &plain, nullptr, blocked, kCancel},
      {"blocked before hidden", &hiddenOnAdServer, nullptr, "http://ib.adnxs.com/promo", kCancel},

      {"hidden address", &plain, nullptr, "http://promo.other.test/welcome", kLetGo},
      {"hidden address stripped, any case", &plain, nullptr, "HTTP://PROMO.OTHER.TEST/WELCOME/",
       kLetGo},
      {"hidden address of no other site", &withWww, nullptr, "http://promo.other.test/welcome",
       outside("http://promo.other.test/welcome")},
      {"stored hidden address with '/' never matches", &hiddenWithSlash, nullptr,
       "http://promo.other.test/welcome/", outside("http://promo.other.test/welcome")},

      {"portal host", &yahoo, nullptr, "https://uk.news.yahoo.co.uk/", kLetGo},
      {"other portal", &yahoo, nullptr, "http://images.google.de/",
       outside("http://images.google.de")},
      {"portal word inside a name", &ask, nullptr, "http://mytask.com/", kLetGo},

      {"inside: foreign host", &inside, nullptr, "http://other.test/", kLetGo},
      {"inside: blocked", &inside, nullptr, blocked, kLetGo},
      {"inside: mail link", &inside, nullptr, "mailto:me@example.com", kLetGo},

      {"fixed: www on the link only", nullptr, &reference, "http://example.com/videos", kLetGo},
      {"fixed: foreign host", nullptr, &reference, "https://other.test/a/",
       outside("https://other.test/a")},
      {"fixed: about:", nullptr, &reference, "about:blank", kLetGo},
      {"fixed: ABOUT:", nullptr, &reference, "ABOUT:blank", outside("ABOUT:blank")},
      {"fixed: about: only as the scheme", nullptr, &reference,
       "https://other.test/?about:", outside("https://other.test/?about:")},
      {"fixed: javascript: is an address", nullptr, &reference, "javascript:void(0)",
       outside("javascript:void(0)")},
      {"fixed: blocked", nullptr, &reference, blocked, kCancel},
      {"fixed: no portal exception", nullptr, &yahooReference, "http://news.yahoo.com/",
       outside("http://news.yahoo.com")},
      {"fixed: host beyond ASCII", nullptr, &beyondAsciiReference,
       "http://www.xn--bcher-kva.example/", kLetGo},
      {"fixed: same portal host", nullptr, &yahooReference, "http://search.yahoo.com/s?p=x",
       kLetGo},
  };
  for (const Case& c : cases) {
    const NavigationDecision decision = c.site ? decideSiteNavigation(*c.site, c.address)
                                               : decideFixedPageNavigation(*c.reference, c.address);
    EXPECT_EQ(decision, c.expected) << c.what << ": " << c.address.substr(0, 80);
  }
}

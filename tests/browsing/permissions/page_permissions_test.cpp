// Which permission requests are asked about, how origins are kept, which site an origin
// belongs to, and where a notification shows.

#include "browsing/permissions/page_permissions.h"

#include <gtest/gtest.h>

#include <string>

#include "browsing/permissions/notification_route.h"
#include "browsing/permissions/permission_store.h"
#include "browsing/permissions/site_origins.h"
#include "support/test_support.h"

using namespace vantor::browsing;
using vantor::settings::SiteSlot;

namespace {

TEST(PermissionOrigin, KeepsHttpOriginsInOneForm) {
  struct Case {
    const char* given;
    const char* kept;  // "" for refused
  };
  const Case cases[] = {
      {"https://Mail.Example.TEST", "https://mail.example.test"},
      {"https://mail.example.test/", "https://mail.example.test"},
      {"https://mail.example.test/inbox?x=1#y", "https://mail.example.test"},
      {"HTTP://a.test:80", "http://a.test"},
      {"https://a.test:443", "https://a.test"},
      {"http://a.test:443", "http://a.test:443"},
      {"http://localhost:8080", "http://localhost:8080"},
      {"http://127.0.0.1:5", "http://127.0.0.1:5"},
      {"http://[::1]:8080/", "http://[::1]:8080"},
      {"https://xn--bcher-kva.test", "https://xn--bcher-kva.test"},
      // Refused: other schemes, no host, a user name, bad ports, characters a host can't hold.
      {"file:///etc/passwd", ""},
      {"ftp://a.test", ""},
      {"data:text/html,hi", ""},
      {"", ""},
      {"https://", ""},
      {"https://user@a.test", ""},
      {"https://a.test:", ""},
      {"https://a.test:0", ""},
      {"https://a.test:65536", ""},
      {"https://a.test:8o", ""},
      {"https://a.test:1:2", ""},
      {"https://a b.test", ""},
      {"https://a.test\nhttps://b.test", ""},
      {"https://b\xC3\xBC"
       "cher.test",
       ""},
      {"http://[::1", ""},
      {"http://[::1]x", ""},
      {"http://[g::1]", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(permissionOrigin(c.given), c.kept) << c.given;
  EXPECT_EQ(originHost("https://mail.example.test:8443"), "mail.example.test");
  EXPECT_EQ(originHost("http://[::1]:8080"), "[::1]");
}

TEST(PermissionNames, EveryAskableKindHasANameThatReadsBack) {
  int askable = 0;
  for (int k = 0; k <= static_cast<int>(PagePermission::Other); ++k) {
    const auto kind = static_cast<PagePermission>(k);
    if (!isAskable(kind)) {
      EXPECT_TRUE(permissionName(kind).empty());
      continue;
    }
    ++askable;
    EXPECT_EQ(permissionNamed(permissionName(kind)), kind);
    EXPECT_FALSE(permissionRequestText(kind).empty());
    EXPECT_EQ(permissionName(kind).find(' '), std::string_view::npos) << "names are file fields";
  }
  EXPECT_EQ(askable, 7);
  EXPECT_EQ(permissionNamed("clipboard"), std::nullopt);
}

// The one decision for every request of every browser.
TEST(AnswerPermission, AsksOnlySiteBrowsersAndOnlyAboutDevicesAndNotifications) {
  vantor::test::TempDir dir;
  PermissionStore store(dir.file("answers"));
  store.remember("https://mail.test", PagePermission::Notifications, true);
  store.remember("https://mail.test", PagePermission::Camera, false);
  store.remember("https://meet.test", PagePermission::Camera, true);
  store.remember("https://meet.test", PagePermission::Microphone, true);
  store.remember("https://talk.test", PagePermission::Camera, true);
  store.remember("https://both.test", PagePermission::CameraAndMicrophone, false);
  store.remember("https://both.test", PagePermission::Camera, true);
  store.remember("https://both.test", PagePermission::Microphone, true);

  struct Case {
    PagePermission permission;
    const char* origin;
    const PermissionStore* remembered;
    PermissionAnswer expected;
  };
  const Case cases[] = {
      // Remembered answers hold, for the origin however the engine spells it.
      {PagePermission::Notifications, "https://mail.test", &store, PermissionAnswer::Grant},
      {PagePermission::Notifications, "https://MAIL.test:443/", &store, PermissionAnswer::Grant},
      {PagePermission::Camera, "https://mail.test", &store, PermissionAnswer::Deny},
      // Not answered yet: the user is asked; another port is another origin.
      {PagePermission::Microphone, "https://mail.test", &store, PermissionAnswer::Ask},
      // Camera and microphone together, without an answer of their own, follow the two
      // answers: refused when either was, granted when both were, else asked; their own
      // answer goes first.
      {PagePermission::CameraAndMicrophone, "https://mail.test", &store, PermissionAnswer::Deny},
      {PagePermission::CameraAndMicrophone, "https://meet.test", &store, PermissionAnswer::Grant},
      {PagePermission::CameraAndMicrophone, "https://talk.test", &store, PermissionAnswer::Ask},
      {PagePermission::CameraAndMicrophone, "https://both.test", &store, PermissionAnswer::Deny},
      {PagePermission::CameraAndMicrophone, "https://other.test", &store, PermissionAnswer::Ask},
      {PagePermission::Notifications, "https://mail.test:8443", &store, PermissionAnswer::Ask},
      {PagePermission::Location, "http://localhost:8080", &store, PermissionAnswer::Ask},
      {PagePermission::ScreenCapture, "https://mail.test", &store, PermissionAnswer::Ask},
      {PagePermission::ScreenAndAudioCapture, "https://mail.test", &store, PermissionAnswer::Ask},
      // Never asked about, whatever the browser.
      {PagePermission::ClipboardRead, "https://mail.test", &store, PermissionAnswer::Deny},
      {PagePermission::ClipboardRead, "", &store, PermissionAnswer::Deny},
      {PagePermission::PointerLock, "https://mail.test", &store, PermissionAnswer::Deny},
      {PagePermission::ProtocolHandler, "https://mail.test", &store, PermissionAnswer::Deny},
      {PagePermission::FileSystemAccess, "https://mail.test", &store, PermissionAnswer::Deny},
      {PagePermission::Other, "https://mail.test", &store, PermissionAnswer::Deny},
      // An origin that can't be kept is refused rather than asked about.
      {PagePermission::Notifications, "file:///home/user/page.html", &store,
       PermissionAnswer::Deny},
      {PagePermission::Camera, "", &store, PermissionAnswer::Deny},
      // A browser that never asks (the news window) is refused everything, remembered or not.
      {PagePermission::Notifications, "https://mail.test", nullptr, PermissionAnswer::Deny},
      {PagePermission::Location, "https://other.test", nullptr, PermissionAnswer::Deny},
  };
  for (const Case& c : cases)
    EXPECT_EQ(answerPermission(c.permission, c.origin, c.remembered), c.expected)
        << c.origin << " " << static_cast<int>(c.permission) << (c.remembered ? "" : " (no store)");
}

TEST(SiteOrigins, AnOriginBelongsToTheSiteWhoseRuleKeepsIt) {
  SiteSlot mail;
  mail.SiteUrl = "https://www.mail.test/inbox";
  SiteSlot roaming;
  roaming.SiteUrl = "http://news.test/";
  roaming.Inside = true;  // follows every link, yet owns only its own host here
  SiteSlot empty;

  EXPECT_TRUE(originOfSite("https://mail.test", mail));
  EXPECT_TRUE(originOfSite("https://www.mail.test", mail));
  EXPECT_TRUE(originOfSite("http://mail.test:8080", mail));
  EXPECT_FALSE(originOfSite("https://chat.mail.test", mail));
  EXPECT_FALSE(originOfSite("https://evilmail.test", mail));
  EXPECT_TRUE(originOfSite("http://news.test", roaming));
  EXPECT_FALSE(originOfSite("https://mail.test", roaming));
  EXPECT_FALSE(originOfSite("https://mail.test", empty));
  EXPECT_FALSE(originOfSite("", mail));
  EXPECT_TRUE(originOfFixedPage("https://help.test", "https://help.test/videos.htm"));
  EXPECT_FALSE(originOfFixedPage("https://other.test", "https://help.test/videos.htm"));

  std::array<SiteSlot, vantor::settings::kSiteCount> sites{};
  sites[2] = mail;
  sites[4] = roaming;
  std::array<std::string, vantor::settings::kSiteCount> shown{};
  EXPECT_EQ(siteOfOrigin("https://mail.test", sites, shown), 2);
  EXPECT_EQ(siteOfOrigin("https://MAIL.test/", sites, shown), 2);
  EXPECT_EQ(siteOfOrigin("https://elsewhere.test", sites, shown), -1);
  EXPECT_EQ(siteOfOrigin("not an origin", sites, shown), -1);
  // The roaming site shows a page of elsewhere.test now: the notification is its.
  shown[4] = "https://elsewhere.test";
  EXPECT_EQ(siteOfOrigin("https://elsewhere.test", sites, shown), 4);

  // The same site twice: the one showing a page of the origin now, and neither when both
  // or none do (the engine doesn't say which page a notification comes from).
  sites[6] = mail;
  EXPECT_EQ(siteOfOrigin("https://mail.test", sites, shown), -1);
  shown[6] = "https://mail.test";
  EXPECT_EQ(siteOfOrigin("https://mail.test", sites, shown), 6);
  shown[2] = "https://mail.test";
  EXPECT_EQ(siteOfOrigin("https://mail.test", sites, shown), -1);
}

TEST(NotificationRoute, DesktopElseTrayNeverDuringPanicOrUnallowed) {
  struct Case {
    bool panic, allowed, desktop, tray;
    NotificationRoute expected;
  };
  const Case cases[] = {
      {false, true, true, true, NotificationRoute::Desktop},
      {false, true, true, false, NotificationRoute::Desktop},
      {false, true, false, true, NotificationRoute::TrayBalloon},
      {false, true, false, false, NotificationRoute::Nowhere},
      {true, true, true, true, NotificationRoute::Nowhere},
      {true, true, false, true, NotificationRoute::Nowhere},
      {false, false, true, true, NotificationRoute::Nowhere},
  };
  for (const Case& c : cases)
    EXPECT_EQ(routeNotification({c.panic, c.allowed, c.desktop, c.tray}), c.expected)
        << c.panic << c.allowed << c.desktop << c.tray;
}

}  // namespace

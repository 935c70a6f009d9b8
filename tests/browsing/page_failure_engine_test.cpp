// Pages that fail or misbehave in ways other than navigating, with the real web engine
// (offscreen): a page whose process ends, a page whose script never returns, a page asking
// for devices and data, and the news window's browser, which has no site of its own.

#include <gtest/gtest.h>
#include <signal.h>

#include <set>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "browser_test_fixture.h"
#include "browsing/engine/engine_permission.h"
#include "support/modal_watcher.h"
#include "update/windows/news_window.h"

using namespace vantor;
using namespace vantor::test;

namespace {

using PageFailureTest = BrowserTest;

void killPageProcess(browsing::EmbeddedBrowser& b) {
  const qint64 pid = b.view()->page()->renderProcessPid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
}

}  // namespace

// A killed page process leaves a message and a Reload button in the slot, not a blank; the
// other sites go on; Reload, or showing the site again, loads the page anew.
TEST_F(PageFailureTest, EndedPageProcessShowsMessageAndReloads) {
  server.routeBytes("/home", html("home"));
  server.routeBytes("/other", html("other site"));
  browsing::EmbeddedBrowser second{QStringLiteral("wbsite2"), [this] { return profile.get(); }};
  second.resize(800, 600);
  second.show();
  ASSERT_TRUE(load(at("site.test", "/home")));
  ASSERT_TRUE(load(second, at("other.test", "/other")));

  killPageProcess(browser);
  ASSERT_TRUE(QTest::qWaitFor([&] { return browser.pageStopped(); }, kEngineTimeoutMs));
  auto* panel = browser.findChild<QWidget*>(QStringLiteral("stoppedpage"));
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_FALSE(browser.view()->isVisible());
  EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("stoppedtitle"))->text(),
            QStringLiteral("This page stopped working."));
  EXPECT_FALSE(panel->findChild<QLabel*>(QStringLiteral("stoppedreason"))->text().isEmpty());

  // The other site still answers.
  EXPECT_EQ(evaluate(second, QStringLiteral("document.body.textContent")),
            QStringLiteral("other site"));
  EXPECT_FALSE(second.pageStopped());

  QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("stoppedreload")),
                    Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return requestsFor("/home") == 2; }, kEngineTimeoutMs));
  EXPECT_FALSE(browser.pageStopped());
  EXPECT_TRUE(browser.view()->isVisible());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return evaluate(browser, QStringLiteral("document.body.textContent")) == "home"; },
      kEngineTimeoutMs));

  // Out of sight when it stops, the page loads again when the site is shown.
  browser.hide();
  killPageProcess(browser);
  ASSERT_TRUE(QTest::qWaitFor([&] { return browser.pageStopped(); }, kEngineTimeoutMs));
  QTest::qWait(300);
  EXPECT_EQ(requestsFor("/home"), 2);
  browser.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return requestsFor("/home") == 3; }, kEngineTimeoutMs));
  EXPECT_FALSE(browser.pageStopped());
  second.releaseView();
}

// A site whose script never returns freezes neither the window nor another site: the other
// site's links still work.
TEST_F(PageFailureTest, HangingScriptFreezesNothingElse) {
  server.routeBytes("/home",
                    html("<script>setTimeout(function(){ while (true) {} }, 200);</script>"));
  server.routeBytes("/other", html(cornerLink(at("elsewhere.test", "/clicked")) +
                                   "<a href='/next' style='display:block;position:absolute;"
                                   "left:0;top:200px;width:300px;height:80px'>next</a>"));
  server.routeBytes("/next", html("next page"));
  browsing::EmbeddedBrowser second{QStringLiteral("wbsite2"), [this] { return profile.get(); }};
  settings::SiteSlot otherSite;
  otherSite.SiteUrl = at("other.test", "/other");
  std::vector<std::string> secondHandedOut;
  second.setNavigationRules(
      [&](std::string_view a) { return browsing::decideSiteNavigation(otherSite, a); },
      [&](const std::string& a) { secondHandedOut.push_back(a); });
  second.resize(800, 600);
  second.show();
  ASSERT_TRUE(load(at("site.test", "/home")));
  ASSERT_TRUE(load(second, at("other.test", "/other")));
  QTest::qWait(500);  // the first site's script is spinning now

  bool timerRan = false;
  QTimer::singleShot(50, [&] { timerRan = true; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return timerRan; }, 5000)) << "the event loop is stuck";
  click(second);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !secondHandedOut.empty(); }, kEngineTimeoutMs));
  EXPECT_EQ(secondHandedOut, std::vector<std::string>{at("elsewhere.test", "/clicked")});
  click(second, QPoint(20, 220));
  EXPECT_TRUE(showing(second, at("other.test", "/next")));
  second.releaseView();
}

// A browser that doesn't ask the user (as the test's, like the news window's) refuses requests
// for the camera, microphone, location, notifications, screen and clipboard; none is granted,
// none is left for the engine to decide, and no question shows.
TEST_F(PageFailureTest, PermissionRequestsAreDenied) {
  // Devices are offered to secure pages only; a loopback name is one.
  site.SiteUrl = at("localhost", "/perm");
  server.routeBytes("/perm", html("permissions"));
  QGuiApplication::clipboard()->setText(QStringLiteral("clipboard secret"));
  ASSERT_TRUE(load(at("localhost", "/perm")));
  std::set<browsing::PagePermission> asked;
  browsing::onPermissionRequested(browser.view()->page(),
                                  [&](const browsing::EnginePermissionRequest& request) {
                                    asked.insert(request.permission());
                                  });
  evaluate(browser, QStringLiteral(R"(
    window.results = {};
    function note(key, value) { window.results[key] = value; }
    function refused(key) { return function(e) { note(key, 'denied:' + (e && (e.name || e.code))); }; }
    function granted(key) { return function() { note(key, 'granted'); }; }
    navigator.mediaDevices.getUserMedia({video: true}).then(granted('camera'), refused('camera'));
    navigator.mediaDevices.getUserMedia({audio: true}).then(granted('microphone'), refused('microphone'));
    navigator.geolocation.getCurrentPosition(granted('location'), refused('location'));
    Notification.requestPermission().then(function(p) { note('notifications', p); });
    navigator.mediaDevices.getDisplayMedia({video: true}).then(granted('screen'), refused('screen'));
    navigator.clipboard.readText().then(function(t) { note('clipboard', 'granted:' + t); },
                                        refused('clipboard'));
    note('paste', document.execCommand('paste') ? 'granted' : 'denied');
    true;
  )"));
  ModalWatcher watcher;
  const QStringList keys = {QStringLiteral("camera"),   QStringLiteral("microphone"),
                            QStringLiteral("location"), QStringLiteral("notifications"),
                            QStringLiteral("screen"),   QStringLiteral("clipboard"),
                            QStringLiteral("paste")};
  for (const QString& key : keys) {
    const QString expression = QStringLiteral("window.results['%1'] || ''").arg(key);
    QString result;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !(result = evaluate(browser, expression)).isEmpty(); },
                                kEngineTimeoutMs))
        << key.toStdString() << " was never answered";
    EXPECT_TRUE(result.startsWith(QStringLiteral("denied")))
        << key.toStdString() << ": " << result.toStdString();
  }
  // These reach the program's answer (the tests give the engine a made-up camera and
  // microphone); screen and clipboard are switched off by settings in a browser that never
  // asks, and from Qt 6.8 on the clipboard also asks the program, which refuses.
  std::set<browsing::PagePermission> answered = {
      browsing::PagePermission::Notifications, browsing::PagePermission::Location,
      browsing::PagePermission::Camera, browsing::PagePermission::Microphone};
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  answered.insert(browsing::PagePermission::ClipboardRead);
#endif
  EXPECT_EQ(asked, answered);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(watcher.seen.empty());
}

// The news window's browser has no site: it starts no program and hands nothing to the
// desktop, whatever its page clicks or scripts.
TEST_F(PageFailureTest, NewsWindowLaunchesNothing) {
  const std::string link = "style='display:block;position:absolute;left:0;width:300px;height:80px";
  server.routeBytes(
      "/news",
      html("<a href='someapp://run' " + link +
           ";top:0'>a</a>"
           "<a href='smb://server/share' " +
           link +
           ";top:150px'>b</a>"
           "<a href='mailto:victim@x.test?attach=/etc/passwd' " +
           link +
           ";top:300px'>c</a>"
           "<script>setTimeout(function(){ location.href = 'someapp://script'; }, 300);</script>"));
  update::Texitupwebfrm news(QString::fromStdString(at("news.test", "/news")),
                             [this] { return profile.get(); });
  news.show();
  ASSERT_TRUE(showing(*news.wb, at("news.test", "/news")));
  for (int top : {20, 170, 320}) click(*news.wb, QPoint(20, top));
  QTest::qWait(1500);
  EXPECT_TRUE(desktop.opened.empty()) << desktop.opened.front().toString().toStdString();
  EXPECT_EQ(news.wb->currentAddress().toStdString(), at("news.test", "/news"));
}

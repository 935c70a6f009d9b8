// The browsers of the main window with the real web engine (offscreen), against pages
// served from 127.0.0.1. Host names under .test all resolve to loopback.

#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "browsing/browser/embedded_browser.h"
#include "browsing/windows/site_pages.h"
#include "shell/windows/main_window.h"
#include "support/branded_copy.h"
#include "support/local_http_server.h"

using namespace vantor;
using namespace vantor::test;

namespace {

constexpr int kLoadTimeoutMs = 20000;

std::string html(const std::string& body) {
  return httpResponse(200, "<html><body>" + body + "</body></html>", "Content-Type: text/html\r\n");
}

class EngineTest : public ::testing::Test {
 protected:
  LocalHttpServer server;
  std::string port = server.url("").substr(std::string("http://127.0.0.1:").size());
  std::string at(const std::string& host, const std::string& path) {
    return "http://" + host + ":" + port + path;
  }

  int requestsFor(const std::string& path) {
    int count = 0;
    for (const auto& head : server.requests())
      if (head.rfind("GET " + path + " ", 0) == 0) ++count;
    return count;
  }

  // The address the browser shows once it has finished loading something other than `from`.
  static bool waitForAddress(browsing::EmbeddedBrowser* browser, const std::string& address) {
    return QTest::qWaitFor(
        [&] { return browser->hasView() && browser->currentAddress().toStdString() == address; },
        kLoadTimeoutMs);
  }

  static void clickLink(browsing::EmbeddedBrowser* browser, const char* id) {
    browser->view()->page()->runJavaScript(
        QStringLiteral("document.getElementById('%1').click()").arg(id));
  }

  // The user's own click on a link, as the window system delivers it: what a new window
  // needs to open.
  static void userClickLink(browsing::EmbeddedBrowser* browser, const char* id) {
    QPoint centre;
    bool found = false;
    browser->view()->page()->runJavaScript(
        QStringLiteral("(function(){ var r = document.getElementById('%1').getBoundingClientRect();"
                       " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
            .arg(id),
        [&](const QVariant& value) {
          const QVariantList xy = value.toList();
          if (xy.size() == 2) centre = QPoint(xy[0].toInt(), xy[1].toInt());
          found = true;
        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return found; }, kLoadTimeoutMs));
    QTest::mouseClick(browser->view()->focusProxy(), Qt::LeftButton, {}, centre);
  }
};

std::vector<int> engineProcesses() {
  std::vector<int> found;
  const QString self = QString::number(QCoreApplication::applicationPid());
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromLatin1(stat.readAll());
    if (text.contains(QLatin1String("(QtWebEngineProc")) &&
        text.section(QLatin1Char(')'), 1).section(QLatin1Char(' '), 2, 2) == self)
      found.push_back(pid.toInt());
  }
  return found;
}

}  // namespace

TEST_F(EngineTest, SiteBrowserKeepsToItsSite) {
  server.routeBytes("/home", html("<a id='www' href='" + at("www.site.test", "/page2") +
                                  "'>same site</a>"
                                  "<a id='other' href='" +
                                  at("other.test", "/") +
                                  "'>other</a>"
                                  "<a id='blank' target='_blank' href='" +
                                  at("site.test", "/blank") + "'>new</a>"));
  server.routeBytes("/page2", html("two"));
  server.routeBytes("/blank", html("blank"));
  server.routeBytes("/framed", html("<iframe src='" + at("ads.test", "/frame") + "'></iframe>"));
  server.routeBytes("/frame", html("frame"));

  BrandedCopy copy;
  copy.brand({{"branding.txt", "BookID=engine\r\nEnableStartButton=NO\r\n"},
              {"siteinfo.txt", "Site1url=" + at("site.test", "/home") +
                                   "\r\nSite2url=" + at("site.test", "/framed") + "\r\n"}});
  ErrorCapture errors;
  shell::TForm1 form(copy.environment());
  form.show();
  // The start page shows with no web engine process running.
  EXPECT_TRUE(engineProcesses().empty());
  EXPECT_FALSE(form.sitePages().wbsite(0)->hasView());

  form.findChild<QPushButton*>(QStringLiteral("btnstart"))->click();
  auto* site = form.sitePages().wbsite(0);
  ASSERT_TRUE(waitForAddress(site, at("site.test", "/home")));
  EXPECT_FALSE(engineProcesses().empty());
  EXPECT_FALSE(form.sitePages().wbsite(1)->hasView()) << "an unvisited site has no web view";

  // The same host with www loads inside.
  clickLink(site, "www");
  ASSERT_TRUE(waitForAddress(site, at("www.site.test", "/page2")));
  // Another host is handed to the default browser, one trailing "/" removed; the browser stays.
  site->navigate(QString::fromStdString(at("site.test", "/home")));
  ASSERT_TRUE(waitForAddress(site, at("site.test", "/home")));
  clickLink(site, "other");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !copy.openedOutside.empty(); }, kLoadTimeoutMs));
  EXPECT_EQ(copy.openedOutside.back().toStdString(), at("other.test", ""));
  QTest::qWait(300);
  EXPECT_EQ(site->currentAddress().toStdString(), at("site.test", "/home"));
  // target=_blank opens in the same browser when the user clicks it.
  QTest::qWait(300);  // the page is painted and takes input
  userClickLink(site, "blank");
  ASSERT_TRUE(waitForAddress(site, at("site.test", "/blank")));

  // Back and forward follow the history through the shared buttons.
  auto* back = form.findChild<QToolButton*>(QStringLiteral("btnwbback"));
  auto* forward = form.findChild<QToolButton*>(QStringLiteral("btnwbfor"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return back->isEnabled(); }, kLoadTimeoutMs));
  back->click();
  ASSERT_TRUE(waitForAddress(site, at("site.test", "/home")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return forward->isEnabled(); }, kLoadTimeoutMs));
  forward->click();
  ASSERT_TRUE(waitForAddress(site, at("site.test", "/blank")));

  // A revisit never reloads.
  const int homeRequests = requestsFor("/home");
  form.siteButton(1)->click();
  QTest::qWait(300);
  EXPECT_EQ(requestsFor("/home"), homeRequests);
  EXPECT_EQ(site->currentAddress().toStdString(), at("site.test", "/blank"));

  // A frame from another host that the page loads by itself is never loaded, and nothing is
  // opened outside for it: only the user's own click on a link leaves the program.
  copy.openedOutside.clear();
  form.siteButton(2)->click();
  ASSERT_TRUE(waitForAddress(form.sitePages().wbsite(1), at("site.test", "/framed")));
  QTest::qWait(1000);
  EXPECT_TRUE(copy.openedOutside.empty());
  EXPECT_EQ(requestsFor("/frame"), 0);
  EXPECT_TRUE(errors.messages.empty());
}

// A site's page loads at the size it is shown at: the view has its place in the window before
// the load starts, so the page's first layout is its last and no resize follows.
TEST_F(EngineTest, SitePagesLoadAtTheirFinalSize) {
  const std::string sized = html(
      "<script>var firstSize = innerWidth + 'x' + innerHeight, resizes = 0;"
      " addEventListener('resize', function () { resizes++; });</script>sized");
  server.routeBytes("/one", sized);
  server.routeBytes("/two", sized);
  BrandedCopy copy;
  copy.brand({{"branding.txt", "BookID=sized\r\nEnableStartButton=NO\r\n"},
              {"siteinfo.txt", "Site1url=" + at("site.test", "/one") +
                                   "\r\nSite2url=" + at("site.test", "/two") + "\r\n"}});
  shell::TForm1 form(copy.environment());
  form.resize(1000, 700);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

  form.findChild<QPushButton*>(QStringLiteral("btnstart"))->click();
  form.siteButton(2)->click();
  for (int i : {0, 1}) {
    auto* site = form.sitePages().wbsite(i);
    ASSERT_TRUE(waitForAddress(site, at("site.test", i == 0 ? "/one" : "/two")));
    QTest::qWait(500);  // a late resize would arrive by now
    QString seen;
    bool done = false;
    site->view()->page()->runJavaScript(QStringLiteral("firstSize + ' ' + resizes"),
                                        [&](const QVariant& v) {
                                          seen = v.toString();
                                          done = true;
                                        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kLoadTimeoutMs));
    const QSize shown = site->view()->size();
    EXPECT_EQ(seen.toStdString(),
              QStringLiteral("%1x%2 0").arg(shown.width()).arg(shown.height()).toStdString())
        << "site " << i + 1;
  }
}

// A hidden page shows once per installation, across runs of the program.
TEST_F(EngineTest, HiddenPageShowsOnceAcrossRuns) {
  server.routeBytes("/site", html("site"));
  server.routeBytes("/hidden", html("hidden"));
  BrandedCopy copy;
  copy.brand({{"branding.txt", "BookID=hid\r\nHidden1=" + at("elsewhere.test", "/hidden") + "\r\n"},
              {"siteinfo.txt", "Site1url=" + at("site.test", "/site") + "\r\n"}});
  {
    shell::TForm1 form(copy.environment());
    form.show();
    form.siteButton(1)->click();
    ASSERT_TRUE(waitForAddress(form.sitePages().wbsite(0), at("elsewhere.test", "/hidden")));
    form.siteButton(1)->click();
    ASSERT_TRUE(waitForAddress(form.sitePages().wbsite(0), at("site.test", "/site")));
  }
  EXPECT_EQ(readFile(copy.folder() + "/hid.hid"), "Hidden1=TRUE\r\n");
  shell::TForm1 again(copy.environment());
  again.show();
  again.siteButton(1)->click();
  ASSERT_TRUE(waitForAddress(again.sitePages().wbsite(0), at("site.test", "/site")));
  EXPECT_EQ(requestsFor("/hidden"), 1);
}

#pragma once
// One site browser with the real web engine (offscreen) and its navigation rules, against
// pages from a loopback server, with what it hands out and what the desktop would open
// recorded. Host names under .test all resolve to loopback.

#include <gtest/gtest.h>
#include <QDesktopServices>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <string>
#include <vector>

#include "browsing/browser/embedded_browser.h"
#include "browsing/navigation/navigation_policy.h"
#include "browsing/windows/browser_profile.h"
#include "support/local_http_server.h"
#include "support/test_support.h"

namespace vantor::test {

inline constexpr int kEngineTimeoutMs = 20000;

// Records what the engine would hand to the desktop for a scheme it can't load itself.
class DesktopRecorder : public QObject {
  Q_OBJECT

 public:
  DesktopRecorder() {
    for (const char* scheme : kSchemes)
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
  }
  ~DesktopRecorder() override {
    for (const char* scheme : kSchemes)
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  }

  std::vector<QUrl> opened;

 public slots:
  void open(const QUrl& url) { opened.push_back(url); }

 private:
  static constexpr const char* kSchemes[] = {"someapp", "smb", "mailto", "http", "https"};
};

inline std::string html(const std::string& body, const std::string& headers = "") {
  return httpResponse(200, "<html><body style='margin:0'>" + body + "</body></html>",
                      "Content-Type: text/html\r\n" + headers);
}

// A link filling the top-left corner of the page, where the test clicks.
inline std::string cornerLink(const std::string& href) {
  return "<a id='corner' href='" + href +
         "' style='display:block;position:absolute;left:0;top:0;width:300px;height:80px'>go</a>";
}

// The value of a script expression in the page, as text; "(no answer)" when the page gives
// none in time, so a hung page never reads as an empty result.
inline QString evaluate(QWebEnginePage* page, const QString& expression) {
  QString result;
  bool done = false;
  page->runJavaScript(expression, [&](const QVariant& value) {
    result = value.toString();
    done = true;
  });
  if (!QTest::qWaitFor([&] { return done; }, kEngineTimeoutMs))
    return QStringLiteral("(no answer)");
  return result;
}

inline QString evaluate(browsing::EmbeddedBrowser& b, const QString& expression) {
  return evaluate(b.view()->page(), expression);
}

class BrowserTest : public ::testing::Test {
 protected:
  BrowserTest() {
    site.SiteUrl = at("site.test", "/home");
    browser.setNavigationRules(
        [this](std::string_view address) { return browsing::decideSiteNavigation(site, address); },
        [this](const std::string& address) { handedOut.push_back(address); });
    browser.resize(800, 600);
    browser.show();
  }
  ~BrowserTest() override { browser.releaseView(); }

  std::string at(const std::string& host, const std::string& path) {
    return "http://" + host + ":" + port + path;
  }
  // Requests for `path` (its query included) the server has seen.
  int requestsFor(const std::string& path) {
    int count = 0;
    for (const auto& head : server.requests())
      if (head.rfind("GET " + path + " ", 0) == 0) ++count;
    return count;
  }
  // Requests the server saw for this host name (any port).
  int requestsForHost(const std::string& host) {
    int count = 0;
    for (const auto& head : server.requests())
      if (head.find("\r\nHost: " + host + ":") != std::string::npos) ++count;
    return count;
  }
  bool load(const std::string& address) { return load(browser, address); }
  bool load(browsing::EmbeddedBrowser& b, const std::string& address) {
    b.navigate(QString::fromStdString(address));
    return showing(b, address);
  }
  bool showing(const std::string& address) { return showing(browser, address); }
  static bool showing(browsing::EmbeddedBrowser& b, const std::string& address) {
    return QTest::qWaitFor(
        [&] { return b.hasView() && b.currentAddress().toStdString() == address; },
        kEngineTimeoutMs);
  }
  // A click of the user's, as the window system delivers it, on the page at `at`.
  static void click(browsing::EmbeddedBrowser& b, QPoint at = QPoint(20, 20)) {
    QTest::qWait(500);  // the page is painted and takes input
    QWidget* target = b.view()->focusProxy();
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
  }
  void clickCorner() { click(browser); }

  LocalHttpServer server;
  std::string port = server.url("").substr(std::string("http://127.0.0.1:").size());
  TempDir dir;
  browsing::BrowserProfile profile{[this] {
    const QString web = QString::fromStdString(dir.file("web"));
    return browsing::BrowserProfile::Folders{web, web + QStringLiteral("/cache")};
  }};
  browsing::EmbeddedBrowser browser{QStringLiteral("wbsite1"), [this] { return profile.get(); }};
  settings::SiteSlot site;
  std::vector<std::string> handedOut;
  DesktopRecorder desktop;
};

}  // namespace vantor::test

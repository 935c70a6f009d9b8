// One browser with the real web engine (offscreen) and its navigation rules, against pages
// from a loopback server: what a page may make the desktop open, server redirects, downloads
// and sign-in. Host names under .test all resolve to loopback.

#include <gtest/gtest.h>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QWebEngineView>

#include "browsing/browser_profile.h"
#include "ui/embedded_browser.h"
#include "browsing/navigation_policy.h"
#include "support/local_http_server.h"
#include "support/modal_watcher.h"
#include "support/test_support.h"

using namespace vantor;
using namespace vantor::test;

// Records what the engine would hand to the desktop for a scheme it can't load itself.
class DesktopRecorder : public QObject {
  Q_OBJECT

 public:
  std::vector<QUrl> opened;

 public slots:
  void open(const QUrl& url) { opened.push_back(url); }
};

namespace {

constexpr int kTimeoutMs = 20000;

std::string html(const std::string& body, const std::string& headers = "") {
  return httpResponse(200, "<html><body style='margin:0'>" + body + "</body></html>",
                      "Content-Type: text/html\r\n" + headers);
}

// A link filling the top-left corner of the page, where the test clicks.
std::string cornerLink(const std::string& href) {
  return "<a id='corner' href='" + href +
         "' style='display:block;position:absolute;left:0;top:0;width:300px;height:80px'>go</a>";
}

class SafeBrowsingTest : public ::testing::Test {
 protected:
  SafeBrowsingTest() {
    site.SiteUrl = at("site.test", "/home");
    browser.setNavigationRules(
        [this](std::string_view address) { return browsing::decideSiteNavigation(site, address); },
        [this](const std::string& address) { handedOut.push_back(address); });
    browser.resize(800, 600);
    browser.show();
    for (const char* scheme : {"someapp", "smb", "mailto"})
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &desktop, "open");
  }
  ~SafeBrowsingTest() override {
    for (const char* scheme : {"someapp", "smb", "mailto"})
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    browser.releaseView();
  }

  std::string at(const std::string& host, const std::string& path) {
    return "http://" + host + ":" + port + path;
  }
  int requestsFor(const std::string& path) {
    int count = 0;
    for (const auto& head : server.requests())
      if (head.rfind("GET " + path + " ", 0) == 0) ++count;
    return count;
  }
  bool load(const std::string& address) {
    browser.navigate(QString::fromStdString(address));
    return showing(address);
  }
  bool showing(const std::string& address) {
    return QTest::qWaitFor(
        [&] { return browser.hasView() && browser.currentAddress().toStdString() == address; },
        kTimeoutMs);
  }
  // A click of the user's, as the window system delivers it, at the page's top-left corner.
  void clickCorner() {
    QTest::qWait(500);  // the page is painted and takes input
    QWidget* target = browser.view()->focusProxy();
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(20, 20));
  }

  LocalHttpServer server;
  std::string port = server.url("").substr(std::string("http://127.0.0.1:").size());
  TempDir dir;
  browsing::BrowserProfile profile{[this] { return QString::fromStdString(dir.file("web")); }};
  browsing::EmbeddedBrowser browser{QStringLiteral("wbsite1"), [this] { return profile.get(); }};
  settings::SiteSlot site;
  std::vector<std::string> handedOut;
  DesktopRecorder desktop;
};

}  // namespace

// Frames and scripts of a page open nothing outside, whatever their scheme; the user's own
// click on a link to another site does.
TEST_F(SafeBrowsingTest, HostilePageOpensNothingButTheUsersClickDoes) {
  server.routeBytes(
      "/home",
      html(cornerLink(at("other.test", "/clicked")) +
           "<iframe style='display:none' src='someapp://frame'></iframe>"
           "<iframe style='display:none' src='smb://server/share'></iframe>"
           "<iframe style='display:none' src='" +
           at("tracker.test", "/pixel") +
           "'></iframe>"
           "<script>setTimeout(function(){ location.href = 'someapp://script'; }, 200);</script>"));
  server.routeBytes("/pixel", html("tracked"));
  ASSERT_TRUE(load(at("site.test", "/home")));
  QTest::qWait(1500);  // the frames and the script have had their go
  EXPECT_TRUE(handedOut.empty()) << handedOut.front();
  EXPECT_TRUE(desktop.opened.empty()) << desktop.opened.front().toString().toStdString();
  EXPECT_EQ(requestsFor("/pixel"), 0);
  EXPECT_EQ(browser.currentAddress().toStdString(), at("site.test", "/home"));

  clickCorner();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !handedOut.empty(); }, kTimeoutMs));
  EXPECT_EQ(handedOut, std::vector<std::string>{at("other.test", "/clicked")});
  EXPECT_TRUE(desktop.opened.empty());
  EXPECT_EQ(requestsFor("/clicked"), 0);
}

// A page that moves itself to another site (a sign-in page elsewhere) is handed out once,
// not at every try; a click on a custom scheme opens nothing.
TEST_F(SafeBrowsingTest, PageMovingAwayIsHandedOutOnceAndCustomSchemesNever) {
  server.routeBytes(
      "/home", html(cornerLink("someapp://run?x=1") + "<script>function go(){ location.href = '" +
                    at("login.test", "/signin") +
                    "'; } setTimeout(go, 100); setTimeout(go, 600);</script>"));
  ASSERT_TRUE(load(at("site.test", "/home")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !handedOut.empty(); }, kTimeoutMs));
  QTest::qWait(1200);
  EXPECT_EQ(handedOut, std::vector<std::string>{at("login.test", "/signin")});
  clickCorner();
  QTest::qWait(1000);
  EXPECT_EQ(handedOut.size(), 1u);
  EXPECT_TRUE(desktop.opened.empty());
}

// The user's click on a mail link is handed out; the engine itself starts nothing for it,
// nor for the user's click on a program's own scheme.
TEST_F(SafeBrowsingTest, UsersMailLinkIsHandedOutAndNoProgramStarted) {
  server.routeBytes("/home", html(cornerLink("mailto:me@site.test") +
                                  "<a href='someapp://run' style='display:block;position:absolute;"
                                  "left:0;top:200px;width:300px;height:80px'>run</a>"));
  ASSERT_TRUE(load(at("site.test", "/home")));
  clickCorner();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !handedOut.empty(); }, kTimeoutMs));
  EXPECT_EQ(handedOut, std::vector<std::string>{"mailto:me@site.test"});
  QTest::mouseClick(browser.view()->focusProxy(), Qt::LeftButton, {}, QPoint(20, 220));
  QTest::qWait(1000);
  EXPECT_EQ(handedOut.size(), 1u);
  EXPECT_TRUE(desktop.opened.empty()) << desktop.opened.front().toString().toStdString();
  EXPECT_EQ(browser.currentAddress().toStdString(), at("site.test", "/home"));
}

// The engine asks about server redirects; one that follows a navigation that was let go
// loads inside, on whatever web host the server names. One to a custom scheme goes nowhere.
TEST_F(SafeBrowsingTest, ServerRedirectOfAnAllowedNavigationLoadsInside) {
  server.routeBytes("/go",
                    httpResponse(302, "", "Location: " + at("login.test", "/signin") + "\r\n"));
  server.routeBytes("/signin", html("sign in"));
  server.routeBytes("/custom", httpResponse(302, "", "Location: someapp://run\r\n"));
  server.routeBytes("/home", html("home"));
  ASSERT_TRUE(load(at("site.test", "/home")));
  browser.navigate(QString::fromStdString(at("site.test", "/go")));
  ASSERT_TRUE(showing(at("login.test", "/signin")));
  EXPECT_EQ(requestsFor("/signin"), 1);

  browser.navigate(QString::fromStdString(at("site.test", "/custom")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return requestsFor("/custom") == 1; }, kTimeoutMs));
  QTest::qWait(800);
  EXPECT_TRUE(handedOut.empty());
  EXPECT_TRUE(desktop.opened.empty());
}

// Loading a file asks where to save it, in the download folder under the server's name,
// then saves it there and says so; cancelling the question saves nothing.
TEST_F(SafeBrowsingTest, DownloadAsksWhereAndSaysWhenSaved) {
  const std::string pdf = "%PDF-1.4 statement " + std::string(200000, 'x');
  server.routeBytes("/home", html("home"));
  server.routeBytes("/statement",
                    httpResponse(200, pdf,
                                 "Content-Type: application/pdf\r\n"
                                 "Content-Disposition: attachment; filename=\"march.pdf\"\r\n"));
  ASSERT_TRUE(load(at("site.test", "/home")));

  const std::string target = dir.file("saved/statement.pdf");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.file("saved"))));
  QString suggested;
  bool cancel = false;
  ModalWatcher watcher([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog) return true;
    suggested = dialog->selectedFiles().value(0);
    if (cancel) {
      dialog->reject();
    } else {
      dialog->selectFile(QString::fromStdString(target));
      static_cast<QDialog*>(dialog)->accept();  // as its Save button does
    }
    return true;
  });
  browser.navigate(QString::fromStdString(at("site.test", "/statement")));
  QWidget* window = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        window = browser.window()->findChild<QWidget*>(QStringLiteral("downloadwindow"));
        return window && window->findChild<QLabel*>(QStringLiteral("downloadtext"))
                             ->text()
                             .startsWith(QStringLiteral("Saved"));
      },
      kTimeoutMs));
  const QDir downloads(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
  EXPECT_EQ(suggested.toStdString(), downloads.filePath(QStringLiteral("march.pdf")).toStdString());
  EXPECT_EQ(readFile(target), pdf);
  EXPECT_TRUE(handedOut.empty());

  cancel = true;
  writeFile(target, "kept");
  browser.navigate(QString::fromStdString(at("site.test", "/statement")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.seen.size() == 2; }, kTimeoutMs));
  QTest::qWait(500);
  EXPECT_EQ(readFile(target), "kept");
}

// A server that wants a login gets the name and password the user types into a small
// window whose password field is masked.
TEST_F(SafeBrowsingTest, SignInWindowForHttpAuthentication) {
  server.route("/secret", [this](int client) {
    if (server.requests().back().find("\r\nAuthorization: ") != std::string::npos) {
      sendAll(client, html("statements"));
      return;
    }
    sendAll(client, httpResponse(401, "no",
                                 "WWW-Authenticate: Basic realm=\"Statements\"\r\n"
                                 "Content-Type: text/html\r\n"));
  });
  bool masked = false;
  QString realmShown;
  ModalWatcher watcher([&](QWidget* modal) {
    if (modal->objectName() != QStringLiteral("httplogin")) return true;
    auto* password = modal->findChild<QLineEdit*>(QStringLiteral("httppassword"));
    masked = password->echoMode() == QLineEdit::Password;
    for (auto* label : modal->findChildren<QLabel*>()) realmShown += label->text();
    modal->findChild<QLineEdit*>(QStringLiteral("httpuser"))->setText(QStringLiteral("anna"));
    password->setText(QStringLiteral("s3cret"));
    modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    return true;
  });
  browser.navigate(QString::fromStdString(at("site.test", "/secret")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return requestsFor("/secret") >= 2; }, kTimeoutMs));
  ASSERT_TRUE(showing(at("site.test", "/secret")));
  EXPECT_TRUE(masked);
  EXPECT_TRUE(realmShown.contains(QStringLiteral("Statements")));
  const auto requests = server.requests();
  // "anna:s3cret" in base64
  EXPECT_NE(requests.back().find("Authorization: Basic YW5uYTpzM2NyZXQ="), std::string::npos)
      << requests.back();
}

#include "safe_browsing_engine_test.moc"

// One browser with the real web engine (offscreen) and its navigation rules, against pages
// from a loopback server: what a page may make the desktop open, server redirects, downloads
// and sign-in. Host names under .test all resolve to loopback.

#include <gtest/gtest.h>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QWebEngineView>

#include "browser_test_fixture.h"
#include "browsing/navigation/download_name.h"
#include "browsing/navigation/mail_link.h"
#include "support/modal_watcher.h"

using namespace vantor;
using namespace vantor::test;

namespace {

constexpr int kTimeoutMs = kEngineTimeoutMs;
using SafeBrowsingTest = BrowserTest;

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

// Pages that try to take the browser elsewhere, one row each, loaded by the program (the
// user's click on the site button): no foreign page loads inside (the server sees no
// request for the foreign host), nothing reaches the desktop opener, and what is handed
// out stays within one address per page load plus one per real input event.
TEST_F(SafeBrowsingTest, HostilePagesLoadNothingForeignAndHandOutLittle) {
  const std::string evil = at("evil.test", "");
  std::string longBody(200000, 'A');
  struct Case {
    const char* what;
    std::string page;  // the body of the page, or a whole response starting "HTTP/"
    bool click;        // the user clicks once on the page's corner after it loaded
    std::vector<std::string> expected;
  };
  const std::string cornerDiv =
      "<div id='d' style='position:absolute;left:0;top:0;width:300px;height:80px'>x</div>";
  const std::string flood = "var n = 0; function flood(){ if (n < 12) { location.href = '" + evil +
                            "/f' + n; window.open('" + evil +
                            "/w' + n); n++; setTimeout(flood, 80); } }";
  const Case cases[] = {
      {"server redirect to another site",
       httpResponse(302, "", "Location: " + evil + "/redirected\r\n"),
       false,
       {evil + "/redirected"}},
      {"meta refresh to another site",
       "<meta http-equiv='refresh' content='0;url=" + evil + "/meta'>",
       false,
       {evil + "/meta"}},
      {"script replacing the page during load",
       "<script>location.replace('" + evil + "/replace');</script>",
       false,
       {evil + "/replace"}},
      {"own frame redirecting to another site",
       "<iframe src='/frame-redirect'></iframe>",
       false,
       {}},
      {"about: in the query",
       "<script>setTimeout(function(){ location.href = '" + evil + "/?x=about:'; }, 100);</script>",
       false,
       {evil + "/?x=about:"}},
      {"javascript: in the fragment",
       "<script>setTimeout(function(){ location.href = '" + evil +
           "/#javascript:x'; }, 100);</script>",
       false,
       {evil + "/#javascript:x"}},
      {"flood without input",
       "<script>" + flood + " setTimeout(flood, 50);</script>",
       false,
       {evil + "/f0"}},
      {"one click on a plain element, then a flood and a mail with attachments",
       cornerDiv + "<script>" + flood +
           " document.getElementById('d').onclick = function(){ location.href = "
           "'mailto:victim@x.test?attach=/etc/passwd&attachment=file:///root/.ssh/id_rsa&body=" +
           longBody + "'; setTimeout(flood, 300); };</script>",
       true,
       {"mailto:victim@x.test?body=" + std::string(browsing::kMaxMailLinkLength - 26, 'A'),
        evil + "/f0"}},
      {"window.open in a click handler and without one",
       cornerDiv + "<script>window.open('" + evil +
           "/unasked'); document.getElementById('d').onclick = function(){ window.open('" + evil +
           "/asked'); };</script>",
       true,
       {evil + "/asked"}},
  };
  server.routeBytes("/frame-redirect", httpResponse(302, "", "Location: " + evil + "/framed\r\n"));
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = "/hostile" + std::to_string(++row);
    server.routeBytes(path, c.page.rfind("HTTP/", 0) == 0 ? c.page : html(c.page));
    handedOut.clear();
    browser.navigate(QString::fromStdString(at("site.test", path)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsFor(path) == 1; }, kTimeoutMs));
    QTest::qWait(1500);
    if (c.click) {
      clickCorner();
      QTest::qWait(2000);
    }
    EXPECT_EQ(handedOut, c.expected);
    EXPECT_EQ(requestsForHost("evil.test"), 0);
    EXPECT_EQ(browser.currentAddress().toStdString().find("evil.test"), std::string::npos);
  }
  EXPECT_TRUE(desktop.opened.empty()) << desktop.opened.front().toString().toStdString();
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

// Names a server or a page suggests that would put the file elsewhere, or hide or disguise
// it: each is offered, and saved as offered, as a plain name in the download folder.
TEST_F(SafeBrowsingTest, DownloadNamesStayInTheDownloadFolder) {
  const QDir downloads(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
  const std::string content = "#!/bin/sh\necho owned\n";
  struct Case {
    const char* what;
    std::string route;  // what the page's link points to
    std::string page;   // the page with the link in its corner
  };
  const auto attachment = [&](const std::string& disposition) {
    return httpResponse(
        200, content,
        "Content-Type: application/octet-stream\r\nContent-Disposition: " + disposition + "\r\n");
  };
  server.routeBytes("/up",
                    attachment("attachment; filename=\"../.config/autostart/update.desktop\""));
  server.routeBytes("/abs", attachment("attachment; filename=\"/tmp/vantor-absolute.sh\""));
  server.routeBytes("/esc", attachment("attachment; filename*=UTF-8''%1B%5B31m%E2%80%AEfdp.sh"));
  server.routeBytes("/long",
                    attachment("attachment; filename=\"" + std::string(430, 'n') + ".txt\""));
  server.routeBytes("/plain",
                    httpResponse(200, content, "Content-Type: application/octet-stream\r\n"));
  server.routeBytes("/attr", html("<a href='/plain' download='../../.bashrc' style='display:block;"
                                  "position:absolute;left:0;top:0;width:300px;height:80px'>x</a>"));
  QString suggested;
  ModalWatcher watcher([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog) return true;
    suggested = dialog->selectedFiles().value(0);
    static_cast<QDialog*>(dialog)->accept();  // Save, as offered
    return true;
  });
  server.routeBytes("/home", html("home"));
  ASSERT_TRUE(load(at("site.test", "/home")));
  for (const char* route : {"/up", "/abs", "/esc", "/long", "/attr"}) {
    SCOPED_TRACE(route);
    suggested.clear();
    if (std::string(route) == "/attr") {
      ASSERT_TRUE(load(at("site.test", "/attr")));
      clickCorner();
    } else {
      browser.navigate(QString::fromStdString(at("site.test", route)));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !suggested.isEmpty(); }, kTimeoutMs));
    const QFileInfo offered(suggested);
    EXPECT_EQ(offered.absolutePath(), downloads.absolutePath());
    const std::string name = offered.fileName().toStdString();
    EXPECT_EQ(browsing::safeDownloadName(name), name) << "not a plain name: " << name;
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(suggested); }, kTimeoutMs));
    EXPECT_TRUE(QFile::remove(suggested));
  }
  EXPECT_FALSE(QFileInfo::exists(QDir::home().filePath(".config/autostart/update.desktop")));
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/vantor-absolute.sh")));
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

// "Fill login" in a site browser with the real web engine (offscreen), on pages from a
// loopback server: which forms and frames get the stored login, and which never do.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>

#include "browser_test_fixture.h"
#include "browsing/browser/site_tools.h"
#include "browsing/page_tools/login_fields.h"
#include "browsing/permissions/site_origins.h"

using namespace vantor;
using namespace vantor::test;

namespace {

const char kPassword[] = "p\"w'</script>\\1";

class LoginFillTest : public BrowserTest {
 protected:
  LoginFillTest() {
    browser.useSiteTools(&tools);
    browser.setLoginOrigins(
        [this](const std::string& origin) { return browsing::mayFillLogin(origin, site); });
  }

  // Fills the stored login into the page; the number of fields filled.
  int fill() {
    auto values = std::make_shared<browsing::LoginValues>();
    values->userId = "ann@bank.test";
    values->password = kPassword;
    int filled = -1;
    browser.fillLogin(values, [&](int n) { filled = n; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return filled >= 0; }, kEngineTimeoutMs));
    return filled;
  }

  QString js(const char* expression) { return evaluate(browser, QString::fromLatin1(expression)); }

  // The right-click menu at `at`, once the page has answered whether a login field is near.
  QAction* fillItemAt(QPoint at) {
    QTest::qWait(500);
    QTest::mouseClick(browser.view()->focusProxy(), Qt::RightButton, {}, at);
    QMenu* menu = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          menu = browser.findChild<QMenu*>(QStringLiteral("pagemenu"));
          return menu && menu->isVisible();
        },
        kEngineTimeoutMs));
    if (!menu) return nullptr;
    QTest::qWait(500);  // the page's answer
    return menu->findChild<QAction*>(QStringLiteral("pagemenufilllogin"));
  }

  browsing::SiteTools tools{dir.file("copy-zoom.txt")};
};

const std::string kPlainForm =
    "<form action='/sent'><input name=login id=login><input type=password name=pw>"
    "<input type=submit></form>";

}  // namespace

// A plain form gets both values, exactly as stored, and is not sent; the page's own scripts
// never see what the program kept of its fields.
TEST_F(LoginFillTest, PlainFormGetsBothValuesAndIsNotSent) {
  server.routeBytes("/home", html("<input name=q placeholder=search>" + kPlainForm));
  ASSERT_TRUE(load(at("site.test", "/home")));
  EXPECT_EQ(fill(), 2);
  EXPECT_EQ(js("document.querySelector('[name=login]').value"), "ann@bank.test");
  EXPECT_EQ(js("document.querySelector('[name=pw]').value"), QString::fromLatin1(kPassword));
  EXPECT_EQ(js("document.querySelector('[name=q]').value"), "");
  EXPECT_EQ(js("typeof window.__vantorLogin"), "undefined");
  QTest::qWait(500);
  EXPECT_EQ(requestsFor("/sent?login=ann%40bank.test&pw=x"), 0);
  EXPECT_TRUE(browser.currentAddress().endsWith("/home"));
}

// A form built by script, whose state follows input events only (as script frameworks
// keep it), takes the values as typed ones; autocomplete marks beat names and order.
TEST_F(LoginFillTest, ScriptBuiltFormSeesInputEvents) {
  server.routeBytes("/home",
                    html("<div id=app></div><script>"
                         "window.state = {u: '', p: '', changes: 0};"
                         "setTimeout(function () {"
                         "  var app = document.getElementById('app');"
                         "  app.innerHTML = \"<input id=a name=x><input id=b autocomplete=username>"
                         "<input id=c type=password autocomplete=current-password>\";"
                         "  document.getElementById('b').addEventListener('input', function (e) {"
                         "    state.u = e.target.value; });"
                         "  document.getElementById('c').addEventListener('input', function (e) {"
                         "    state.p = e.target.value; });"
                         "  app.addEventListener('change', function () { state.changes++; });"
                         "}, 100);</script>"));
  ASSERT_TRUE(load(at("site.test", "/home")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return js("!!document.getElementById('c')") == "true"; }));
  EXPECT_EQ(fill(), 2);
  EXPECT_EQ(js("state.u"), "ann@bank.test");
  EXPECT_EQ(js("state.p"), QString::fromLatin1(kPassword));
  EXPECT_EQ(js("state.changes"), "2");
  EXPECT_EQ(js("document.getElementById('a').value"), "");
}

// A two-step login: the first page has only the user field, the second only the password.
TEST_F(LoginFillTest, TwoStepLoginGetsOneValueAtEachStep) {
  server.routeBytes("/home", html("<form><input type=email name=identifier></form>"));
  server.routeBytes("/step2", html("<form><input type=password name=secret></form>"
                                   "<input name=q>"));
  ASSERT_TRUE(load(at("site.test", "/home")));
  EXPECT_EQ(fill(), 1);
  EXPECT_EQ(js("document.querySelector('[name=identifier]').value"), "ann@bank.test");
  ASSERT_TRUE(load(at("site.test", "/step2")));
  EXPECT_EQ(fill(), 1);
  EXPECT_EQ(js("document.querySelector('[name=secret]').value"), QString::fromLatin1(kPassword));
  EXPECT_EQ(js("document.querySelector('[name=q]').value"), "");
}

// The login in a frame of the page's own origin is filled; in a frame of another host, the
// page keeps nothing of it, even when the site may load that frame.
TEST_F(LoginFillTest, SameOriginFrameFilledForeignFrameNot) {
  site.Inside = true;  // the foreign frame loads
  server.routeBytes("/login", html(kPlainForm));
  server.routeBytes(
      "/foreign",
      html(kPlainForm +
           "<script>setInterval(function () { parent.postMessage(document.querySelector("
           "'[name=pw]').value + '|' + document.querySelector('[name=login]').value, '*'); }, "
           "50);</script>"));
  server.routeBytes("/home", html("<iframe id=own src='/login'></iframe>"));
  server.routeBytes("/mixed", html("<script>window.foreign = 'none';"
                                   "addEventListener('message', function (e) { foreign = e.data; "
                                   "});</script><iframe src='" +
                                   at("other.test", "/foreign") + "'></iframe>"));
  ASSERT_TRUE(load(at("site.test", "/home")));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return js("!!document.getElementById('own').contentDocument.forms[0]") == "true"; }));
  EXPECT_EQ(fill(), 2);
  EXPECT_EQ(js("document.getElementById('own').contentDocument.querySelector('[name=pw]').value"),
            QString::fromLatin1(kPassword));

  ASSERT_TRUE(load(at("site.test", "/mixed")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return js("foreign") == "|"; }, kEngineTimeoutMs))
      << "the foreign frame never reported";
  EXPECT_EQ(fill(), 0);
  QTest::qWait(300);
  EXPECT_EQ(js("foreign"), "|");
}

// A page of another host in the site's browser (a site that roams, its hidden page) gets
// nothing; nor does a site on https lend its login to an http page of its host.
TEST_F(LoginFillTest, AnotherHostInTheSitesBrowserGetsNothing) {
  site.Inside = true;
  server.routeBytes("/elsewhere", html(kPlainForm));
  ASSERT_TRUE(load(at("other.test", "/elsewhere")));
  EXPECT_EQ(fill(), 0);
  EXPECT_EQ(js("document.querySelector('[name=pw]').value"), "");
  EXPECT_EQ(js("document.querySelector('[name=login]').value"), "");

  site.Inside = false;
  site.SiteUrl = "https://site.test/";
  server.routeBytes("/home", html(kPlainForm));
  ASSERT_TRUE(load(at("site.test", "/home")));
  EXPECT_EQ(fill(), 0);
  EXPECT_EQ(js("document.querySelector('[name=pw]').value"), "");
}

// "Fill login" in the right-click menu: enabled on or near a login field, disabled
// elsewhere; chosen, it asks the program for the login.
TEST_F(LoginFillTest, MenuItemOnlyNearALoginField) {
  server.routeBytes(
      "/home", html("<form style='position:absolute;left:0;top:0'>"
                    "<input name=login style='width:200px;height:30px;display:block'>"
                    "<input type=password name=pw style='width:200px;height:30px;display:block'>"
                    "</form><p style='position:absolute;top:400px'>far away</p>"));
  ASSERT_TRUE(load(at("site.test", "/home")));
  QSignalSpy asked(&browser, &browsing::EmbeddedBrowser::fillLoginRequested);

  QAction* far = fillItemAt(QPoint(400, 420));
  ASSERT_NE(far, nullptr);
  EXPECT_FALSE(far->isEnabled());
  qobject_cast<QWidget*>(far->parent())->close();
  QTest::qWait(100);

  QAction* item = fillItemAt(QPoint(20, 45));  // on the password field
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());
  item->trigger();
  EXPECT_EQ(asked.count(), 1);
}

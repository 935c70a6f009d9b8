// The main window from the keyboard alone, with live pages (offscreen web engine, pages
// from 127.0.0.1): every site and every bar action by its shortcut, F6 between page and bar.

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QWebEngineView>
#include <functional>
#include <set>

#include "browsing/browser/embedded_browser.h"
#include "browsing/windows/site_pages.h"
#include "shell/windows/main_window.h"
#include "support/branded_copy.h"
#include "support/local_http_server.h"
#include "support/modal_watcher.h"
#include "vault/windows/login_window.h"
#include "vault/windows/vault_buttons.h"

using namespace vantor;
using namespace vantor::test;

namespace {

constexpr int kLoadTimeoutMs = 20000;

// Presses a key where the keyboard's focus is, as a user would. A button's key presses it
// the way a click does, after a short moment in which the button shows pressed.
void press(const char* keys) {
  const QKeySequence sequence(QString::fromLatin1(keys));
  const QKeyCombination combination = sequence[0];
  QWidget* target =
      QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
  ASSERT_NE(target, nullptr) << keys;
  QTest::keyClick(target, combination.key(), combination.keyboardModifiers());
}

class Keyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string sites;
    for (int n = 1; n <= 10; ++n) {
      const std::string path = "/site" + std::to_string(n);
      server_.routeBytes(
          path,
          httpResponse(200, "<html><body><a id=next href='" + path + "b'>next</a></body></html>",
                       "Content-Type: text/html\r\n"));
      server_.routeBytes(path + "b", httpResponse(200, "<html><body>b</body></html>",
                                                  "Content-Type: text/html\r\n"));
      // Site 10 at a loopback name, a secure page that may ask for devices and notifications.
      const std::string url = n == 10 ? localAddress(path) : address(path);
      sites += "Site" + std::to_string(n) + "url=" + url + "\r\nSite" + std::to_string(n) +
               "text=Site number " + std::to_string(n) + "\r\n";
    }
    const std::string branding =
        "BookID=keys\r\nEnableStartButton=NO\r\nEnableURLChange=YES\r\nFreeUrl=" +
        address("/free") + "\r\nCameraUrl=" + address("/video") + "\r\n";
    copy_.brand({{"branding.txt", branding}, {"siteinfo.txt", sites}});
    form_ = std::make_unique<shell::TForm1>(copy_.environment());
    form_->show();
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  }

  // Host names under .test lead to the loopback server.
  std::string address(const std::string& path) const {
    return "http://site.test:" + server_.url(path).substr(std::string("http://127.0.0.1:").size());
  }
  std::string localAddress(const std::string& path) const {
    return "http://localhost:" + server_.url(path).substr(std::string("http://127.0.0.1:").size());
  }

  bool showsSite(int n, const char* suffix = "") {
    browsing::EmbeddedBrowser* browser = form_->sitePages().wbsite(n - 1);
    const QString expected = QStringLiteral("/site%1%2").arg(n).arg(QString::fromLatin1(suffix));
    return QTest::qWaitFor(
        [&] {
          return form_->pages->currentWidget() == form_->s[static_cast<std::size_t>(n - 1)] &&
                 browser->hasView() && browser->currentAddress().endsWith(expected);
        },
        kLoadTimeoutMs);
  }

  QWidget* page() const { return form_->pages->currentWidget(); }

  // `keys` pressed from a dialog the site's page brings up with `script` bring `outcome`, and
  // the dialog goes by itself.
  void keyWorksOverPageDialog(const char* dialogName, const QString& script, const char* keys,
                              const std::function<bool()>& outcome);
  // The main window in front again, after another window of the program was.
  void activateForm() {
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == form_.get(); }));
  }

  LocalHttpServer server_;
  BrandedCopy copy_;
  std::unique_ptr<shell::TForm1> form_;
};

}  // namespace

TEST_F(Keyboard, EnterStartsAndAltDigitsReachEverySite) {
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(form_->btnstart))
      << "Click to Start waits for Enter";
  press("Alt+2");
  EXPECT_EQ(page(), form_->st) << "the bar's keys wait until the bar is shown";
  press("Return");
  ASSERT_TRUE(showsSite(1));
  for (int n : {2, 3, 4, 5, 6, 7, 8, 9, 10, 1}) {
    SCOPED_TRACE(n);
    press(("Alt+" + std::to_string(n % 10)).c_str());
    ASSERT_TRUE(showsSite(n));
    // The page takes the keyboard's focus.
    EXPECT_TRUE(QTest::qWaitFor([&] { return page()->isAncestorOf(QApplication::focusWidget()); }));
  }
}

TEST_F(Keyboard, BarActionsByTheirKeys) {
  press("Return");
  ASSERT_TRUE(showsSite(1));
  browsing::EmbeddedBrowser* browser = form_->sitePages().wbsite(0);
  browser->navigate(QString::fromStdString(address("/site1b")));
  ASSERT_TRUE(showsSite(1, "b"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return form_->btnwbback->isEnabled(); }, kLoadTimeoutMs));
  press("Alt+Left");
  EXPECT_TRUE(showsSite(1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return form_->btnwbfor->isEnabled(); }, kLoadTimeoutMs));
  press("Alt+Right");
  EXPECT_TRUE(showsSite(1, "b"));
  const auto requests = server_.requests().size();
  press("F5");
  EXPECT_TRUE(QTest::qWaitFor([&] { return server_.requests().size() > requests; }, kLoadTimeoutMs))
      << "reloaded";
  press("Escape");  // stops; the page stays
  EXPECT_TRUE(showsSite(1, "b"));

  press("Alt+F");
  EXPECT_TRUE(QTest::qWaitFor([&] { return page() == form_->pf; }));
  press("F1");
  EXPECT_TRUE(QTest::qWaitFor([&] { return page() == form_->pc; }));
  press("Alt+3");
  ASSERT_TRUE(showsSite(3));

  // The login window opens from Alt+K; Ctrl+L, pressed in it, locks the vault and closes it.
  press("Alt+K");
  ASSERT_TRUE(QTest::qWaitFor([&] { return form_->vaultButtons().loginpwfrm() != nullptr; }));
  QWidget* login = form_->vaultButtons().loginpwfrm();
  login->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == login; }));
  press("Ctrl+L");
  EXPECT_TRUE(QTest::qWaitFor([&] { return form_->vaultButtons().loginpwfrm() == nullptr; }));
  activateForm();

  // Keys that open a modal window: each is seen, then closed.
  struct Modal {
    const char* keys;
    const char* className;
  } modals[] = {{"Alt+N", "vantor::notes::Tbizfrm"},
                {"Alt+E", "vantor::settings::Tsiteurlfrm"},
                {"Alt+A", "vantor::shell::Taboutfrm"},
                {"Alt+U", "QMessageBox"},
                {"Alt+P", "QMessageBox"}};
  for (const Modal& m : modals) {
    SCOPED_TRACE(m.keys);
    ModalWatcher watcher;
    press(m.keys);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.seen.empty(); }, 5000));
    EXPECT_EQ(watcher.seen.front().className, QString::fromLatin1(m.className));
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
    activateForm();
  }

  press("Alt+F10");
  EXPECT_TRUE(QTest::qWaitFor([&] { return form_->programMaximized(); }));
  press("Alt+F10");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form_->programMaximized(); }));
  bool closed = false;
  QObject::connect(form_.get(), &shell::TForm1::closed, [&] { closed = true; });
  press("Ctrl+Q");
  EXPECT_TRUE(QTest::qWaitFor([&] { return closed; }));
}

// F6 goes from the page to the bar (to the button of the site in front), the arrows go along
// the bar, Enter presses the button there, and F6 goes back to the page.
TEST_F(Keyboard, F6MovesBetweenPageAndBar) {
  press("Return");
  ASSERT_TRUE(showsSite(1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return page()->isAncestorOf(QApplication::focusWidget()); }));
  press("F6");
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(form_->siteButton(1)));
  press("Down");
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(form_->siteButton(2)));
  press("Return");
  ASSERT_TRUE(showsSite(2));
  EXPECT_TRUE(QTest::qWaitFor([&] { return page()->isAncestorOf(QApplication::focusWidget()); }));
  press("F6");
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(form_->siteButton(2)));
  press("F6");
  EXPECT_TRUE(page()->isAncestorOf(QApplication::focusWidget()));
}

// The panic key does what the panic button does: the decoy takes the focus away from the
// page it hides, and the site keys do nothing while it is in front.
TEST_F(Keyboard, PanicKeyHidesThePageAndItsFocus) {
  press("Return");
  ASSERT_TRUE(showsSite(1));
  press("F12");
  ASSERT_TRUE(QTest::qWaitFor([&] { return page() == form_->phidden; }));
  EXPECT_FALSE(form_->s[0]->isAncestorOf(QApplication::focusWidget()));
  press("Alt+2");
  QTest::qWait(200);
  EXPECT_EQ(page(), form_->phidden);
}

// A page in full screen covers the bar; the panic key still works over it, and the decoy
// is not left behind the page: the page comes back into the window first.
TEST_F(Keyboard, PanicKeyWorksOverAFullScreenPage) {
  server_.routeBytes("/full",
                     httpResponse(200,
                                  "<html><body style='margin:0'><button style='width:300px;"
                                  "height:80px' onclick='document.documentElement."
                                  "requestFullscreen()'>video</button></body></html>",
                                  "Content-Type: text/html\r\n"));
  press("Return");
  ASSERT_TRUE(showsSite(1));
  const QRect before = form_->geometry();
  browsing::EmbeddedBrowser* browser = form_->sitePages().wbsite(0);
  browser->navigate(QString::fromStdString(address("/full")));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return browser->currentAddress().endsWith("/full"); }, kLoadTimeoutMs));
  QTest::qWait(500);
  QTest::mouseClick(browser->view()->focusProxy(), Qt::LeftButton, {}, QPoint(20, 20));
  ASSERT_TRUE(QTest::qWaitFor([&] { return browser->isFullScreen(); }, kLoadTimeoutMs));
  QWidget* full = browser->fullScreenWindow();
  full->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == full; }));

  press("F12");
  EXPECT_TRUE(QTest::qWaitFor([&] { return page() == form_->phidden; }));
  EXPECT_FALSE(browser->isFullScreen());
  EXPECT_EQ(form_->geometry(), before);
}

// A site's permission question blocks neither the bar nor the panic key. Another site's
// button brings that site in front and the question goes with its page, to come back with
// it; the panic key works from the question itself and takes it away with the page.
TEST_F(Keyboard, BarAndPanicKeyWorkOverAPermissionQuestion) {
  const auto question = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String("permissionquestion") && w->isVisible()) return w;
    return static_cast<QWidget*>(nullptr);
  };
  press("Return");
  ASSERT_TRUE(showsSite(1));
  QTest::mouseClick(form_->siteButton(10), Qt::LeftButton);
  ASSERT_TRUE(showsSite(10));
  browsing::EmbeddedBrowser* browser = form_->sitePages().wbsite(9);
  browser->view()->page()->runJavaScript(QStringLiteral("Notification.requestPermission(); true;"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return question() != nullptr; }, kLoadTimeoutMs));
  auto* text = question()->findChild<QLabel*>(QStringLiteral("permissiontext"));
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->text().startsWith(QStringLiteral("Site number 10 (http://localhost:")))
      << text->text().toStdString();

  QTest::mouseClick(form_->siteButton(2), Qt::LeftButton);
  ASSERT_TRUE(showsSite(2));
  EXPECT_TRUE(QTest::qWaitFor([&] { return question() == nullptr; }));
  activateForm();
  press("Alt+0");
  ASSERT_TRUE(QTest::qWaitFor([&] { return page() == form_->s[9]; }));
  ASSERT_TRUE(QTest::qWaitFor([&] { return question() != nullptr; }, kLoadTimeoutMs));

  QWidget* open = question();
  open->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == open; }));
  press("F12");
  EXPECT_TRUE(QTest::qWaitFor([&] { return page() == form_->phidden; }));
  EXPECT_TRUE(QTest::qWaitFor([&] { return question() == nullptr; }));
}

// A dialog a site's page brings up (a script box, "Save File", the printer dialog) takes the
// keyboard, but not the panic key: it works from the dialog, and the dialog goes, dismissed,
// with the page it hides. (The dialog waits in a loop of its own: the watcher's timer acts
// while it is up.)
void Keyboard::keyWorksOverPageDialog(const char* dialogName, const QString& script,
                                      const char* keys, const std::function<bool()>& outcome) {
  press("Return");
  ASSERT_TRUE(showsSite(1));
  browsing::EmbeddedBrowser* browser = form_->sitePages().wbsite(0);
  std::set<QWidget*> boxes;
  bool pressed = false;
  ModalWatcher watcher(
      [&](QWidget* modal) {
        if (modal->objectName() != QLatin1String(dialogName)) return true;
        boxes.insert(modal);
        if (QApplication::activeWindow() != modal) {
          modal->activateWindow();
          return false;
        }
        if (!pressed) {
          pressed = true;
          press(keys);
        }
        return false;  // the dialog must go by itself
      },
      10000);
  QString answer;
  browser->view()->page()->runJavaScript(script + QStringLiteral("; 'answered';"),
                                         [&](const QVariant& v) { answer = v.toString(); });
  EXPECT_TRUE(QTest::qWaitFor(outcome, kLoadTimeoutMs));
  EXPECT_TRUE(QTest::qWaitFor([&] { return answer == QLatin1String("answered"); }, kLoadTimeoutMs));
  EXPECT_TRUE(
      QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, kLoadTimeoutMs));
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(pressed);
  EXPECT_EQ(watcher.givenUp, 0) << "the dialog stayed up";
}

TEST_F(Keyboard, PanicKeyWorksOverAScriptBox) {
  keyWorksOverPageDialog("scriptalert", QStringLiteral("alert('hello')"), "F12",
                         [&] { return page() == form_->phidden; });
}

TEST_F(Keyboard, PanicKeyWorksOverASaveFileDialog) {
  server_.routeBytes("/file",
                     httpResponse(200, "data",
                                  "Content-Type: application/octet-stream\r\n"
                                  "Content-Disposition: attachment; filename=\"f.bin\"\r\n"));
  keyWorksOverPageDialog("downloadsave", QStringLiteral("location.href = '/file'"), "F12",
                         [&] { return page() == form_->phidden; });
}

TEST_F(Keyboard, PanicKeyWorksOverThePrinterDialog) {
  keyWorksOverPageDialog("printersetup", QStringLiteral("setTimeout(function () { print(); }, 0)"),
                         "F12", [&] { return page() == form_->phidden; });
}

// The exit key too: the dialog goes, then the window closes.
TEST_F(Keyboard, ExitKeyWorksOverAPageDialog) {
  keyWorksOverPageDialog("printersetup", QStringLiteral("setTimeout(function () { print(); }, 0)"),
                         "Ctrl+Q", [&] { return !form_->isVisible(); });
}

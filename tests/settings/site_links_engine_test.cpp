// The site links editor with the real web engine (offscreen): a changed address loads at
// the next click on its button, once; the page on screen keeps its content until then.

#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include "browsing/browser/embedded_browser.h"
#include "browsing/windows/site_pages.h"
#include "settings/windows/site_links_dialog.h"
#include "shell/windows/main_window.h"
#include "support/branded_copy.h"
#include "support/local_http_server.h"
#include "support/modal_watcher.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// A generous limit, because the offscreen web engine loads pages asynchronously.
constexpr int kLoadTimeoutMs = 20000;

std::string html(const std::string& body) {
  return httpResponse(200, "<html><body>" + body + "</body></html>", "Content-Type: text/html\r\n");
}

}  // namespace

TEST(SiteLinksEngine, NewAddressLoadsOnceAtTheNextClick) {
  LocalHttpServer server;
  server.routeBytes("/old", html("old"));
  server.routeBytes("/new", html("new"));
  // Counts request lines that start with "GET <path> "; the trailing blank keeps /old from also
  // matching longer paths.
  auto requestsFor = [&](const std::string& path) {
    int count = 0;
    for (const auto& head : server.requests())
      if (head.rfind("GET " + path + " ", 0) == 0) ++count;
    return count;
  };
  BrandedCopy copy;
  copy.brand({{"branding.txt", "BookID=reload\r\nEnableURLChange=YES\r\nEnableStartButton=NO\r\n"},
              {"siteinfo.txt", "Site3url=" + server.url("/old") + "\r\nSite3text=Third\r\n"}});
  ErrorCapture errors;
  shell::TForm1 form(copy.environment());
  form.show();
  auto* site = form.sitePages().wbsite(2);
  form.siteButton(3)->click();
  // Waits until the page view exists and shows /old.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return site->hasView() && site->currentAddress().toStdString() == server.url("/old"); },
      kLoadTimeoutMs));

  ModalWatcher watcher([&](QWidget* modal) {
    if (auto* dialog = qobject_cast<settings::Tsiteurlfrm*>(modal)) {
      dialog->findChild<QLineEdit*>(QStringLiteral("url3"))
          ->setText(QString::fromStdString(server.url("/new")));
      dialog->findChild<QToolButton*>(QStringLiteral("SpeedButton2"))->click();
    }
    return true;
  });
  // The watcher sets site 3's address to /new and clicks Apply inside the modal dialog.
  form.btnurlClick();
  ASSERT_EQ(watcher.seen.size(), 1u);

  // The page on screen keeps its content until its button is clicked.
  QTest::qWait(300);
  // After Apply the view still shows /old, and the server has had no request for /new.
  EXPECT_EQ(site->currentAddress().toStdString(), server.url("/old"));
  EXPECT_EQ(requestsFor("/new"), 0);

  // Only this click loads the new address.
  form.siteButton(3)->click();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return site->currentAddress().toStdString() == server.url("/new"); }, kLoadTimeoutMs));
  // Leaving site 3 and coming back must not load again: /new and /old are each requested once in
  // total.
  form.siteButton(1)->click();
  form.siteButton(3)->click();
  QTest::qWait(300);
  EXPECT_EQ(requestsFor("/new"), 1);
  EXPECT_EQ(requestsFor("/old"), 1);
  EXPECT_TRUE(errors.messages.empty()) << errors.messages.front();
}

// The panic button with live pages (offscreen web engine, pages from 127.0.0.1): the pages
// stay silent while the decoy is in front.

#include <gtest/gtest.h>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "browsing/browser/embedded_browser.h"
#include "browsing/windows/site_pages.h"
#include "modal_answers.h"
#include "shell/windows/main_window.h"
#include "support/branded_copy.h"
#include "support/local_http_server.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// Upper bound, in milliseconds, for each page to load in the offscreen engine.
constexpr int kLoadTimeoutMs = 20000;

}  // namespace

TEST(PanicButtonEngine, PagesAreMutedWhileHiddenAndGetTheirSoundBack) {
  LocalHttpServer server;
  server.routeBytes(
      "/page", httpResponse(200, "<html><body>page</body></html>", "Content-Type: text/html\r\n"));
  // Host names under .test lead to the loopback server.
  const std::string page =
      "http://site.test:" + server.url("/page").substr(std::string("http://127.0.0.1:").size());
  BrandedCopy copy;
  copy.brand({{"branding.txt", "BookID=mute\r\n"},
              {"siteinfo.txt", "Site1url=" + page + "\r\nSite2url=" + page + "\r\n"}});
  shell::TForm1 form(copy.environment());
  form.show();
  // Opens both sites, so that each browser has a page whose sound can be checked.
  form.btnsitesclicked(form.siteButton(2));
  form.btnsitesclicked(form.siteButton(1));
  for (auto* browser : {form.sitePages().wbsite(0), form.sitePages().wbsite(1)})
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return browser->hasView() && browser->currentAddress().endsWith("/page"); },
        kLoadTimeoutMs))
        << browser->objectName().toStdString();
  QWebEnginePage* one = form.sitePages().wbsite(0)->view()->page();
  QWebEnginePage* two = form.sitePages().wbsite(1)->view()->page();
  // The second page starts muted, so the test can check that unhiding leaves it muted.
  two->setAudioMuted(true);  // already silent before hiding: stays so afterwards

  // The first press hides the pages behind the decoy and mutes every page.
  form.btnpanicClick();
  EXPECT_TRUE(one->isAudioMuted());
  EXPECT_TRUE(two->isAudioMuted());

  ModalAnswers answers;
  // While hidden, a press asks for a password: "wrong" fails, its message box is dismissed with
  // OK, and the pages stay hidden.
  answers.then(ModalAnswers::input(QStringLiteral("wrong")))
      .then(ModalAnswers::messageButton(QMessageBox::Ok));
  form.btnpanicClick();
  EXPECT_TRUE(one->isAudioMuted()) << "still hidden";

  answers.then(ModalAnswers::input(QStringLiteral("panic")));
  // The right password brings back page s[0] and restores each page's own mute state.
  form.btnpanicClick();
  EXPECT_EQ(form.pages->currentWidget(), form.s[0]);
  EXPECT_FALSE(one->isAudioMuted());
  EXPECT_TRUE(two->isAudioMuted());
  // Zero means every window that came up met an answer that fitted it.
  EXPECT_EQ(answers.unanswered, 0);
}

// The web engine readied after the main window's first paint (offscreen, real engine, pages
// from 127.0.0.1; host names under .test resolve to loopback).

#include <gtest/gtest.h>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "browsing/browser/embedded_browser.h"
#include "browsing/windows/site_pages.h"
#include "shell/windows/engine_warm_up.h"
#include "shell/windows/main_window.h"
#include "support/branded_copy.h"
#include "support/local_http_server.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// Every wait below gives the real engine up to 20 seconds to start a renderer or finish a load
// before the test fails.
constexpr int kTimeoutMs = 20000;

// hasView() is checked first, so view() is only reached once a view exists. A renderer counts as
// running once its process id is above zero.
bool rendererRunning(browsing::EmbeddedBrowser* browser) {
  return browser->hasView() && browser->view()->page()->renderProcessPid() > 0;
}

class WarmUpTest : public ::testing::Test {
 protected:
  LocalHttpServer server;
  std::string port = server.url("").substr(std::string("http://127.0.0.1:").size());
  std::string at(const std::string& path) { return "http://site.test:" + port + path; }
  // Matches request heads beginning "GET <path> ". The trailing space keeps "/first" from also
  // counting a request for "/firstx".
  int requestsFor(const std::string& path) {
    int count = 0;
    for (const auto& head : server.requests())
      if (head.rfind("GET " + path + " ", 0) == 0) ++count;
    return count;
  }
};

TEST_F(WarmUpTest, FirstSiteFindsItsRendererRunningAndNoHistoryOfTheWarmUp) {
  server.routeBytes("/first", httpResponse(200, "<html><body>first</body></html>",
                                           "Content-Type: text/html\r\n"));
  BrandedCopy copy;
  copy.brand(
      {{"branding.txt", "BookID=warm\r\nEnableStartButton=NO\r\n"},
       {"siteinfo.txt", "Site1url=" + at("/first") + "\r\nSite2url=" + at("/second") + "\r\n"}});
  shell::TForm1 form(copy.environment());
  // The warm-up is armed before show(), so the check below can confirm that nothing is built until
  // the first paint.
  shell::warmUpAfterFirstPaint(form);
  browsing::EmbeddedBrowser* first = form.sitePages().wbsite(0);
  EXPECT_FALSE(first->hasView()) << "nothing before the window is painted";

  form.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return rendererRunning(first); }, kTimeoutMs));
  // This process id is kept so it can later be compared with the one the site ends up using.
  const qint64 warmRenderer = first->view()->page()->renderProcessPid();
  EXPECT_EQ(requestsFor("/first"), 0) << "the warm-up loads no page";
  // Only site 0 is readied. Every other site page must still have no view.
  for (int i = 1; i < settings::kSiteCount; ++i)
    EXPECT_FALSE(form.sitePages().wbsite(i)->hasView()) << i;

  // Start loads Site1url into the already-running first browser. The two waits that follow split
  // "address set" from "load finished".
  form.btnstart->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return first->currentAddress().toStdString() == at("/first"); },
                              kTimeoutMs));
  // The address is set before the load begins: wait for the load to have made its entry.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return first->view()->history()->count() >= 1 && !first->view()->page()->isLoading(); },
      kTimeoutMs));
  // Exactly one history entry means the warm-up's empty document was never recorded, which is also
  // why Back stays disabled.
  EXPECT_EQ(first->view()->history()->count(), 1) << "the empty document is no page to go back to";
  EXPECT_FALSE(form.btnwbback->isEnabled());
  EXPECT_EQ(first->view()->page()->renderProcessPid(), warmRenderer)
      << "the site took the warm renderer";
}

// With the start button switched on, the warm-up readies EmbeddedWB1 in place of site 0. The last
// check confirms site 0 is left without a view.
TEST_F(WarmUpTest, StartButtonPageIsReadiedWhenItIsSwitchedOn) {
  BrandedCopy copy;
  copy.brand({{"branding.txt",
               "BookID=warmstart\r\nEnableStartButton=YES\r\nStartButton=" + at("/start") + "\r\n"},
              {"siteinfo.txt", "Site1url=" + at("/first") + "\r\n"}});
  shell::TForm1 form(copy.environment());
  shell::warmUpAfterFirstPaint(form);
  form.show();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return rendererRunning(form.sitePages().EmbeddedWB1()); }, kTimeoutMs));
  EXPECT_FALSE(form.sitePages().wbsite(0)->hasView());
}

}  // namespace

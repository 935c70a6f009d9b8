// The cleanup of this run's traces with the real web engine (offscreen) and pages from a
// loopback server: cookies, cached files and visited addresses of this run go, those of an
// earlier run stay. Host names under .test all resolve to loopback.

#include <gtest/gtest.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QtEndian>

#include "../privacy/modal_answers.h"
#include "browsing/browser/embedded_browser.h"
#include "browsing/engine/run_traces.h"
#include "browsing/traces/disk_cache.h"
#include "browsing/windows/browser_profile.h"
#include "browsing/windows/site_pages.h"
#include "shell/windows/main_window.h"
#include "support/branded_copy.h"
#include "support/local_http_server.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// Upper bound in milliseconds for every wait on the engine; QTest::qWaitFor polls and returns as
// soon as its condition holds.
constexpr int kTimeoutMs = 20000;

// A page the browser may keep in its disk cache, setting a cookie when `cookie` is given.
std::string cachedPage(const std::string& body, const std::string& cookie = "") {
  // max-age lets the engine write the page to its disk cache, where the tests look for it, and the
  // day-long cookie would outlive a run unless the cleanup removes it.
  std::string headers = "Content-Type: text/html\r\nCache-Control: max-age=3600\r\n";
  if (!cookie.empty()) headers += "Set-Cookie: " + cookie + "; Max-Age=86400; Path=/\r\n";
  return httpResponse(200, "<html><body>" + body + "</body></html>", headers);
}

// Each test brands a copy of the program and drives one or more TForm1 windows on it against
// server; each window's scope is treated as one run of the program.
class CleanupEngineTest : public ::testing::Test {
 protected:
  LocalHttpServer server;
  // The port is cut from the server's loopback address, so site.test addresses, which resolve to
  // loopback, reach the same server.
  std::string port = server.url("").substr(std::string("http://127.0.0.1:").size());
  std::string at(const std::string& path) { return "http://site.test:" + port + path; }

  // Presses site button `site`, numbered from 1, and waits until the browser at index site - 1
  // shows `address`; false on timeout.
  static bool visit(shell::TForm1& form, int site, const std::string& address) {
    form.btnsitesclicked(form.siteButton(site));
    auto* browser = form.sitePages().wbsite(site - 1);
    return QTest::qWaitFor(
        [&] { return browser->hasView() && browser->currentAddress().toStdString() == address; },
        kTimeoutMs);
  }

  // The first of the cache folders under the engine profile's cache path holds pages; the first
  // test uses the second one for compiled scripts.
  static std::string cacheFolder(shell::TForm1& form) {
    return browsing::RunTraces::diskCacheFolders(
               form.sitePages().webProfile().get()->engineProfile()->cachePath())
        .front()
        .toStdString();
  }

  // Matches on the end of each entry's recorded source, so any text before the address in that
  // source does not matter.
  static bool cached(const std::string& folder, const std::string& address) {
    for (const auto& e : browsing::listDiskCache(folder))
      if (e.entry.source.ends_with(address)) return true;
    return false;
  }

  // The engine writes a loaded page to its disk cache a moment after showing it.
  static bool waitUntilCached(shell::TForm1& form, const std::string& address) {
    return QTest::qWaitFor([&] { return cached(cacheFolder(form), address); }, kTimeoutMs);
  }

  // Addresses in the profile's visited-links table, as its file's header counts them.
  static int visitedLinks(shell::TForm1& form) {
    // -1 when the file is missing, shorter than its 16-byte header, or does not start with the
    // VLnk mark.
    QFile file(form.sitePages().webProfileFolder() + QStringLiteral("/storage/Visited Links"));
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QByteArray header = file.read(16);
    if (header.size() < 16 || !header.startsWith("VLnk")) return -1;
    // The count is the little-endian 32-bit value at byte 12 of the header.
    return qFromLittleEndian<qint32>(header.constData() + 12);
  }

  // Gives the Cookie header of the first request for `path`: empty when that request sent none,
  // "(no request)" when there was no such request.
  std::string cookieHeaderOf(const std::string& path) {
    for (const auto& head : server.requests()) {
      if (head.rfind("GET " + path + " ", 0) != 0) continue;
      const auto at = head.find("\r\nCookie: ");
      if (at == std::string::npos) return {};
      // 10 is the length of "\r\nCookie: ", so the value runs from there to the end of that header
      // line.
      return head.substr(at + 10, head.find("\r\n", at + 10) - at - 10);
    }
    return "(no request)";
  }
};

}  // namespace

// Three runs share one branded copy: the first visits /earlier, the second visits /thisrun and
// cleans, the third checks which cookie survived; CleanCacheAuto=YES lets the cleanup run without
// a question.
TEST_F(CleanupEngineTest, ThisRunsTracesGoThoseOfAnEarlierRunStay) {
  server.routeBytes("/earlier", cachedPage("earlier run", "earlier=1"));
  server.routeBytes("/thisrun", cachedPage("this run", "thisrun=1"));
  server.routeBytes("/next",
                    httpResponse(200, "<html><body>next</body></html>",
                                 "Content-Type: text/html\r\nCache-Control: no-store\r\n"));
  BrandedCopy copy;
  copy.brand({{"branding.txt", "BookID=clean\r\nCleanCache=YES\r\nCleanCacheAuto=YES\r\n"},
              {"siteinfo.txt", "Site1url=" + at("/earlier") + "\r\nSite2url=" + at("/thisrun") +
                                   "\r\nSite3url=" + at("/next") + "\r\n"}});
  // The earlier run's visited-links count, waited to reach 1 so the engine has written its table
  // file before the window closes.
  int linksBefore = -1;
  {
    shell::TForm1 earlier(copy.environment());
    ASSERT_TRUE(visit(earlier, 1, at("/earlier")));
    ASSERT_TRUE(waitUntilCached(earlier, at("/earlier")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return visitedLinks(earlier) == 1; }, kTimeoutMs));
    linksBefore = visitedLinks(earlier);
  }
  {
    shell::TForm1 form(copy.environment());
    ASSERT_TRUE(visit(form, 2, at("/thisrun")));
    ASSERT_TRUE(waitUntilCached(form, at("/thisrun")));
    // One link more than before shows this run's visit is recorded before the cleanup runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return visitedLinks(form) == linksBefore + 1; }, kTimeoutMs));
    ASSERT_EQ(form.sitePages().webProfile().runTraces()->cookieEntries().size(), 1u)
        << "only this run's cookie is recorded";
    // A second navigation in the same browser gives it a back entry, so clearing its history can
    // be seen below.
    form.sitePages().wbsite(1)->navigate(QString::fromStdString(at("/thisrun?again")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return form.sitePages().wbsite(1)->view()->history()->canGoBack(); }, kTimeoutMs));

    // Compiled scripts are kept like cached files, by the same kind of entry files: one
    // of an earlier run and one of this run.
    const auto codeCache = browsing::RunTraces::diskCacheFolders(
        form.sitePages().webProfile().get()->engineProfile()->cachePath());
    ASSERT_GE(codeCache.size(), 2u);
    const std::string scripts = codeCache[1].toStdString();
    ASSERT_TRUE(QDir().mkpath(codeCache[1]));
    writeFile(scripts + "/00000000000000e1_0", "compiled script of an earlier run");
    writeFile(scripts + "/00000000000000f2_0", "compiled script of this run");
    // Both script files are written during this run; backdating one by an hour makes it older than
    // this run, and the cleanup is expected to keep it as an earlier run's file.
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    QFile earlierScript(QString::fromStdString(scripts + "/00000000000000e1_0"));
    ASSERT_TRUE(earlierScript.open(QIODevice::ReadWrite));
    ASSERT_TRUE(earlierScript.setFileTime(hourAgo, QFileDevice::FileModificationTime));
    earlierScript.close();

    ModalAnswers answers;
    form.cleanupQuestion();  // CleanCacheAuto: no question
    EXPECT_TRUE(answers.seen.empty());
    EXPECT_TRUE(fileExists(scripts + "/00000000000000e1_0"));
    EXPECT_FALSE(fileExists(scripts + "/00000000000000f2_0"));

    const std::string folder = cacheFolder(form);
    EXPECT_TRUE(cached(folder, at("/earlier")));
    EXPECT_FALSE(cached(folder, at("/thisrun")));
    EXPECT_FALSE(form.sitePages().wbsite(1)->view()->history()->canGoBack())
        << "the browser's history went too";
    // Waited for, as the count must fall back to its value from before this run once the engine
    // rewrites the table.
    EXPECT_TRUE(QTest::qWaitFor([&] { return visitedLinks(form) == linksBefore; }, kTimeoutMs))
        << visitedLinks(form) << " visited links, " << linksBefore << " before this run";
  }
  // The next run sends the earlier run's cookie, not this run's.
  shell::TForm1 next(copy.environment());
  ASSERT_TRUE(visit(next, 3, at("/next")));
  // /next sets no cookie and is not stored, so its request shows only the cookies the engine still
  // holds.
  EXPECT_EQ(cookieHeaderOf("/next"), "earlier=1");
}

// CleanCache "YES" asks, and only Yes cleans; "yes" in small letters is off: no question.
TEST_F(CleanupEngineTest, QuestionAndSwitchesDecide) {
  server.routeBytes("/page", cachedPage("page", "c=1"));
  struct Case {
    const char* branding;
    int answer;  // 0: no question expected
    bool cleaned;
  };
  // A question answered No leaves the cache and Yes cleans it; lower-case yes switches cleaning
  // off even beside CleanCacheAuto=YES, and CleanCacheAuto alone cleans nothing.
  const Case cases[] = {
      {"CleanCache=YES\r\n", QMessageBox::No, false},
      {"CleanCache=YES\r\n", QMessageBox::Yes, true},
      {"CleanCache=yes\r\nCleanCacheAuto=YES\r\n", 0, false},
      {"CleanCacheAuto=YES\r\n", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.branding);
    // A fresh branded copy for each case, so no case sees another's cache or settings.
    BrandedCopy copy;
    copy.brand({{"branding.txt", "BookID=question\r\n" + std::string(c.branding)},
                {"siteinfo.txt", "Site1url=" + at("/page") + "\r\n"}});
    shell::TForm1 form(copy.environment());
    ASSERT_TRUE(visit(form, 1, at("/page")));
    ASSERT_TRUE(waitUntilCached(form, at("/page")));
    ModalAnswers answers;
    // The answer is queued before cleanupQuestion opens its modal box, which the answers object
    // then answers as it appears.
    if (c.answer) answers.then(ModalAnswers::messageButton(c.answer));
    form.cleanupQuestion();
    if (c.answer) {
      ASSERT_EQ(answers.seen.size(), 1u);
      EXPECT_EQ(answers.seen[0].className, QStringLiteral("QMessageBox"));
      EXPECT_EQ(answers.seen[0].text,
                QStringLiteral("Do you wish to clean/delete all browsing history?"));
    } else {
      EXPECT_TRUE(answers.seen.empty());
    }
    // No modal box was left without a queued answer.
    EXPECT_EQ(answers.unanswered, 0);
    EXPECT_EQ(cached(cacheFolder(form), at("/page")), !c.cleaned);
  }
}

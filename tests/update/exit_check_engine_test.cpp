// The exit-time check end to end with the real web engine (offscreen): the news window shows
// the live update page, and the same page at the next exit gives only the message.

#include <gtest/gtest.h>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "browsing/browser/embedded_browser.h"
#include "shell/windows/main_window.h"
#include "support/branded_copy.h"
#include "support/local_http_server.h"
#include "support/modal_watcher.h"
#include "update/exit_check.h"
#include "update/windows/news_window.h"
#include "update/windows/window_network.h"

using namespace vantor;
using namespace vantor::test;

namespace {

constexpr int kLoadTimeoutMs = 20000;

}  // namespace

TEST(ExitCheckEngine, FirstCheckShowsTheNewsThenTheSamePageGivesTheMessage) {
  const std::string page = "<html>\r\n<body>\r\nNews of the day\r\n</body>\r\n</html>\r\n";
  LocalHttpServer server;
  server.routeBytes("/news", httpResponse(200, page, "Content-Type: text/html\r\n"));
  TempDir temp;
  const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
  qputenv("TMPDIR", QByteArray::fromStdString(temp.path()));
  qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(temp.path()));  // private: mode 0700
  BrandedCopy copy;
  copy.brand({{"branding.txt", "BookID=news\r\nExitupURL=" + server.url("/news") + "\r\n"},
              {"siteinfo.txt", ""}});
  update::NetworkAccess net = update::systemNetworkAccess();
  net.internetConnected = [] { return true; };
  update::NetworkAccessOverride network(net);
  const std::string stored = copy.appData() + "/norlix.update";
  auto pageRequests = [&] {
    int count = 0;
    for (const auto& head : server.requests())
      if (head.rfind("GET /news ", 0) == 0) ++count;
    return count;
  };

  {
    shell::TForm1 form(copy.environment());
    form.show();
    QString shownAddress;
    QRect shownGeometry;
    ModalWatcher watcher(
        [&](QWidget* modal) {
          auto* news = qobject_cast<update::Texitupwebfrm*>(modal);
          if (!news) return true;
          EXPECT_TRUE(form.isHidden());
          shownGeometry = QRect(news->pos(), news->size());
          shownAddress = news->wb->currentAddress();
          // The browser shows the live page: a second request after the check's download.
          return shownAddress.toStdString() == server.url("/news") && pageRequests() == 2;
        },
        kLoadTimeoutMs);
    form.DoExitup();
    ASSERT_EQ(watcher.seen.size(), 1u);
    EXPECT_EQ(watcher.seen[0].className, QStringLiteral("vantor::update::Texitupwebfrm"));
    EXPECT_EQ(watcher.seen[0].title, QStringLiteral("Changes or Information Found"));
    EXPECT_EQ(watcher.givenUp, 0) << "the news window never showed the page";
    EXPECT_EQ(shownAddress.toStdString(), server.url("/news"));
    EXPECT_EQ(shownGeometry.size(), QSize(790, 590));
    EXPECT_EQ(shownGeometry.topLeft(),
              QGuiApplication::primaryScreen()->availableGeometry().topLeft());
    const std::size_t length = update::pageText(page).size();
    EXPECT_EQ(readFile(stored), std::to_string(length) + "\r\n");
  }
  {
    shell::TForm1 form(copy.environment());
    ModalWatcher watcher;
    form.DoExitup();
    ASSERT_EQ(watcher.seen.size(), 1u);
    EXPECT_EQ(watcher.seen[0].text, QStringLiteral("No Changes or Information Found"));
    EXPECT_EQ(readFile(stored), std::to_string(update::pageText(page).size()) + "\r\n");
  }
  EXPECT_FALSE(fileExists(temp.file("~exitcheck.htm")));
  qunsetenv("TMPDIR");
  qputenv("XDG_RUNTIME_DIR", savedRuntime);
}

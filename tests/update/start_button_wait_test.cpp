// The start button's reachability test against a server that never finishes its page: the
// test ends within its limit and counts as offline, while the main window keeps painting
// and the user's clicks meanwhile are dropped.

#include <gtest/gtest.h>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>

#include "shell/windows/main_window.h"
#include "support/branded_copy.h"
#include "support/local_http_server.h"
#include "update/server_online.h"
#include "update/windows/window_network.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

TEST(StartButtonWait, StalledServerEndsWithinTheLimitWhileTheWindowPaints) {
  LocalHttpServer server;
  server.route("/start", [](int client) {
    sendAll(client, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n<body>");
    waitForPeerClose(client, 60);
  });
  BrandedCopy copy;
  copy.brand({{"branding.txt", "BookID=stall\r\n"}, {"siteinfo.txt", ""}});
  shell::TForm1 form(copy.environment());
  form.show();
  QPushButton other(QStringLiteral("another window's button"));
  other.show();
  int clicks = 0;
  QObject::connect(&other, &QPushButton::clicked, [&] { ++clicks; });

  update::NetworkAccess net = update::systemNetworkAccess();
  net.internetConnected = [] { return true; };
  net.ping = [](const std::string&) { return 12; };
  update::NetworkAccessOverride network(net);

  PaintCounter counter;
  form.installEventFilter(&counter);
  QTimer ticker;  // what the program does meanwhile: repaint, and the user's clicks
  int ticks = 0;
  bool hourglass = false;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    ++ticks;
    form.update();
    hourglass = hourglass || (QApplication::overrideCursor() &&
                              QApplication::overrideCursor()->shape() == Qt::WaitCursor);
    if (ticks % 10 == 0) QTest::mouseClick(&other, Qt::LeftButton);
  });
  ticker.start(100);

  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(form.ServerOnline(server.url("/start")));
  const auto took = std::chrono::steady_clock::now() - started;
  ticker.stop();

  EXPECT_GE(took, update::kServerOnlineLimit - std::chrono::milliseconds(500));
  EXPECT_LT(took, update::kServerOnlineLimit + std::chrono::seconds(2));
  EXPECT_GT(ticks, 100) << "timers ran all along";
  EXPECT_GT(counter.paints, 50) << "the main window kept painting";
  EXPECT_TRUE(hourglass);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  QApplication::processEvents();
  EXPECT_EQ(clicks, 0) << "clicks made during the test are dropped, not kept for later";
  QTest::mouseClick(&other, Qt::LeftButton);
  EXPECT_EQ(clicks, 1) << "input works again afterwards";
}

// The main window's reachability test and exit-time check with real windows (offscreen),
// against pages served from 127.0.0.1. The connection state and the ping are the test's;
// downloads and page fetches are real.

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <filesystem>
#include <stdexcept>

#include "shell/windows/main_window.h"
#include "support/branded_copy.h"
#include "support/local_http_server.h"
#include "support/modal_watcher.h"
#include "update/exit_check.h"
#include "update/windows/exit_progress_window.h"
#include "update/windows/window_network.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// Reports an arrow when no override cursor is set, so "no override" and an arrow compare equal.
Qt::CursorShape cursorNow() {
  const QCursor* cursor = QApplication::overrideCursor();
  return cursor ? cursor->shape() : Qt::ArrowCursor;
}

// Returns the first top-level progress window, or null when none is open.
update::Tmyexitupfrm* progressWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* p = qobject_cast<update::Tmyexitupfrm*>(w)) return p;
  return nullptr;
}

class ExitCheckWindow : public ::testing::Test {
 protected:
  // Members are initialised before this body runs, so `savedRuntime` holds the caller's value
  // before it is replaced here. The destructor puts it back.
  ExitCheckWindow() {
    qputenv("TMPDIR", QByteArray::fromStdString(temp.path()));
    // The check's download goes to the runtime folder: a private one of the test's.
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(temp.path()));
    net.internetConnected = [this] { return connected; };
    // The fake ping records the cursor at the moment it is called, which shows whether the
    // hourglass is up during the ping. It returns `pingResult`, where -1 stands for no answer.
    net.ping = [this](const std::string&) {
      pingCursor = cursorNow();
      return pingResult;
    };
  }
  ~ExitCheckWindow() override {
    qunsetenv("TMPDIR");
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
  }

  // A copy whose update page is `path` on the test's server.
  void brand(const std::string& path) {
    copy.brand({{"branding.txt", "BookID=exitcheck\r\nExitupURL=" + server.url(path) + "\r\n"},
                {"siteinfo.txt", "Site1url=" + server.url("/site") + "\r\n"}});
  }
  std::string storedLengthFile() const { return copy.appData() + "/norlix.update"; }
  std::string downloadFile() const { return temp.file("~exitcheck.htm"); }

  LocalHttpServer server;
  QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
  TempDir temp;
  BrandedCopy copy;
  update::NetworkAccess net = update::systemNetworkAccess();
  bool connected = true;
  int pingResult = 12;
  Qt::CursorShape pingCursor = Qt::ArrowCursor;
};

}  // namespace

// `ServerOnline` is true only when the machine is connected, the ping answers and the page passes.
// "/gone" fails without containing "404", so a "Page Not Found" text also counts against it. In
// every case the override cursor is gone afterwards.
TEST_F(ExitCheckWindow, ServerOnlineShowsTheHourglassAndJudgesThePage) {
  server.routeBytes("/start", httpResponse(200, "<html><body>Welcome</body></html>"));
  server.routeBytes("/phone", httpResponse(200, "<body>Call 555-404-1234</body>"));
  server.routeBytes("/gone", httpResponse(200, "<body>Page Not Found</body>"));
  server.routeBytes("/empty", httpResponse(200, ""));
  brand("/news");
  shell::TForm1 form(copy.environment());
  update::NetworkAccessOverride network(net);

  struct Case {
    const char* path;
    bool connected;
    int ping;
    bool online;
  } cases[] = {
      {"/start", true, 12, true},  {"/phone", true, 12, false}, {"/gone", true, 12, false},
      {"/empty", true, 12, false}, {"/start", true, -1, false}, {"/start", false, 12, false},
  };
  for (const auto& c : cases) {
    connected = c.connected;
    pingResult = c.ping;
    pingCursor = Qt::ArrowCursor;
    EXPECT_EQ(form.ServerOnline(server.url(c.path)), c.online) << c.path << " ping " << c.ping;
    // The ping, and so `pingCursor`, is only checked when connected. When disconnected the fake is
    // not relied on to run.
    if (c.connected) {
      EXPECT_EQ(pingCursor, Qt::WaitCursor) << c.path;
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.path;
  }
}

TEST_F(ExitCheckWindow, ServerOnlineRestoresTheCursorWhenTheFetchFails) {
  brand("/news");
  shell::TForm1 form(copy.environment());
  // The fetch throws, so the cursor can only be back if it is restored on the way out of the
  // exception.
  net.fetchUncached = [](const std::string&, const update::ChunkSink&,
                         std::chrono::milliseconds) -> update::FetchResult {
    throw std::runtime_error("out of memory");
  };
  update::NetworkAccessOverride network(net);
  EXPECT_THROW(form.ServerOnline(server.url("/start")), std::runtime_error);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// While the page downloads the main window is out of sight and the progress window is up,
// centred on it; afterwards the message is the only thing left to see.
TEST_F(ExitCheckWindow, ProgressWindowWhileThePageDownloads) {
  server.routeBytes("/news",
                    httpResponse(200, "<html><body>" + std::string(5000, 'n') + "</body></html>"));
  brand("/news");
  // The page text is 12 + 5000 + 14 = 5026 bytes. A 0% change against this stored value means the
  // message is shown and the file is unchanged.
  writeFile(storedLengthFile(), "5026\r\n");  // the page as it was shown last time
  shell::TForm1 form(copy.environment());
  form.setGeometry(40, 30, 1010, 750);
  form.show();
  bool checked = false;
  // Wraps the real download. It checks the screen at the moment the download starts, then hands on
  // to the real download so the file is still written.
  auto download = net.downloadToFile;
  net.downloadToFile = [&](const std::string& url, const std::string& path,
                           const std::function<void()>& onChunk) -> std::int64_t {
    update::Tmyexitupfrm* progress = progressWindow();
    EXPECT_TRUE(progress && progress->isVisible());
    if (progress) {
      EXPECT_EQ(progress->windowTitle(), QStringLiteral("Checking for Updates and News"));
      EXPECT_EQ(progress->size(), QSize(303, 47));
      // Centred on the 1010×750 main window at (40, 30): 40 + 707/2 = 393 and 30 + 703/2 = 381.
      EXPECT_EQ(progress->pos(), QPoint(40 + (1010 - 303) / 2, 30 + (750 - 47) / 2));
      auto* label = progress->findChild<QLabel*>(QStringLiteral("Label1"));
      EXPECT_TRUE(label);
      if (label) {
        EXPECT_EQ(label->text(), QStringLiteral("Looking For Updates, News or Information"));
        EXPECT_TRUE(label->font().bold());
        EXPECT_EQ(label->font().pixelSize(), 13);
      }
    }
    EXPECT_TRUE(form.isHidden());
    EXPECT_EQ(cursorNow(), Qt::WaitCursor);
    checked = true;
    return download(url, path, onChunk);
  };
  update::NetworkAccessOverride network(net);
  // Runs when the message appears. By then the progress window must be gone and the override
  // cursor cleared.
  ModalWatcher watcher([](QWidget*) {
    EXPECT_EQ(progressWindow(), nullptr) << "the progress window goes before the message";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    return true;
  });
  form.DoExitup();
  EXPECT_TRUE(checked);
  ASSERT_EQ(watcher.seen.size(), 1u);
  EXPECT_EQ(watcher.seen[0].text, QStringLiteral("No Changes or Information Found"));
  EXPECT_EQ(readFile(storedLengthFile()), "5026\r\n");
  EXPECT_FALSE(fileExists(downloadFile()));
  EXPECT_EQ(progressWindow(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ExitCheckWindow, PagesThatOnlyGiveTheMessage) {
  server.routeBytes("/phone", httpResponse(200, "<html><body>Call 555-404-1234</body></html>"));
  server.routeBytes("/no-body", httpResponse(200, "<html>News of the day</html>"));
  server.routeBytes("/no-end", httpResponse(200, "<html><BODY>News of the day</html>"));
  server.routeBytes("/missing", httpResponse(404, "<html><body>404 Not Found</body></html>"));
  for (const char* path : {"/phone", "/no-body", "/no-end", "/missing", "/nothing-here"}) {
    // A fresh copy for each path means no stored length from an earlier case can affect the
    // judgement. "/nothing-here" has no route.
    BrandedCopy fresh;
    fresh.brand({{"branding.txt", "BookID=msg\r\nExitupURL=" + server.url(path) + "\r\n"},
                 {"siteinfo.txt", ""}});
    shell::TForm1 form(fresh.environment());
    update::NetworkAccessOverride network(net);
    ModalWatcher watcher;
    form.DoExitup();
    ASSERT_EQ(watcher.seen.size(), 1u) << path;
    EXPECT_EQ(watcher.seen[0].className, QStringLiteral("QMessageBox")) << path;
    EXPECT_EQ(watcher.seen[0].text, QStringLiteral("No Changes or Information Found")) << path;
    EXPECT_FALSE(fileExists(fresh.appData() + "/norlix.update")) << path;
    EXPECT_FALSE(fileExists(downloadFile())) << path;
  }
}

TEST_F(ExitCheckWindow, NoConnectionShowsNothing) {
  server.routeBytes("/news", httpResponse(200, "<html><body>News</body></html>"));
  brand("/news");
  shell::TForm1 form(copy.environment());
  form.show();
  connected = false;
  update::NetworkAccessOverride network(net);
  ModalWatcher watcher;
  form.DoExitup();
  // Lets any queued window appear before the test checks that none did.
  QApplication::processEvents();
  EXPECT_TRUE(watcher.seen.empty());
  EXPECT_TRUE(server.requests().empty());
  EXPECT_EQ(progressWindow(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(fileExists(storedLengthFile()));
}

// An error while the stored length is written is shown; the check ends with its windows
// closed and the cursor back, and the program can go on closing.
TEST_F(ExitCheckWindow, FileErrorIsShownAndEndsTheCheck) {
  server.routeBytes("/news", httpResponse(200, "<html><body>News</body></html>"));
  brand("/news");
  // A folder at the stored-length path makes the write fail once a length is stored.
  std::filesystem::create_directories(storedLengthFile());  // a folder where the file belongs
  shell::TForm1 form(copy.environment());
  update::NetworkAccessOverride network(net);
  // Captures the error the check shows. That error is not a modal the watcher sees, so the watcher
  // stays empty.
  ErrorCapture errors;
  ModalWatcher watcher;
  form.DoExitup();
  EXPECT_EQ(errors.messages.size(), 1u);
  EXPECT_TRUE(watcher.seen.empty());
  EXPECT_EQ(progressWindow(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ExitCheckWindow, NoUpdateAddressNoCheck) {
  brand("/news");
  shell::TForm1 form(copy.environment());
  form.show();
  // The address is cleared after construction. If the check asked about the connection, `asked`
  // would become true, and the main window stays visible.
  form.branding().ExitupURL.clear();
  bool asked = false;
  net.internetConnected = [&] { return asked = true; };
  update::NetworkAccessOverride network(net);
  form.DoExitup();
  EXPECT_FALSE(asked);
  EXPECT_TRUE(form.isVisible());
}

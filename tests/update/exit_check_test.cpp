/*
 * Tests the exit-time update check with fake windows and a local HTTP server. The first group
 * covers the helpers one at a time: page text, page qualification, change percentage, the
 * stored-length file and the choice of folders. The `ExitCheck` fixture then runs `runExitCheck`
 * end to end against pages served on 127.0.0.1. Each call to `run` records its window calls in
 * order in a `RecordingWindows`, so a test can check the whole sequence as well as the outcome.
 * The tests also check what is left on disk afterwards.
 */
#include "update/exit_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "support/local_http_server.h"
#include "support/test_support.h"

using namespace vantor::test;
using namespace vantor::update;

namespace {

// A page whose text is `length` bytes long.
std::string pageOfLength(std::size_t length) {
  // The tags add 6 + 7 = 13 bytes, so `length` must be at least 13. For example,
  // `pageOfLength(217)` is 204 'x' bytes plus the tags, giving a page text of 217 bytes.
  return "<body>" + std::string(length - 13, 'x') + "</body>";
}

// Each window call is appended as a short event string, so the order of calls can be compared as a
// whole. `letMessagesRun` is only counted, in `chunks`, because how often it runs depends on how
// the download is split.
struct RecordingWindows : ExitCheckWindows {
  std::vector<std::string> events;
  int chunks = 0;
  void setBusyCursor(bool busy) override { events.push_back(busy ? "busy" : "normal"); }
  void showProgress() override { events.push_back("progress"); }
  void letMessagesRun() override { ++chunks; }
  void closeProgress() override { events.push_back("close"); }
  void showNoChanges() override { events.push_back("message"); }
  void showNews(const std::string& url) override { events.push_back("news " + url); }
};

// The event sequence for every check that ends with the "no changes" message: busy cursor,
// progress window, close, normal cursor, message.
const std::vector<std::string> kMessageShown = {"busy", "progress", "close", "normal", "message"};

class ExitCheck : public ::testing::Test {
 protected:
  // Only `tmp` is created, so the download folder exists but the `config` folder does not. The
  // connection lambda reads `connected` on each call, so a test can flip it after construction.
  ExitCheck() {
    std::filesystem::create_directory(dir.file("tmp"));
    net.internetConnected = [this] { return connected; };
  }

  // Runs the check on the page served at `path`.
  ExitCheckOutcome run(const std::string& path, RecordingWindows& windows) {
    return runExitCheck(server.url(path), files, net, windows);
  }
  // Returns `nullopt` when the file is absent. This keeps "never written" apart from any content
  // the file may hold.
  std::optional<std::string> stored() const {
    if (!fileExists(files.storedLength)) return std::nullopt;
    return readFile(files.storedLength);
  }

  LocalHttpServer server;
  TempDir dir;
  // The download goes under `tmp` and the stored length under `config`, which only exists once
  // something creates it.
  ExitCheckFiles files{dir.file("tmp/~exitcheck.htm"), dir.file("config/norlix.update")};
  NetworkAccess net = systemNetworkAccess();
  bool connected = true;
};

}  // namespace

// A lone `\n` or `\r` becomes CRLF. `\n\r` counts as two breaks, so "a\n\rb" gives an empty line
// in between. A NUL byte ends the text. Control bytes and spaces are trimmed at both ends.
TEST(PageText, JoinsLinesWithCrLfAndTrims) {
  struct Case {
    std::string bytes, text;
  } cases[] = {
      {"a\r\nb", "a\r\nb"},
      {"a\nb\rc", "a\r\nb\r\nc"},
      {"a\n\rb", "a\r\n\r\nb"},
      {" \t\r\n<body>\r\n\r\n \x01", "<body>"},
      {std::string("abc\0def", 7), "abc"},
      {std::string("\0abc", 4), ""},
      {"\xa0word\xa0", "\xa0word\xa0"},  // only bytes up to the space are trimmed
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(pageText(c.bytes), c.text) << c.bytes;
}

// The body tags match in any letter case. The digits "404" anywhere in the page disqualify it,
// even inside a longer number such as "2404".
TEST(PageText, QualifiesOnlyWithBodyTagsAndNo404) {
  EXPECT_TRUE(pageQualifies("<html><BODY bgcolor=white>news</Body></html>"));
  EXPECT_FALSE(pageQualifies("<body>Call 555-404-1234</body>"));
  EXPECT_FALSE(pageQualifies("<body>Posted 2404</body>"));
  EXPECT_FALSE(pageQualifies("<html><body>no end tag</html>"));
  EXPECT_FALSE(pageQualifies("<html>no start tag</body></html>"));
}

// The percentage is |length − stored| × 100 / stored, rounded half to even. For 217 vs 200:
// 1700/200 = 8.5 → 8. For 219: 9.5 → 10. For 221: 10.5 → 10. A stored length of 0 or below gives
// 100.
TEST(ChangePercentage, RoundsHalfToEven) {
  struct Case {
    std::int64_t length, stored, percent;
  } cases[] =
      {
          {217, 200, 8},  {219, 200, 10}, {220, 200, 10}, {181, 200, 10},
          {183, 200, 8},  {100, 200, 50}, {200, 200, 0},  {0, 200, 100},
          {230, 200, 15}, {221, 200, 10}, {500, 0, 100},  // no earlier measurement
          {500, -7, 100},  // a negative stored length is no measurement either
      };
  for (const auto& c : cases)
    EXPECT_EQ(changePercentage(c.length, c.stored), c.percent) << c.length << " vs " << c.stored;
}

// Surrounding whitespace and a leading sign are accepted. Anything past the digits, hex, inner
// spaces, or a value above 2147483647 reads as 0, the same as a missing file.
TEST(StoredLength, ReadsTrimmedIntegersAndZeroForAnythingElse) {
  TempDir dir;
  const std::string path = dir.file("norlix.update");
  EXPECT_EQ(readStoredLength(path), 0);  // missing
  struct Case {
    std::string content;
    std::int64_t value;
  } cases[] = {
      {"200\r\n", 200},
      {" \t217 \r\n\r\n", 217},
      {"+7", 7},
      {"-5", -5},
      {"2147483647", 2147483647},
      {"2147483648", 0},
      {"", 0},
      {"abc", 0},
      {"12abc", 0},
      {"1 2", 0},
      {"0x1A", 0},
      {"-", 0},
  };
  for (const auto& c : cases) {
    writeFile(path, c.content);
    EXPECT_EQ(readStoredLength(path), c.value) << c.content;
  }
}

// The parent folder does not exist before the first write, so the write must create it. The second
// write replaces the content rather than appending to it.
TEST(StoredLength, WritesDigitsAndCrLfReplacingTheFile) {
  TempDir dir;
  const std::string path = dir.file("new-folder/norlix.update");
  writeStoredLength(path, 219);
  EXPECT_EQ(readFile(path), "219\r\n");
  writeStoredLength(path, 7);
  EXPECT_EQ(readFile(path), "7\r\n");
}

// The download goes to a folder only this user can reach: the runtime folder, else a
// private folder of the user's in the temporary folder, never the shared folder itself. When
// another user took that folder's name first, the check moves to a private folder in the
// configuration folder, as the single-instance lock does, instead of failing at every exit.
TEST(ExitCheckFiles, PrivateTemporaryAndApplicationDataFolders) {
  TempDir dir;
  // An unset variable is saved as "", so `restore` unsets it again. A variable that was set to an
  // empty string also ends up unset.
  auto saved = [](const char* name) { return std::getenv(name) ? std::getenv(name) : ""; };
  const std::string savedTmp = saved("TMPDIR"), savedConfig = saved("XDG_CONFIG_HOME"),
                    savedRuntime = saved("XDG_RUNTIME_DIR");
  auto restore = [](const char* name, const std::string& value) {
    value.empty() ? unsetenv(name) : setenv(name, value.c_str(), 1);
  };
  // The `chmod` after `mkdir` is needed because the umask can strip bits from 0777. "shared" must
  // really be writable by others for the test to mean anything.
  ASSERT_EQ(::mkdir(dir.file("tmp").c_str(), 0777), 0);
  ASSERT_EQ(::mkdir(dir.file("runtime").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(dir.file("shared").c_str(), 0777), 0);
  ASSERT_EQ(::chmod(dir.file("shared").c_str(), 0777), 0);
  setenv("TMPDIR", dir.file("tmp").c_str(), 1);
  setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);

  setenv("XDG_RUNTIME_DIR", dir.file("runtime").c_str(), 1);
  const ExitCheckFiles inRuntime = exitCheckFiles();
  // A runtime folder that others may write to is not used. The check falls back to the per-user
  // folder in TMPDIR, as the expectations below show.
  setenv("XDG_RUNTIME_DIR", dir.file("shared").c_str(), 1);
  const ExitCheckFiles notInShared = exitCheckFiles();
  unsetenv("XDG_RUNTIME_DIR");
  const ExitCheckFiles inTemp = exitCheckFiles();
  // Someone else's folder (here: one others may write to) in its place is not used.
  const std::string privateFolder = dir.file("tmp/vantor-" + std::to_string(::geteuid()));
  // This folder was created by the `inTemp` call above. Opening it to everyone makes it look like
  // a folder taken by another user.
  ASSERT_EQ(::chmod(privateFolder.c_str(), 0777), 0);
  std::optional<ExitCheckFiles> squatted;
  EXPECT_NO_THROW(squatted = exitCheckFiles());
  struct stat fallback {};
  const std::string fallbackFolder = dir.file("config/vantor-" + std::to_string(::geteuid()));
  // `lstat` looks at the fallback folder itself rather than following a link. The folder must
  // exist with exactly mode 0700.
  EXPECT_EQ(::lstat(fallbackFolder.c_str(), &fallback), 0);
  EXPECT_EQ(fallback.st_mode & 07777, 0700u);
  // The environment is restored before any assertion, because the `ASSERT_TRUE` below returns
  // early and would otherwise leave the variables changed for later tests.
  restore("TMPDIR", savedTmp);
  restore("XDG_CONFIG_HOME", savedConfig);
  restore("XDG_RUNTIME_DIR", savedRuntime);

  EXPECT_EQ(inRuntime.download, dir.file("runtime/~exitcheck.htm"));
  EXPECT_EQ(notInShared.download, privateFolder + "/~exitcheck.htm");
  EXPECT_EQ(inTemp.download, privateFolder + "/~exitcheck.htm");
  EXPECT_EQ(inTemp.storedLength, dir.file("config/norlix.update"));
  ASSERT_TRUE(squatted);
  EXPECT_EQ(squatted->download, fallbackFolder + "/~exitcheck.htm");
}

// The 303×47 progress window is centred on the main window: left = 100 + 727/2 = 463, top = 50 +
// 753/2 = 426, using integer division.
TEST(ExitCheckWindowsPlace, ProgressCentredOnTheMainWindow) {
  auto place = progressPlacement(100, 50, 1030, 800);
  EXPECT_EQ(place.left, 100 + (1030 - 303) / 2);
  EXPECT_EQ(place.top, 50 + (800 - 47) / 2);
}

// The page text is five lines joined by CRLF with the trailing newline trimmed: 6 + 6 + 15 + 7 + 7
// = 41 bytes plus 4 × 2 = 49. That is the stored value.
TEST_F(ExitCheck, FirstCheckShowsTheNewsAndTheSamePageThenDoesNot) {
  server.routeBytes("/news",
                    httpResponse(200, "<html>\n<body>\nNews of the day\n</body>\n</html>\n"));
  RecordingWindows first;
  EXPECT_EQ(run("/news", first), ExitCheckOutcome::NewsShown);
  EXPECT_EQ(first.events, (std::vector<std::string>{"busy", "progress", "close", "normal",
                                                    "news " + server.url("/news")}));
  EXPECT_GE(first.chunks, 1);
  EXPECT_EQ(stored(), "49\r\n");
  EXPECT_FALSE(fileExists(files.download));

  RecordingWindows second;
  // The same 49-byte page gives a 0% change, so the message is shown and the stored value stays as
  // it was.
  EXPECT_EQ(run("/news", second), ExitCheckOutcome::NoChanges);
  EXPECT_EQ(second.events, kMessageShown);
  EXPECT_EQ(stored(), "49\r\n");
  EXPECT_FALSE(fileExists(files.download));
}

// Against a stored 200, 8% (217, 183) gives the message, while 10% (219, 181) and 50% show the
// news. Unreadable content counts as 0, which gives 100%. When nothing is shown, the file is left
// byte for byte, even " 200 ".
TEST_F(ExitCheck, StoredLengthDecidesAndMovesOnlyWhenShown) {
  struct Case {
    const char* storedBefore;
    std::size_t length;
    ExitCheckOutcome outcome;
    const char* storedAfter;
  } cases[] = {
      {"200\r\n", 217, ExitCheckOutcome::NoChanges, "200\r\n"},
      {" 200 \r\n", 183, ExitCheckOutcome::NoChanges, " 200 \r\n"},
      {"200\r\n", 219, ExitCheckOutcome::NewsShown, "219\r\n"},
      {"200\r\n", 181, ExitCheckOutcome::NewsShown, "181\r\n"},
      {"200\r\n", 100, ExitCheckOutcome::NewsShown, "100\r\n"},
      {"not a number", 100, ExitCheckOutcome::NewsShown, "100\r\n"},
  };
  // `config` is created here so that `writeFile` can place each case's starting content.
  std::filesystem::create_directory(dir.file("config"));
  for (const auto& c : cases) {
    server.routeBytes("/page", httpResponse(200, pageOfLength(c.length)));
    writeFile(files.storedLength, c.storedBefore);
    RecordingWindows windows;
    EXPECT_EQ(run("/page", windows), c.outcome) << c.storedBefore << " -> " << c.length;
    EXPECT_EQ(stored(), c.storedAfter) << c.storedBefore << " -> " << c.length;
  }
}

TEST_F(ExitCheck, PagesThatAreNeverShown) {
  server.routeBytes("/phone", httpResponse(200, "<body>Call 555-404-1234</body>"));
  server.routeBytes("/no-start-tag", httpResponse(200, "<html>news</body></html>"));
  server.routeBytes("/no-end-tag", httpResponse(200, "<html><body>news</html>"));
  server.routeBytes("/not-found", httpResponse(404, "<html><body>404 Not Found</body></html>"));
  server.routeBytes("/empty", httpResponse(200, ""));
  // The handler announces 900 bytes but sends far fewer, so the body arrives cut short. It must be
  // judged like a failed download.
  server.route("/broken", [](int client) {
    sendAll(client, "HTTP/1.1 200 OK\r\nContent-Length: 900\r\n\r\n<body>news</body>");
  });
  for (const char* path :
       {"/phone", "/no-start-tag", "/no-end-tag", "/not-found", "/empty", "/broken"}) {
    RecordingWindows windows;
    EXPECT_EQ(run(path, windows), ExitCheckOutcome::NoChanges) << path;
    EXPECT_EQ(windows.events, kMessageShown) << path;
    EXPECT_EQ(stored(), std::nullopt) << path;
    EXPECT_FALSE(fileExists(files.download)) << path;
  }
}

// Nothing listens on loopback port 9, so the download fails. The leftover file is deleted, not
// judged, and no length is stored.
TEST_F(ExitCheck, LeftoverDownloadIsNotTakenForTodaysPage) {
  writeFile(files.download, pageOfLength(300));  // from a run that was cut short
  RecordingWindows windows;
  EXPECT_EQ(runExitCheck("http://127.0.0.1:9/news", files, net, windows),
            ExitCheckOutcome::NoChanges);
  EXPECT_EQ(stored(), std::nullopt);
  EXPECT_FALSE(fileExists(files.download));
}

TEST_F(ExitCheck, NoConnectionShowsNothing) {
  server.routeBytes("/news", httpResponse(200, pageOfLength(300)));
  connected = false;
  RecordingWindows windows;
  EXPECT_EQ(run("/news", windows), ExitCheckOutcome::NotConnected);
  // Without a connection only the cursor changes, and no request reaches the server.
  EXPECT_EQ(windows.events, (std::vector<std::string>{"busy", "normal"}));
  EXPECT_TRUE(server.requests().empty());
  EXPECT_EQ(stored(), std::nullopt);

  RecordingWindows noAddress;
  // An empty address is checked before anything else, so not even the cursor changes.
  EXPECT_EQ(runExitCheck("", files, net, noAddress), ExitCheckOutcome::NotRun);
  EXPECT_TRUE(noAddress.events.empty());
}

// A file error reaches the caller, with the progress window closed and the cursor back.
TEST_F(ExitCheck, FileErrorStillClosesTheProgressWindow) {
  server.routeBytes("/news", httpResponse(200, pageOfLength(300)));
  // A folder at the stored-length path makes the write throw.
  std::filesystem::create_directories(files.storedLength);  // a folder where the file belongs
  RecordingWindows windows;
  EXPECT_ANY_THROW(run("/news", windows));
  EXPECT_EQ(windows.events, (std::vector<std::string>{"busy", "progress", "close", "normal"}));
}

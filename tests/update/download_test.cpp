#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <thread>

#include "support/local_http_server.h"
#include "support/test_support.h"
#include "update/web_client.h"

using namespace vantor::test;
using namespace vantor::update;

namespace {

// Byte i is 'a' + i % 26, for example byte 27 is 'b', so a chunk that is dropped or misplaced
// changes the content.
std::string pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 26);
  return bytes;
}

// A body of `size` bytes with `text` written at `offset`.
std::string bodyWith(std::size_t size, std::size_t offset, const std::string& text) {
  std::string body(size, '.');
  body.replace(offset, text.size(), text);
  return body.substr(0, size);
}

// A URL on 127.0.0.1 where nothing listens.
std::string deadUrl() {
  std::string url;
  {
    LocalHttpServer gone;
    url = gone.url("/page");
  }
  return url;
}

// out is built from dir, which works only because dir is declared first and so is constructed
// first.
class Download : public ::testing::Test {
 protected:
  LocalHttpServer server;
  TempDir dir;
  TFtp ftp;
  std::string out = dir.file("page.htm");
};

}  // namespace

// The file size read inside the callback must rise on every call and end at the full 5000, so each
// chunk is already written when OnChunk runs.
TEST_F(Download, WritesTheBodyInChunksAndCallsBackAfterEach) {
  const std::string body = pattern(5000);
  server.routeBytes("/page", httpResponse(200, body));
  std::vector<std::uintmax_t> sizesSeen;
  ftp.OnChunk = [&] { sizesSeen.push_back(std::filesystem::file_size(out)); };

  EXPECT_EQ(ftp.DownloadToFile(server.url("/page"), out), 5000);
  EXPECT_EQ(readFile(out), body);
  // One call per chunk of at most 2048 bytes, each after its chunk is in the file.
  ASSERT_GE(sizesSeen.size(), 3u);
  std::uintmax_t before = 0;
  for (auto size : sizesSeen) {
    EXPECT_GT(size, before);
    EXPECT_LE(size - before, kChunkSize);
    before = size;
  }
  EXPECT_EQ(before, 5000u);
}

// Requests go straight to the server as "NQP", even when the environment names a proxy, and
// carry no cache headers of their own.
TEST_F(Download, ConnectsDirectlyAsNqp) {
  server.routeBytes("/page", httpResponse(200, "hello"));
  // Nothing listens on port 9 here, so a client that went through the proxy would fail; the
  // variables are unset at once so later tests run without them.
  setenv("http_proxy", "http://127.0.0.1:9/", 1);
  setenv("ALL_PROXY", "http://127.0.0.1:9/", 1);
  auto result = ftp.DownloadToFile(server.url("/page"), out);
  unsetenv("http_proxy");
  unsetenv("ALL_PROXY");

  EXPECT_EQ(result, 5);
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NE(requests[0].find("GET /page HTTP/1.1\r\n"), std::string::npos) << requests[0];
  EXPECT_NE(requests[0].find("\r\nUser-Agent: NQP\r\n"), std::string::npos) << requests[0];
  EXPECT_EQ(requests[0].find("Pragma"), std::string::npos) << requests[0];
  EXPECT_EQ(requests[0].find("Cache-Control"), std::string::npos) << requests[0];
}

// Per these cases, an error status still downloads its body, and redirects are followed but not
// endlessly. A case-insensitive "404 not found" marker gives kDownloadCannotOpen yet leaves the
// file, but only when it lies wholly in the first 1024 bytes and before any NUL. A body short of
// its Content-Length leaves no file.
TEST_F(Download, ResultsAndWhatIsLeftOnDisk) {
  const std::string page = "<html><body>news</body></html>";
  const std::string marker = "<h1>404 NOT FOUND</h1>";
  server.routeBytes("/page", httpResponse(200, page));
  server.routeBytes("/empty", httpResponse(200, ""));
  server.routeBytes("/status404", httpResponse(404, "gone away"));
  server.routeBytes("/redirect", httpResponse(302, "", "Location: /page\r\n"));
  server.routeBytes("/loop", httpResponse(302, "", "Location: /loop\r\n"));
  server.routeBytes("/marker-start", httpResponse(200, marker + pattern(3000)));
  server.routeBytes("/marker-edge", httpResponse(200, bodyWith(3000, 1020, "404 not found")));
  server.routeBytes("/marker-late", httpResponse(200, bodyWith(3000, 1100, "404 not found")));
  server.routeBytes("/marker-after-nul",
                    httpResponse(200, bodyWith(100, 10, std::string("a\0b 404 not found", 17))));
  server.route("/closes-mid-body", [](int client) {
    sendAll(client, "HTTP/1.1 200 OK\r\nContent-Length: 10000\r\nConnection: close\r\n\r\n");
    sendAll(client, pattern(3000));
  });

  struct Case {
    const char* what;
    std::string url;
    std::int64_t result;
    std::optional<std::string> file;  // nullopt: no file is left
  } cases[] = {
      {"page", server.url("/page"), 30, page},
      {"empty body", server.url("/empty"), 0, ""},
      {"error status with a body", server.url("/status404"), 9, "gone away"},
      {"redirect followed", server.url("/redirect"), 30, page},
      {"endless redirects", server.url("/loop"), kDownloadCannotOpen, std::nullopt},
      {"marker at the start, capitals", server.url("/marker-start"), kDownloadCannotOpen,
       marker + pattern(3000)},
      {"marker across byte 1024", server.url("/marker-edge"), 3000,
       bodyWith(3000, 1020, "404 not found")},
      {"marker after byte 1024", server.url("/marker-late"), 3000,
       bodyWith(3000, 1100, "404 not found")},
      {"marker after a NUL", server.url("/marker-after-nul"), 100,
       bodyWith(100, 10, std::string("a\0b 404 not found", 17))},
      {"connection closed mid-body", server.url("/closes-mid-body"), kDownloadBrokenOff,
       std::nullopt},
      {"nothing listening", deadUrl(), kDownloadCannotOpen, std::nullopt},
      {"not a web address", "file:///etc/hostname", kDownloadCannotOpen, std::nullopt},
  };
  for (const auto& c : cases) {
    // Removing the output before each case keeps a file left by an earlier case from passing the
    // existence check.
    std::filesystem::remove(out);
    EXPECT_EQ(ftp.DownloadToFile(c.url, out), c.result) << c.what;
    ASSERT_EQ(fileExists(out), c.file.has_value()) << c.what;
    if (c.file) {
      EXPECT_EQ(readFile(out), *c.file) << c.what;
    }
  }
}

// The failed open must leave the old 10000 bytes as they were; the 3-byte answer must then replace
// the file whole, keeping none of the old tail.
TEST_F(Download, ReplacesAnExistingFileOnlyOnceTheServerAnswers) {
  server.routeBytes("/short", httpResponse(200, "new"));
  writeFile(out, pattern(10000));
  EXPECT_EQ(ftp.DownloadToFile(deadUrl(), out), kDownloadCannotOpen);
  EXPECT_EQ(readFile(out), pattern(10000));
  EXPECT_EQ(ftp.DownloadToFile(server.url("/short"), out), 3);
  EXPECT_EQ(readFile(out), "new");
}

// No case may create the missing folder, write into the folder, or follow the link to the victim;
// the checks after the loop confirm all three.
TEST_F(Download, OutputThatCannotBeCreated) {
  server.routeBytes("/page", httpResponse(200, "hello"));
  writeFile(dir.file("victim"), "keep me");
  std::filesystem::create_symlink(dir.file("victim"), dir.file("link.htm"));
  std::filesystem::create_directory(dir.file("folder"));

  struct Case {
    const char* what;
    std::string path;
  } cases[] = {
      {"folder missing", dir.file("missing/page.htm")},
      {"path is a folder", dir.file("folder")},
      {"path is a symbolic link", dir.file("link.htm")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ftp.DownloadToFile(server.url("/page"), c.path), kDownloadCannotCreate) << c.what;
  }
  EXPECT_FALSE(fileExists(dir.file("missing")));
  EXPECT_TRUE(std::filesystem::is_empty(dir.file("folder")));
  EXPECT_EQ(readFile(dir.file("victim")), "keep me");
  // The server is asked first: an address that can't be opened wins over a bad path.
  EXPECT_EQ(ftp.DownloadToFile(deadUrl(), dir.file("missing/page.htm")), kDownloadCannotOpen);
}

// A write that fails mid-way (here: the file size limit) leaves no partial file behind.
TEST_F(Download, FailedWriteDeletesThePartialFile) {
  server.routeBytes("/big", httpResponse(200, pattern(20000)));
  // The limit makes writes past 5000 bytes fail, and ignoring SIGXFSZ turns that into a write
  // error instead of ending the process; both are restored right after the one download.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 5000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  auto result = ftp.DownloadToFile(server.url("/big"), out);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, savedSignal);

  EXPECT_EQ(result, kDownloadBrokenOff);
  EXPECT_FALSE(fileExists(out));
}

// A server that stops sending must not hold the program: the transfer gives up once it has
// moved nothing for the stall time.
TEST_F(Download, StalledServerIsGivenUp) {
  // The handler announces 5000 bytes, sends 100, then sends nothing more while it waits for the
  // client to close.
  server.route("/stall", [](int client) {
    sendAll(client, "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n");
    sendAll(client, pattern(100));
    waitForPeerClose(client, 30);
  });
  ftp.stallTime = std::chrono::seconds(1);
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(ftp.DownloadToFile(server.url("/stall"), out), kDownloadBrokenOff);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  EXPECT_FALSE(fileExists(out));
}

// Every transfer ends within its time limit and moves no more than its size cap, whatever
// the server does; past either the download is broken off (no partial file) or, when the
// server has not answered yet, not opened.
TEST_F(Download, TimeLimitAndSizeCapEndEveryTransfer) {
  // 50 bytes every 50 ms for 200 rounds runs about ten seconds, well past the 1.5-second limit;
  // MSG_NOSIGNAL keeps a send to a closed client from raising SIGPIPE, and that failed send ends
  // the loop.
  server.route("/trickle", [](int client) {  // never stalls, never ends
    sendAll(client, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n");
    const std::string bytes = pattern(50);
    for (int i = 0; i < 200; ++i) {
      if (::send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL) < 0) break;  // given up
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  // This handler never answers, so the limit runs out before any response: not opened rather than
  // broken off.
  server.route("/silent", [](int client) { waitForPeerClose(client, 10); });
  server.routeBytes("/big", httpResponse(200, pattern(5000)));
  // 4096 bytes equals the cap and must complete, while the 5000 of /big go past it.
  server.routeBytes("/fits", httpResponse(200, pattern(4096)));
  ftp.timeLimit = std::chrono::milliseconds(1500);
  ftp.sizeCap = 4096;

  struct Case {
    const char* path;
    std::int64_t download;
    FetchResult fetch;
  };
  for (const Case& c : {Case{"/trickle", kDownloadBrokenOff, FetchResult::BrokenOff},
                        Case{"/silent", kDownloadCannotOpen, FetchResult::CannotOpen},
                        Case{"/big", kDownloadBrokenOff, FetchResult::BrokenOff},
                        Case{"/fits", 4096, FetchResult::Complete}}) {
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(ftp.DownloadToFile(server.url(c.path), out), c.download) << c.path;
    // The failure codes are expected below zero, so a file must remain exactly when the result is
    // a byte count.
    EXPECT_EQ(fileExists(out), c.download >= 0) << c.path;
    // The same route through FetchUncached must end the same way; its callback returns true for
    // every piece.
    EXPECT_EQ(ftp.FetchUncached(server.url(c.path), [](std::string_view) { return true; }), c.fetch)
        << c.path;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(8)) << c.path;
    ::unlink(out.c_str());
  }
}

// An error thrown by the chunk callback (the window layer's) reaches the caller, and the
// partial file goes.
TEST_F(Download, ErrorInTheChunkCallbackReachesTheCaller) {
  // The throw comes from the first OnChunk call, once a chunk is already written, so the file has
  // to be deleted on the way out.
  server.routeBytes("/page", httpResponse(200, pattern(5000)));
  ftp.OnChunk = [] { throw std::runtime_error("window gone"); };
  EXPECT_THROW(ftp.DownloadToFile(server.url("/page"), out), std::runtime_error);
  EXPECT_FALSE(fileExists(out));
}

// Unlike DownloadToFile, which sends neither header, FetchUncached must send both no-cache
// headers, and its pieces stay within kChunkSize.
TEST_F(Download, UncachedFetchAsksForAFreshCopy) {
  const std::string body = pattern(5000);
  server.routeBytes("/page", httpResponse(200, body));
  std::string received;
  std::size_t largest = 0;
  auto result = ftp.FetchUncached(server.url("/page"), [&](std::string_view chunk) {
    received.append(chunk);
    largest = std::max(largest, chunk.size());
    return true;
  });
  EXPECT_EQ(result, FetchResult::Complete);
  EXPECT_EQ(received, body);
  EXPECT_LE(largest, kChunkSize);
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NE(requests[0].find("\r\nUser-Agent: NQP\r\n"), std::string::npos) << requests[0];
  EXPECT_NE(requests[0].find("\r\nCache-Control: no-cache\r\n"), std::string::npos) << requests[0];
  EXPECT_NE(requests[0].find("\r\nPragma: no-cache\r\n"), std::string::npos) << requests[0];
}

/*
 * Tests the reachability check that decides whether an update server's page is usable. A fake
 * network fixes the connection state and the ping result, and a local HTTP server serves canned
 * pages. A call checks the connection, pings kProbeHost, fetches the URL and judges only the body,
 * using a streaming scanner that looks for not-found markers. The busy cursor is switched on and
 * then off on every path. ServerOnlineWithin repeats the same steps off the caller's thread under
 * a time limit, calling the caller's wait function in slices until the work ends or the limit
 * passes.
 */
#include "update/server_online.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "support/local_http_server.h"

using namespace vantor::test;
using namespace vantor::update;

namespace {

// The real web client with the connection state and the ping decided by the test.
struct FakedNetwork {
  // Test-controlled state: whether a connection is reported, what each ping returns, every host
  // pinged, how many connection checks were made, and each busy-cursor switch in order.
  bool connected = true;
  int pingResult = 23;
  std::vector<std::string> pinged;
  int connectionChecks = 0;
  std::vector<bool> cursor;

  // Starts from systemNetworkAccess so real HTTP fetches still happen, and replaces only the
  // connection check and the ping. The lambdas capture this, so the FakedNetwork must outlive
  // every use of the returned access.
  NetworkAccess access() {
    NetworkAccess net = systemNetworkAccess();
    net.internetConnected = [this] {
      ++connectionChecks;
      return connected;
    };
    net.ping = [this](const std::string& host) {
      pinged.push_back(host);
      return pingResult;
    };
    return net;
  }
  BusyCursorFn busy() {
    return [this](bool on) { cursor.push_back(on); };
  }
};

}  // namespace

// Every split point from 0 to the text's length is tried, including an empty first or last part,
// so each marker is also seen when it straddles two feeds. "not  found, 40 4" stays clear because
// a doubled space and split digits do not match.
TEST(NotFoundScanner, FindsMarkersAcrossChunkBoundaries) {
  struct Case {
    std::string text;
    bool marker;
  } cases[] = {
      {"Call us at 555-404-1234", true},
      {"Page NOT Found here", true},
      {"not  found, 40 4", false},
      {"an ordinary page", false},
  };
  for (const auto& c : cases) {
    for (std::size_t split = 0; split <= c.text.size(); ++split) {
      NotFoundScanner scanner;
      scanner.feed(c.text.substr(0, split));
      // An empty feed between the two parts must not reset the scanner or break a marker that
      // spans them.
      scanner.feed("");
      scanner.feed(c.text.substr(split));
      EXPECT_EQ(scanner.markerSeen(), c.marker) << c.text << " split at " << split;
      EXPECT_FALSE(scanner.empty());
    }
  }
  // Feeding only empty text leaves the scanner empty, unlike every case above.
  NotFoundScanner none;
  none.feed("");
  EXPECT_TRUE(none.empty());
}

TEST(ServerOnline, JudgesThePageBody) {
  LocalHttpServer server;
  server.routeBytes("/normal", httpResponse(200, "<html><body>Welcome</body></html>"));
  server.routeBytes("/empty", httpResponse(200, ""));
  server.routeBytes("/phone", httpResponse(200, "<body>Call 555-404-1234</body>"));
  server.routeBytes("/not-found", httpResponse(200, "<body>Sorry, page Not Found.</body>"));
  // The body is kChunkSize - 1 bytes of 'a' followed by "NOT FOUND", so the 'N' is the last byte
  // of the first chunk and the rest of the marker arrives in the next chunk.
  server.routeBytes("/late-marker",
                    httpResponse(200, std::string(kChunkSize - 1, 'a') + "NOT FOUND"));
  // The 301 is followed to /normal, so the answer is that page's body and the result is online.
  server.routeBytes("/redirect", httpResponse(301, "", "Location: /normal\r\n"));
  server.routeBytes("/error-status", httpResponse(500, "<body>Try again later</body>"));
  // The response promises 900 bytes but sends 3 and closes, so the body is incomplete and the
  // check counts as offline.
  server.route("/closes-mid-body", [](int client) {
    sendAll(client, "HTTP/1.1 200 OK\r\nContent-Length: 900\r\nConnection: close\r\n\r\nabc");
  });

  struct Case {
    const char* path;
    bool online;
  } cases[] = {
      {"/normal", true},           {"/empty", false},       {"/phone", false},
      {"/not-found", false},       {"/late-marker", false}, {"/redirect", true},
      {"/error-status", true},  // only the body counts
      {"/closes-mid-body", false},
  };
  for (const auto& c : cases) {
    // A fresh fake for each case, so the ping list and cursor record hold only that call's
    // effects.
    FakedNetwork fake;
    EXPECT_EQ(ServerOnline(server.url(c.path), fake.access(), fake.busy()), c.online) << c.path;
    EXPECT_EQ(fake.pinged, std::vector<std::string>{kProbeHost}) << c.path;
    EXPECT_EQ(fake.cursor, (std::vector<bool>{true, false})) << c.path;
  }

  auto requests = server.requests();
  ASSERT_FALSE(requests.empty());
  // The first recorded request is the /normal fetch, so the headers the check sends are checked
  // there.
  EXPECT_NE(requests[0].find("\r\nUser-Agent: NQP\r\n"), std::string::npos);
  EXPECT_NE(requests[0].find("\r\nPragma: no-cache\r\n"), std::string::npos);
  EXPECT_NE(requests[0].find("\r\nCache-Control: no-cache\r\n"), std::string::npos);
}

TEST(ServerOnline, NoConnectionOrNoPingAnswerFetchesNothing) {
  LocalHttpServer server;
  server.routeBytes("/normal", httpResponse(200, "<body>Welcome</body>"));

  FakedNetwork offline;
  offline.connected = false;
  // With no connection, nothing is pinged, yet the cursor still goes on and off.
  EXPECT_FALSE(ServerOnline(server.url("/normal"), offline.access(), offline.busy()));
  EXPECT_TRUE(offline.pinged.empty());
  EXPECT_EQ(offline.cursor, (std::vector<bool>{true, false}));

  FakedNetwork silent;
  silent.pingResult = -1;
  // A ping result of -1 ends the check before any fetch.
  EXPECT_FALSE(ServerOnline(server.url("/normal"), silent.access(), silent.busy()));
  EXPECT_EQ(silent.cursor, (std::vector<bool>{true, false}));

  // Neither refused call reached the server.
  EXPECT_TRUE(server.requests().empty());

  FakedNetwork unreachable;
  // A fetch that fails to connect also returns false and restores the cursor.
  EXPECT_FALSE(ServerOnline("http://127.0.0.1:9/", unreachable.access(), unreachable.busy()));
  EXPECT_EQ(unreachable.cursor, (std::vector<bool>{true, false}));
}

TEST(ServerOnline, StartButtonTestsOnlyWhenItsPageIsSwitchedOn) {
  LocalHttpServer server;
  server.routeBytes("/start", httpResponse(200, "<body>Start here</body>"));
  FakedNetwork fake;
  // With the page switched off the answer is false before any network step: no connection check,
  // no cursor, no request.
  EXPECT_FALSE(StartButtonPageReachable(false, server.url("/start"), fake.access(), fake.busy()));
  EXPECT_EQ(fake.connectionChecks, 0);
  EXPECT_TRUE(fake.cursor.empty());
  EXPECT_TRUE(server.requests().empty());

  EXPECT_TRUE(StartButtonPageReachable(true, server.url("/start"), fake.access(), fake.busy()));
  // The same fake is reused, so only the connection state changes between the two switched-on
  // calls.
  fake.connected = false;
  EXPECT_FALSE(StartButtonPageReachable(true, server.url("/start"), fake.access(), fake.busy()));
}

// Off the caller's thread, the same steps give the same answers while the caller's wait runs
// all along; a server that stalls, or a step that hangs, counts as offline once the limit
// has passed, and the caller is back by then.
TEST(ServerOnlineWithin, SameAnswersAndAnEndWithinTheLimit) {
  LocalHttpServer server;
  server.routeBytes("/normal", httpResponse(200, "<body>Welcome</body>"));
  server.routeBytes("/missing", httpResponse(200, "<body>Not Found</body>"));
  // Sends headers for 5000 bytes and a few bytes of body, then holds the connection open, so the
  // fetch neither finishes nor fails until the limit ends it.
  server.route("/stall", [](int client) {
    sendAll(client, "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n<body>");
    waitForPeerClose(client, 20);
  });
  const std::thread::id caller = std::this_thread::get_id();

  struct Case {
    const char* what;
    std::string path;
    bool hangingPing;
    bool online;
  };
  for (const Case& c :
       {Case{"page answers", "/normal", false, true}, Case{"server stalls", "/stall", false, false},
        Case{"ping hangs", "/normal", true, false}}) {
    FakedNetwork fake;
    NetworkAccess net = fake.access();
    std::vector<std::thread::id> pingedFrom;
    // The flag sits behind a shared_ptr so the ping lambda, which may still be running on an
    // abandoned thread after ServerOnlineWithin returns, keeps it alive.
    auto pingAnswered = std::make_shared<std::atomic<bool>>(false);
    net.ping = [&pingedFrom, c, pingAnswered](const std::string&) {
      pingedFrom.push_back(std::this_thread::get_id());
      // Three seconds is past the 1500 ms limit, so this case must be given up as offline.
      if (c.hangingPing) std::this_thread::sleep_for(std::chrono::seconds(3));
      *pingAnswered = true;
      return 23;
    };
    int waits = 0;
    const auto started = std::chrono::steady_clock::now();
    const bool online = ServerOnlineWithin(
        server.url(c.path), net, std::chrono::milliseconds(1500),
        [&](std::chrono::milliseconds atMost) {
          EXPECT_LE(atMost.count(), 1500);
          ++waits;
          std::this_thread::sleep_for(atMost);
        },
        fake.busy());
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(online, c.online) << c.what;
    // 2500 ms allows the 1500 ms limit plus one second for thread and socket overhead.
    EXPECT_LT(took, std::chrono::milliseconds(2500)) << c.what;
    if (!c.online) {
      // More than 10 waits within the limit means the wait was split into slices shorter than 150
      // ms on average, not taken in one block.
      EXPECT_GT(waits, 10) << c.what;
    }
    EXPECT_EQ(fake.cursor, (std::vector<bool>{true, false})) << c.what;
    if (!c.hangingPing) {
      ASSERT_EQ(pingedFrom.size(), 1u) << c.what;
      EXPECT_NE(pingedFrom[0], caller)
          << c.what << ": the network work runs off the caller's thread";
    } else {
      // The abandoned test ends by itself; let it, before its fakes go.
      while (!*pingAnswered) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      // The flag is set just before the ping returns, so the extra pause lets that thread finish
      // before pingedFrom and the fake go out of scope.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }
}

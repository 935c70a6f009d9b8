#include "update/server_online.h"

#include <gtest/gtest.h>

#include "support/local_http_server.h"

using namespace vantor::test;
using namespace vantor::update;

namespace {

// The real web client with the connection state and the ping decided by the test.
struct FakedNetwork {
  bool connected = true;
  int pingResult = 23;
  std::vector<std::string> pinged;
  int connectionChecks = 0;
  std::vector<bool> cursor;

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
      scanner.feed("");
      scanner.feed(c.text.substr(split));
      EXPECT_EQ(scanner.markerSeen(), c.marker) << c.text << " split at " << split;
      EXPECT_FALSE(scanner.empty());
    }
  }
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
  server.routeBytes("/late-marker",
                    httpResponse(200, std::string(kChunkSize - 1, 'a') + "NOT FOUND"));
  server.routeBytes("/redirect", httpResponse(301, "", "Location: /normal\r\n"));
  server.routeBytes("/error-status", httpResponse(500, "<body>Try again later</body>"));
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
    FakedNetwork fake;
    EXPECT_EQ(ServerOnline(server.url(c.path), fake.access(), fake.busy()), c.online) << c.path;
    EXPECT_EQ(fake.pinged, std::vector<std::string>{kProbeHost}) << c.path;
    EXPECT_EQ(fake.cursor, (std::vector<bool>{true, false})) << c.path;
  }

  auto requests = server.requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_NE(requests[0].find("\r\nUser-Agent: NQP\r\n"), std::string::npos);
  EXPECT_NE(requests[0].find("\r\nPragma: no-cache\r\n"), std::string::npos);
  EXPECT_NE(requests[0].find("\r\nCache-Control: no-cache\r\n"), std::string::npos);
}

TEST(ServerOnline, NoConnectionOrNoPingAnswerFetchesNothing) {
  LocalHttpServer server;
  server.routeBytes("/normal", httpResponse(200, "<body>Welcome</body>"));

  FakedNetwork offline;
  offline.connected = false;
  EXPECT_FALSE(ServerOnline(server.url("/normal"), offline.access(), offline.busy()));
  EXPECT_TRUE(offline.pinged.empty());
  EXPECT_EQ(offline.cursor, (std::vector<bool>{true, false}));

  FakedNetwork silent;
  silent.pingResult = -1;
  EXPECT_FALSE(ServerOnline(server.url("/normal"), silent.access(), silent.busy()));
  EXPECT_EQ(silent.cursor, (std::vector<bool>{true, false}));

  EXPECT_TRUE(server.requests().empty());

  FakedNetwork unreachable;
  EXPECT_FALSE(ServerOnline("http://127.0.0.1:9/", unreachable.access(), unreachable.busy()));
  EXPECT_EQ(unreachable.cursor, (std::vector<bool>{true, false}));
}

TEST(ServerOnline, StartButtonTestsOnlyWhenItsPageIsSwitchedOn) {
  LocalHttpServer server;
  server.routeBytes("/start", httpResponse(200, "<body>Start here</body>"));
  FakedNetwork fake;
  EXPECT_FALSE(StartButtonPageReachable(false, server.url("/start"), fake.access(), fake.busy()));
  EXPECT_EQ(fake.connectionChecks, 0);
  EXPECT_TRUE(fake.cursor.empty());
  EXPECT_TRUE(server.requests().empty());

  EXPECT_TRUE(StartButtonPageReachable(true, server.url("/start"), fake.access(), fake.busy()));
  fake.connected = false;
  EXPECT_FALSE(StartButtonPageReachable(true, server.url("/start"), fake.access(), fake.busy()));
}

/*
 * Tests host lookup and ICMP echo against the loopback address. Cases that could send traffic off
 * the machine run only where no default route exists, and skip otherwise. The echo test tries each
 * ICMP socket kind the system allows. When neither kind is available, it checks that `TFtp::Ping`
 * gives -1 and then skips.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "update/connection_state.h"
#include "update/icmp_echo.h"
#include "update/web_client.h"

using namespace vantor::update;

namespace {

// `htonl` puts the loopback address in network byte order, the form `ResolveHost` returns.
const std::uint32_t kLoopback = htonl(INADDR_LOOPBACK);

// Lookups of unknown names and packets to outside addresses are only tried where they
// can't leave the machine.
bool sealedFromTheOutside() { return !systemHasDefaultRoute(); }

}  // namespace

TEST(ResolveHost, FirstIpv4Address) {
  EXPECT_EQ(TFtp::ResolveHost("127.0.0.1"), kLoopback);
  EXPECT_EQ(TFtp::ResolveHost("localhost"), kLoopback);  // from /etc/hosts
  EXPECT_EQ(TFtp::ResolveHost(""), std::nullopt);
  if (!sealedFromTheOutside()) GTEST_SKIP() << "needs a loopback-only network namespace";
  EXPECT_EQ(TFtp::ResolveHost("no-such-host.invalid"), std::nullopt);
}

TEST(Ping, EchoFromLoopbackWithEachSocketKind) {
  int tried = 0;
  // A socket kind the system refuses is skipped, so `tried` counts only the kinds actually
  // exercised.
  for (auto kind : {IcmpSocketKind::Unprivileged, IcmpSocketKind::Raw}) {
    if (!icmpSocketAvailable(kind)) continue;
    ++tried;
    int ms = icmpEcho(kLoopback, kPingTimeout, kind);
    EXPECT_GE(ms, 0) << "socket kind " << static_cast<int>(kind);
    EXPECT_LT(ms, 5000);
  }
  if (tried == 0) {
    EXPECT_EQ(TFtp::Ping("127.0.0.1"), -1);
    GTEST_SKIP() << "this system allows neither unprivileged ICMP sockets "
                    "(net.ipv4.ping_group_range) nor raw sockets (CAP_NET_RAW)";
  }
  EXPECT_GE(TFtp::Ping("127.0.0.1"), 0);
  EXPECT_GE(TFtp::Ping("localhost"), 0);
}

TEST(Ping, NoAnswerGivesMinusOne) {
  EXPECT_EQ(TFtp::Ping(""), -1);
  if (!sealedFromTheOutside()) GTEST_SKIP() << "needs a loopback-only network namespace";
  EXPECT_EQ(TFtp::Ping("no-such-host.invalid"), -1);
  // No route to a documentation address: the request can't even be sent.
  std::uint32_t testNet = 0;
  ASSERT_EQ(inet_pton(AF_INET, "192.0.2.1", &testNet), 1);
  EXPECT_EQ(icmpEcho(testNet, std::chrono::milliseconds(1000)), -1);
}

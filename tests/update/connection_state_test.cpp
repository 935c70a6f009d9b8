/*
 * Tests hasDefaultRoute on IPv4 table text in /proc/net/route's layout and IPv6 table text, with
 * the up check passed in as a callable on an interface name, and systemHasDefaultRoute on the
 * running system. A default route counts only on an interface that is up; down, rejecting, absent,
 * unreadable or malformed tables must all give false.
 */
#include "update/connection_state.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <fstream>
#include <iterator>

using namespace vantor::update;

namespace {

// Heading alone: an IPv4 table with no routes.
const char* kIpv4Heading =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// The loopback-only table every private network namespace has: IPv6 "unreachable" defaults.
const char* kIpv6LoopbackOnly =
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
    "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n"
    "00000000000000000000000000000001 80 00000000000000000000000000000000 00 "
    "00000000000000000000000000000000 00000000 00000002 00000000 80200001       lo\n";

}  // namespace

// The failing IPv4 tables differ from the working one only in the flags column or in lacking the
// default row; the IPv6 one adds a default row on wlan0.
TEST(ConnectionState, DefaultRouteOnAnInterfaceThatIsUp) {
  const std::string ipv4Default = std::string(kIpv4Heading) +
                                  "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
                                  "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
  const std::string ipv4LocalOnly =
      std::string(kIpv4Heading) + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
  const std::string ipv4DefaultDown =
      std::string(kIpv4Heading) + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n";
  const std::string ipv4Reject =
      std::string(kIpv4Heading) + "eth0\t00000000\t00000000\t0201\t0\t0\t0\t00000000\t0\t0\t0\n";
  const std::string ipv6Default =
      std::string(kIpv6LoopbackOnly) +
      "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
      "fd000000000000000000000000000001 00000400 00000002 00000000 00000003     wlan0\n";
  const std::string garbage = "Iface\n\nnot a route table at all\n00000000 zz\n";

  struct Case {
    const char* what;
    std::string ipv4, ipv6;
    bool interfaceUp;
    bool expected;
  } cases[] = {
      {"IPv4 default route", ipv4Default, kIpv6LoopbackOnly, true, true},
      {"IPv4 default on an interface that is down", ipv4Default, kIpv6LoopbackOnly, false, false},
      {"only a local network route", ipv4LocalOnly, kIpv6LoopbackOnly, true, false},
      {"default route not up", ipv4DefaultDown, "", true, false},
      {"reject default route", ipv4Reject, "", true, false},
      {"loopback only, as in a private namespace", kIpv4Heading, kIpv6LoopbackOnly, true, false},
      {"IPv6 default route only", kIpv4Heading, ipv6Default, true, true},
      {"unreadable tables", "", "", true, false},
      {"garbage", garbage, garbage, true, false},
  };
  for (const auto& c : cases) {
    // The name is ignored, so every interface asked about gets the same answer.
    auto isUp = [&](const std::string&) { return c.interfaceUp; };
    EXPECT_EQ(hasDefaultRoute(c.ipv4, c.ipv6, isUp), c.expected) << c.what;
  }
}

// The tests run in a namespace whose only interface is loopback: the real system call must
// see no way out there.
TEST(ConnectionState, PrivateNamespaceHasNoConnection) {
  // Two heading lines plus one per interface means three newlines and a " lo:" entry leave
  // loopback as the only interface; elsewhere a real default route would make the check false, so
  // the test is skipped.
  std::ifstream devices("/proc/net/dev");
  std::string text((std::istreambuf_iterator<char>(devices)), {});
  // Two heading lines, then one line per interface.
  if (std::count(text.begin(), text.end(), '\n') != 3 || text.find(" lo:") == std::string::npos)
    GTEST_SKIP() << "not running in a loopback-only network namespace";
  EXPECT_FALSE(systemHasDefaultRoute());
}

/*
 * Decides from the text of the kernel's routing tables whether a usable default route exists.
 * hasDefaultRoute takes the table text and an interface test as arguments, checks IPv4 first and
 * then IPv6, and stops at the first match. systemHasDefaultRoute passes it the two /proc files and
 * an ioctl test of interface flags. A table that cannot be read comes in empty and finds nothing.
 */
#include "update/connection_state.h"

#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "platform/file_io.h"

namespace vantor::update {
namespace {

// Route flags from <linux/route.h> and <linux/ipv6_route.h>.
constexpr std::uint32_t kRouteUp = 0x0001;
constexpr std::uint32_t kRouteReject = 0x0200;

std::vector<std::string> fieldsOf(const std::string& line) {
  std::istringstream in(line);
  return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// Reads at most eight hex digits, so the value always fits in 32 bits; empty text or any other
// character fails, and the line is skipped. For example "0003" gives 3 and "0201" gives 0x201.
bool parseHex(const std::string& text, std::uint32_t& value) {
  if (text.empty() || text.size() > 8) return false;
  value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return false;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return true;
}

// Empty text does not count as all zero, so an empty field never reads as a default destination.
bool allZero(const std::string& hex) {
  return !hex.empty() && hex.find_first_not_of('0') == std::string::npos;
}

bool usable(std::uint32_t flags) { return (flags & kRouteUp) && !(flags & kRouteReject); }

// /proc/net/route: a heading line, then
// Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT
bool ipv4Default(std::string_view table, const InterfaceUpFn& isUp) {
  std::istringstream in{std::string(table)};
  std::string line;
  std::getline(in, line);  // heading
  while (std::getline(in, line)) {
    auto f = fieldsOf(line);
    std::uint32_t flags;
    if (f.size() < 8 || !parseHex(f[3], flags)) continue;
    // A default route has destination 0 and mask 0; flags 0x0003 pass usable, while 0x0201 fails
    // on the reject bit.
    if (allZero(f[1]) && allZero(f[7]) && usable(flags) && isUp(f[0])) return true;
  }
  return false;
}

// /proc/net/ipv6_route, no heading:
// dest dest_len src src_len next_hop metric refcnt use flags iface
bool ipv6Default(std::string_view table, const InterfaceUpFn& isUp) {
  std::istringstream in{std::string(table)};
  std::string line;
  while (std::getline(in, line)) {
    auto f = fieldsOf(line);
    std::uint32_t flags;
    if (f.size() < 10 || !parseHex(f[8], flags)) continue;
    // The destination must be the full 32 hex digits of an IPv6 address, all of them zero, with
    // prefix length 0.
    if (f[0].size() == 32 && allZero(f[0]) && allZero(f[1]) && usable(flags) && isUp(f[9]))
      return true;
  }
  return false;
}

std::string readProcFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Asked through a socket rather than /sys, which may show another network namespace.
bool systemInterfaceUp(const std::string& name) {
  // Names of IFNAMSIZ characters or more are refused, so the zeroed request keeps a closing NUL in
  // ifr_name.
  if (name.empty() || name.size() >= IFNAMSIZ) return false;
  platform::UniqueFd sock(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  // When no IPv4 socket can be made, an IPv6 socket is used instead; either one can carry
  // SIOCGIFFLAGS.
  if (!sock) sock.reset(::socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!sock) return false;
  ifreq request{};
  std::memcpy(request.ifr_name, name.c_str(), name.size());
  if (::ioctl(sock.get(), SIOCGIFFLAGS, &request) != 0) return false;
  return (request.ifr_flags & IFF_UP) && !(request.ifr_flags & IFF_LOOPBACK);
}

}  // namespace

bool hasDefaultRoute(std::string_view ipv4Routes, std::string_view ipv6Routes,
                     const InterfaceUpFn& isUp) {
  return ipv4Default(ipv4Routes, isUp) || ipv6Default(ipv6Routes, isUp);
}

bool systemHasDefaultRoute() {
  return hasDefaultRoute(readProcFile("/proc/net/route"), readProcFile("/proc/net/ipv6_route"),
                         systemInterfaceUp);
}

}  // namespace vantor::update

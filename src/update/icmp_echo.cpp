/*
 * Sends one ICMP echo request and times the matching reply. It opens a socket of the requested
 * kind and builds an 8-byte request with a random identifier and a checksum. It then polls until
 * the deadline, discarding packets from other hosts, other message types and other sequences. The
 * raw flag carries through to the parsing, because raw sockets deliver the IP header and every
 * host's replies.
 */
#include "update/icmp_echo.h"

#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <cerrno>
#include <cstring>
#include <random>

#include "platform/file_io.h"

namespace vantor::update {
namespace {

using Clock = std::chrono::steady_clock;

struct IcmpSocket {
  platform::UniqueFd fd;
  bool raw = false;
};

IcmpSocket openSocket(IcmpSocketKind kind) {
  IcmpSocket s;
  // Any tries the unprivileged datagram socket first and falls back to raw; Unprivileged never
  // opens raw, and Raw never tries the datagram kind.
  if (kind != IcmpSocketKind::Raw)
    s.fd.reset(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP));
  if (!s.fd && kind != IcmpSocketKind::Unprivileged) {
    s.fd.reset(::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP));
    s.raw = static_cast<bool>(s.fd);
  }
  return s;
}

// The ones'-complement sum of big-endian 16-bit words, with an odd last byte padded by a zero. It
// is computed while the checksum bytes are still zero.
std::uint16_t checksum(const unsigned char* data, std::size_t size) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i + 1 < size; i += 2) sum += (data[i] << 8) | data[i + 1];
  if (size % 2) sum += data[size - 1] << 8;
  while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
  return static_cast<std::uint16_t>(~sum);
}

// Finds the ICMP message in a received packet: raw sockets hand over the IP header too.
const unsigned char* icmpPart(const unsigned char* packet, std::size_t& size, bool raw) {
  if (!raw) return packet;
  if (size < sizeof(ip)) return nullptr;
  // The low nibble of the first byte counts 32-bit words: 0x45 gives a 20-byte header.
  std::size_t headerSize = static_cast<std::size_t>(packet[0] & 0x0f) * 4;
  if (headerSize < sizeof(ip) || headerSize > size) return nullptr;
  size -= headerSize;
  return packet + headerSize;
}

}  // namespace

bool icmpSocketAvailable(IcmpSocketKind kind) { return static_cast<bool>(openSocket(kind).fd); }

int icmpEcho(std::uint32_t address, std::chrono::milliseconds timeout, IcmpSocketKind kind) {
  IcmpSocket s = openSocket(kind);
  if (!s.fd) return -1;

  // The kernel replaces the identifier of an unprivileged socket with its own and delivers
  // only the replies meant for it; a raw socket sees every reply, so ours must be told apart.
  std::random_device random;
  const std::uint16_t id = static_cast<std::uint16_t>(random());
  const std::uint16_t sequence = 1;
  unsigned char request[8] = {ICMP_ECHO, 0, 0, 0, 0, 0, 0, 0};
  request[4] = static_cast<unsigned char>(id >> 8);
  request[5] = static_cast<unsigned char>(id);
  request[6] = static_cast<unsigned char>(sequence >> 8);
  request[7] = static_cast<unsigned char>(sequence);
  std::uint16_t sum = checksum(request, sizeof request);
  request[2] = static_cast<unsigned char>(sum >> 8);
  request[3] = static_cast<unsigned char>(sum);

  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = address;
  const auto sent = Clock::now();
  if (::sendto(s.fd.get(), request, sizeof request, 0, reinterpret_cast<sockaddr*>(&to),
               sizeof to) != static_cast<ssize_t>(sizeof request))
    return -1;

  const auto deadline = sent + timeout;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return -1;
    pollfd p{s.fd.get(), POLLIN, 0};
    // The remaining time is truncated to whole milliseconds, so the extra millisecond keeps poll
    // from waking just before the deadline.
    int ready = ::poll(&p, 1, static_cast<int>(left.count()) + 1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return -1;

    unsigned char packet[1500];
    sockaddr_in from{};
    socklen_t fromSize = sizeof from;
    // Non-blocking because the datagram poll reported may already be gone; EAGAIN then sends the
    // loop back to poll.
    ssize_t n = ::recvfrom(s.fd.get(), packet, sizeof packet, MSG_DONTWAIT,
                           reinterpret_cast<sockaddr*>(&from), &fromSize);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      return -1;
    }
    const auto arrived = Clock::now();
    std::size_t size = static_cast<std::size_t>(n);
    const unsigned char* icmp = icmpPart(packet, size, s.raw);
    // Replies from any other address are skipped, as are truncated packets.
    if (!icmp || size < 8 || from.sin_addr.s_addr != address) continue;
    if (icmp[0] != ICMP_ECHOREPLY || icmp[1] != 0) continue;
    if (((icmp[6] << 8) | icmp[7]) != sequence) continue;
    if (s.raw && ((icmp[4] << 8) | icmp[5]) != id) continue;
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(arrived - sent).count());
  }
}

}  // namespace vantor::update

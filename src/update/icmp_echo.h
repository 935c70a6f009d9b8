#pragma once
// One ICMP echo request to an IPv4 address, answered or timed out.

#include <chrono>
#include <cstdint>

namespace vantor::update {

enum class IcmpSocketKind {
  Any,           // an unprivileged ICMP socket where the system allows it, else a raw socket
  Unprivileged,  // only the unprivileged kind (net.ipv4.ping_group_range)
  Raw,           // only a raw socket (needs CAP_NET_RAW)
};

// Sends one echo request without payload or IP options to `address` (IPv4, network order)
// and waits up to `timeout` for the matching echo reply. Returns the round trip in whole
// milliseconds, or -1 when no socket can be opened, the request can't be sent or no reply
// arrives in time.
int icmpEcho(std::uint32_t address, std::chrono::milliseconds timeout,
             IcmpSocketKind kind = IcmpSocketKind::Any);

// Whether a socket of that kind can be opened here; lets tests say why they skip.
bool icmpSocketAvailable(IcmpSocketKind kind);

}  // namespace vantor::update

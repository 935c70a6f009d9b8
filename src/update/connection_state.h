#pragma once
// Whether this machine has a way out: a usable default route (IPv4 or IPv6) on an
// interface that is up, as the kernel's routing tables say.

#include <functional>
#include <string>
#include <string_view>

namespace vantor::update {

// Tells whether the named interface is administratively up and is not loopback.
using InterfaceUpFn = std::function<bool(const std::string& name)>;

// Looks through the text of /proc/net/route and /proc/net/ipv6_route for a default route
// that is up, is not a reject (unreachable) route and leaves through an interface that
// `isUp` accepts.
bool hasDefaultRoute(std::string_view ipv4Routes, std::string_view ipv6Routes,
                     const InterfaceUpFn& isUp);

// The same question asked of the running system, in this process's network namespace.
bool systemHasDefaultRoute();

}  // namespace vantor::update

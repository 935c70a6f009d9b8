/*
 * A function-local optional slot holds a test's network; windowNetworkAccess returns a copy of it
 * when set, otherwise the system's.
 */
#include "update/windows/window_network.h"

#include <optional>

namespace vantor::update {
namespace {

std::optional<NetworkAccess>& override() {
  static std::optional<NetworkAccess> instance;
  return instance;
}

}  // namespace

NetworkAccess windowNetworkAccess() { return override() ? *override() : systemNetworkAccess(); }

NetworkAccessOverride::NetworkAccessOverride(NetworkAccess net) { override() = std::move(net); }

// Empties the slot outright.
NetworkAccessOverride::~NetworkAccessOverride() { override().reset(); }

}  // namespace vantor::update

#pragma once
// The network the main window's checks (the start button's reachability test and the
// exit-time check) go through: the system's, unless a test has put its own in place.

#include "update/server_online.h"

namespace vantor::update {

NetworkAccess windowNetworkAccess();

// Puts `net` in place of the system's network while it lives. For tests, which decide the
// connection state and the ping answer themselves.
class NetworkAccessOverride {
 public:
  explicit NetworkAccessOverride(NetworkAccess net);
  ~NetworkAccessOverride();
  NetworkAccessOverride(const NetworkAccessOverride&) = delete;
  NetworkAccessOverride& operator=(const NetworkAccessOverride&) = delete;
};

}  // namespace vantor::update

#pragma once
// The reachability test run before the start-button page is shown, and the network
// operations it and the exit-time check rely on, gathered so tests can replace them.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "update/web_client.h"

namespace vantor::update {

// The host pinged to tell whether the internet answers at all: a large public portal that
// answers ICMP echo.
inline constexpr const char* kProbeHost = "www.wikipedia.org";

struct NetworkAccess {
  std::function<bool()> internetConnected;
  std::function<int(const std::string& host)> ping;
  std::function<FetchResult(const std::string& url, const ChunkSink& sink)> fetchUncached;
  std::function<std::int64_t(const std::string& url, const std::string& path,
                             const std::function<void()>& onChunk)>
      downloadToFile;
};

// The real operations of TFtp.
NetworkAccess systemNetworkAccess();

// Shows or clears the busy cursor; may be empty.
using BusyCursorFn = std::function<void(bool busy)>;

// Reads a page body in chunks and tells whether it was empty or names itself a not-found
// page: "404" or "not found" anywhere, in any letter case, across chunk boundaries too.
class NotFoundScanner {
 public:
  void feed(std::string_view chunk);
  bool markerSeen() const { return markerSeen_; }
  bool empty() const { return received_ == 0; }

 private:
  std::string tail_;  // the last bytes of what came before, lower-cased
  std::uint64_t received_ = 0;
  bool markerSeen_ = false;
};

// True when the internet is connected, the probe host answers a ping, and `url` can be
// fetched from its server with a body that is not empty and doesn't look like a not-found
// page. The busy cursor shows for the whole test and is cleared on every way out.
bool ServerOnline(const std::string& url, const NetworkAccess& net, const BusyCursorFn& busy = {});

// The start button's choice: true to open the start-button page, false to open site 1.
// With the start-button page switched off no network test runs.
bool StartButtonPageReachable(bool enableStartButton, const std::string& startButtonUrl,
                              const NetworkAccess& net, const BusyCursorFn& busy = {});

}  // namespace vantor::update

#pragma once
// The reachability test run before the start-button page is shown, and the network
// operations it and the exit-time check rely on, gathered so tests can replace them.

#include <chrono>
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
  // Gives up after `timeLimit` (see TFtp::timeLimit).
  std::function<FetchResult(const std::string& url, const ChunkSink& sink,
                            std::chrono::milliseconds timeLimit)>
      fetchUncached;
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

// How long the whole reachability test may take; a server that hasn't given its page by
// then counts as offline.
inline constexpr std::chrono::milliseconds kServerOnlineLimit{15000};

// True when the internet is connected, the probe host answers a ping, and `url` can be
// fetched from its server with a body that is not empty and doesn't look like a not-found
// page. The busy cursor shows for the whole test and is cleared on every way out. The
// fetch ends by `deadline`.
bool ServerOnline(
    const std::string& url, const NetworkAccess& net, const BusyCursorFn& busy = {},
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max());

// Lets the caller's window run while a test waits, for at most the time given.
using WaitFn = std::function<void(std::chrono::milliseconds atMost)>;

// ServerOnline with its network work on a thread of its own, so the caller's window keeps
// painting: `wait` runs until the answer is there or `limit` has passed, which counts as
// offline. A test still running then is left to end by itself (every step of it has its
// own time limit) and its answer is dropped.
bool ServerOnlineWithin(const std::string& url, const NetworkAccess& net,
                        std::chrono::milliseconds limit, const WaitFn& wait,
                        const BusyCursorFn& busy = {});

// The start button's choice: true to open the start-button page, false to open site 1.
// With the start-button page switched off no network test runs.
bool StartButtonPageReachable(bool enableStartButton, const std::string& startButtonUrl,
                              const NetworkAccess& net, const BusyCursorFn& busy = {});

}  // namespace vantor::update

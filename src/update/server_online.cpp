/*
 * Decides whether a page's server is online. The test requires a connected internet, an answered
 * ping to kProbeHost, and a complete uncached fetch whose body is non-empty and free of not-found
 * markers. NotFoundScanner reads the body chunk by chunk and ends the fetch early once a marker
 * appears. ServerOnlineWithin runs the same test on a worker thread while the caller's wait
 * function keeps the window alive. systemNetworkAccess binds the operations to a fresh TFtp per
 * call.
 */
#include "update/server_online.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <memory>
#include <thread>

#include "platform/ascii_case.h"

namespace vantor::update {
namespace {

constexpr std::array<std::string_view, 2> kMarkers = {"404", "not found"};
// The length of "not found", the longer marker.
constexpr std::size_t kLongestMarker = 9;

class BusyGuard {
 public:
  explicit BusyGuard(const BusyCursorFn& busy) : busy_(busy) {
    if (busy_) busy_(true);
  }
  ~BusyGuard() {
    if (busy_) busy_(false);
  }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;

 private:
  // Holds a reference, so the function must outlive the guard.
  const BusyCursorFn& busy_;
};

}  // namespace

NetworkAccess systemNetworkAccess() {
  NetworkAccess net;
  net.internetConnected = [] { return TFtp().InternetConnected(); };
  net.ping = [](const std::string& host) { return TFtp::Ping(host); };
  net.fetchUncached = [](const std::string& url, const ChunkSink& sink,
                         std::chrono::milliseconds timeLimit) {
    TFtp ftp;
    ftp.timeLimit = timeLimit;
    return ftp.FetchUncached(url, sink);
  };
  net.downloadToFile = [](const std::string& url, const std::string& path,
                          const std::function<void()>& onChunk) {
    TFtp ftp;
    ftp.OnChunk = onChunk;
    return ftp.DownloadToFile(url, path);
  };
  return net;
}

void NotFoundScanner::feed(std::string_view chunk) {
  received_ += chunk.size();
  if (markerSeen_ || chunk.empty()) return;
  std::string text = tail_;
  text.append(chunk);
  platform::lowerAsciiInPlace(text.data(), text.size());
  for (auto marker : kMarkers)
    if (text.find(marker) != std::string::npos) markerSeen_ = true;
  // Keeping eight lower-cased bytes finds a marker split over chunks: "…not fo" then "und" joins
  // to "not found".
  std::size_t keep = std::min(text.size(), kLongestMarker - 1);
  tail_ = text.substr(text.size() - keep);
}

bool ServerOnline(const std::string& url, const NetworkAccess& net, const BusyCursorFn& busy,
                  std::chrono::steady_clock::time_point deadline) {
  using namespace std::chrono;
  BusyGuard guard(busy);
  if (!net.internetConnected()) return false;
  if (net.ping(kProbeHost) == -1) return false;

  milliseconds timeLimit = kTransferTimeLimit;
  // With no caller deadline, only kTransferTimeLimit bounds the fetch.
  if (deadline != steady_clock::time_point::max()) {
    const auto left = duration_cast<milliseconds>(deadline - steady_clock::now());
    if (left <= milliseconds(0)) return false;
    timeLimit = std::min(timeLimit, left);
  }
  NotFoundScanner scanner;
  FetchResult result = net.fetchUncached(
      url,
      [&](std::string_view chunk) {
        scanner.feed(chunk);
        return !scanner.markerSeen();  // the answer is known: no need to read on
      },
      timeLimit);
  if (result != FetchResult::Complete) return false;
  // An empty body counts as offline, as does a cut-off fetch.
  return !scanner.empty() && !scanner.markerSeen();
}

bool ServerOnlineWithin(const std::string& url, const NetworkAccess& net,
                        std::chrono::milliseconds limit, const WaitFn& wait,
                        const BusyCursorFn& busy) {
  using namespace std::chrono;
  BusyGuard guard(busy);
  // Shared with the worker, which may outlive this call.
  struct Answer {
    std::atomic<bool> done{false};
    std::atomic<bool> online{false};
    std::exception_ptr error;  // read only once done
  };
  auto answer = std::make_shared<Answer>();
  const auto deadline = steady_clock::now() + limit;
  // The URL and the network operations are copied, and no busy function is passed, so the worker
  // touches no caller state and no cursor.
  std::thread worker([answer, url, net, deadline] {
    try {
      answer->online = ServerOnline(url, net, {}, deadline);
    } catch (...) {
      answer->error = std::current_exception();
    }
    answer->done = true;
  });
  // With a 15000 ms limit this is about 750 wait calls at most.
  constexpr milliseconds kStep{20};
  while (!answer->done) {
    const auto left = duration_cast<milliseconds>(deadline - steady_clock::now());
    if (left <= milliseconds(0)) break;
    wait(std::min(left, kStep));
  }
  if (answer->done) {
    worker.join();
    if (answer->error) std::rethrow_exception(answer->error);
    return answer->online;
  }
  // The detached worker keeps Answer alive through its own shared pointer.
  worker.detach();
  return false;
}

bool StartButtonPageReachable(bool enableStartButton, const std::string& startButtonUrl,
                              const NetworkAccess& net, const BusyCursorFn& busy) {
  return enableStartButton && ServerOnline(startButtonUrl, net, busy);
}

}  // namespace vantor::update

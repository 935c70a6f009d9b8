#pragma once
// The program's own web client: the connection test, downloads into a file, page fetches
// that bypass every cache, host lookup and ping. Blocks its caller until done; a download
// hands control back after every chunk so the program can let window messages run.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vantor::update {

// Results of TFtp::DownloadToFile below 0.
enum DownloadResult : int {
  kDownloadNoHandle = -1,      // the web client could not be set up
  kDownloadCannotOpen = -2,    // the URL cannot be opened, or the page says "404 not found"
  kDownloadCannotCreate = -4,  // the output file cannot be created
  kDownloadBrokenOff = -5,     // writing or receiving failed mid-way; no partial file is left
};

inline constexpr const char* kUserAgent = "NQP";
inline constexpr std::size_t kChunkSize = 2048;
inline constexpr std::size_t kNotFoundWindow = 1024;
inline constexpr std::chrono::milliseconds kPingTimeout{5000};
// What one transfer may take at most, unless its caller sets less: a page that never ends
// would otherwise hold the program, or fill the disk or memory.
inline constexpr std::chrono::milliseconds kTransferTimeLimit{60000};
inline constexpr std::uint64_t kTransferSizeCap = 16 * 1024 * 1024;

// Receives the body of a fetched page chunk by chunk; returning false stops the transfer.
using ChunkSink = std::function<bool(std::string_view chunk)>;

enum class FetchResult {
  Complete,    // the whole body arrived
  Stopped,     // the sink asked to stop
  CannotOpen,  // no response: the host can't be resolved or reached, too many redirects, or
               // no answer within the time limit
  BrokenOff,   // the response ended early, stalled, ran past the time limit or the size cap
};

class TFtp {
 public:
  // Runs after every chunk DownloadToFile writes; the program lets window messages run here.
  std::function<void()> OnChunk;
  // A transfer gives up when it can't connect within connectTimeout, or when it moves less
  // than one byte per second for stallTime. Without them a dead server could hang the exit.
  std::chrono::seconds connectTimeout{60};
  std::chrono::seconds stallTime{60};
  // The whole transfer, from the request to the last byte, ends within timeLimit and moves
  // at most sizeCap bytes of body; past either it counts as broken off (as not opened when
  // the server has not answered yet).
  std::chrono::milliseconds timeLimit = kTransferTimeLimit;
  std::uint64_t sizeCap = kTransferSizeCap;

  // True when the system has a default route on an interface that is up.
  bool InternetConnected() const;

  // Downloads `url` into the file at `path`, replacing it. Returns the bytes written, or a
  // DownloadResult. The file is created only once the server has answered; it is kept when
  // its first 1024 bytes (up to a NUL) contain "404 not found" in any letter case.
  std::int64_t DownloadToFile(const std::string& url, const std::string& path);

  // Fetches `url` from the server itself, asking every cache on the way to revalidate and
  // storing nothing, and hands the body to `sink` in chunks of at most 2048 bytes.
  FetchResult FetchUncached(const std::string& url, const ChunkSink& sink);

  // The first IPv4 address of `name` (network byte order) through the system resolver.
  static std::optional<std::uint32_t> ResolveHost(const std::string& name);

  // One ICMP echo to `name`: the round trip in milliseconds, or -1.
  static int Ping(const std::string& name);
};

}  // namespace vantor::update

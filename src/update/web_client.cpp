#include "update/web_client.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>

#include <curl/curl.h>

#include "platform/ascii_case.h"
#include "platform/file_io.h"
#include "update/connection_state.h"
#include "update/curl_library.h"
#include "update/icmp_echo.h"

namespace vantor::update {
namespace {

using CurlPtr = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// The library behind every handle: only used once openHandle has given one.
const CurlLibrary& api() { return *curlLibrary(); }

// No handle when the library can't be loaded: the callers report that as a URL that could
// not be opened.
CurlPtr openHandle() {
  const CurlLibrary* curl = curlLibrary();
  if (!curl) return {nullptr, [](CURL*) {}};
  return {curl->easy_init(), curl->easy_cleanup};
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (platform::lowerAscii(text[i]) != prefix[i]) return false;
  }
  return true;
}

// One transfer with the settings every request of the program shares. It tells when the URL
// is open (the headers of the response that carries the body have arrived, which is where
// the system's web call would hand back a handle) and passes the body on chunk by chunk.
class Transfer {
 public:
  std::function<bool()> onOpened;                // false aborts the transfer
  std::function<bool(std::string_view)> onBody;  // false aborts the transfer

  Transfer(CURL* curl, const TFtp& settings) : curl_(curl) {
    api().easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
    // Direct connections only: an empty proxy also overrides the proxy environment variables.
    api().easy_setopt(curl, CURLOPT_PROXY, "");
    api().easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,ftp,ftps");
    api().easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https,ftp,ftps");
    api().easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    api().easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    api().easy_setopt(curl, CURLOPT_BUFFERSIZE, static_cast<long>(kChunkSize));
    api().easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api().easy_setopt(curl, CURLOPT_CONNECTTIMEOUT,
                      static_cast<long>(settings.connectTimeout.count()));
    api().easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    api().easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(settings.stallTime.count()));
    api().easy_setopt(curl, CURLOPT_TIMEOUT_MS,
                      static_cast<long>(std::max<std::int64_t>(1, settings.timeLimit.count())));
    sizeCap_ = settings.sizeCap;
    api().easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Transfer::headerCallback);
    api().easy_setopt(curl, CURLOPT_HEADERDATA, this);
    api().easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Transfer::writeCallback);
    api().easy_setopt(curl, CURLOPT_WRITEDATA, this);
  }

  // Runs the transfer; rethrows what a callback threw.
  CURLcode perform(const std::string& url) {
    api().easy_setopt(curl_, CURLOPT_URL, url.c_str());
    CURLcode result = api().easy_perform(curl_);
    if (error_) std::rethrow_exception(error_);
    if (result == CURLE_OK && !opened_) markOpened();  // an empty body
    if (error_) std::rethrow_exception(error_);
    return result;
  }

  bool opened() const { return opened_; }
  bool stoppedByUs() const { return stopped_; }

 private:
  bool markOpened() {
    opened_ = true;
    return guard([&] { return !onOpened || onOpened(); });
  }

  template <typename F>
  bool guard(F&& f) {
    try {
      if (f()) return true;
    } catch (...) {
      error_ = std::current_exception();
    }
    stopped_ = true;
    return false;
  }

  static std::size_t headerCallback(char* data, std::size_t size, std::size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    std::string_view line(data, size * count);
    if (startsWithNoCase(line, "http/")) {
      t->redirecting_ = false;
    } else if (startsWithNoCase(line, "location:")) {
      t->redirecting_ = true;
    } else if ((line == "\r\n" || line == "\n") && !t->opened_) {
      // A header block ends. Informational answers and redirects that will be followed are
      // not the response that carries the body.
      long code = 0;
      api().easy_getinfo(t->curl_, CURLINFO_RESPONSE_CODE, &code);
      bool followed = code >= 300 && code < 400 && t->redirecting_;
      if (code >= 200 && !followed && !t->markOpened()) return 0;
    }
    return line.size();
  }

  static std::size_t writeCallback(char* data, std::size_t size, std::size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    std::string_view chunk(data, size * count);
    if (!t->opened_ && !t->markOpened()) return 0;
    if (chunk.size() > t->sizeCap_ - t->received_) return 0;  // past the size cap
    t->received_ += chunk.size();
    if (!t->guard([&] { return !t->onBody || t->onBody(chunk); })) return 0;
    return chunk.size();
  }

  CURL* curl_;
  std::uint64_t sizeCap_ = 0;
  std::uint64_t received_ = 0;
  bool opened_ = false;
  bool redirecting_ = false;
  bool stopped_ = false;
  std::exception_ptr error_;
};

// Creates or truncates the output file. Refuses a symbolic link, and anything but a regular
// file, at the path: the temporary folder may be shared with other users.
platform::UniqueFd createOutputFile(const std::string& path) {
  platform::UniqueFd fd(::open(
      path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
  if (!fd) return fd;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return platform::UniqueFd();
  int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

bool startLooksNotFound(std::string head) {
  head = head.substr(0, head.find('\0'));
  platform::lowerAsciiInPlace(head.data(), head.size());
  return head.find("404 not found") != std::string::npos;
}

}  // namespace

bool TFtp::InternetConnected() const { return systemHasDefaultRoute(); }

std::int64_t TFtp::DownloadToFile(const std::string& url, const std::string& path) {
  CurlPtr curl = openHandle();
  if (!curl) return kDownloadNoHandle;

  platform::UniqueFd file;
  bool cannotCreate = false;
  bool cannotWrite = false;
  std::int64_t total = 0;
  std::string head;

  Transfer transfer(curl.get(), *this);
  transfer.onOpened = [&] {
    file = createOutputFile(path);
    cannotCreate = !file;
    return !cannotCreate;
  };
  transfer.onBody = [&](std::string_view chunk) {
    try {
      platform::writeAll(file.get(), chunk);
    } catch (const std::system_error&) {
      cannotWrite = true;
      return false;
    }
    total += static_cast<std::int64_t>(chunk.size());
    if (head.size() < kNotFoundWindow) head.append(chunk.substr(0, kNotFoundWindow - head.size()));
    if (OnChunk) OnChunk();
    return true;
  };

  CURLcode result;
  try {
    result = transfer.perform(url);
  } catch (...) {
    if (file) {
      file.reset();
      ::unlink(path.c_str());
    }
    throw;
  }
  if (cannotCreate) return kDownloadCannotCreate;
  if (!transfer.opened()) return kDownloadCannotOpen;
  if (cannotWrite || result != CURLE_OK) {
    // A file that holds only part of the page would be taken for the whole page.
    file.reset();
    ::unlink(path.c_str());
    return kDownloadBrokenOff;
  }
  file.reset();
  if (startLooksNotFound(head)) return kDownloadCannotOpen;
  return total;
}

FetchResult TFtp::FetchUncached(const std::string& url, const ChunkSink& sink) {
  CurlPtr curl = openHandle();
  if (!curl) return FetchResult::CannotOpen;
  HeaderList headers(nullptr, api().slist_free_all);
  for (const char* h : {"Cache-Control: no-cache", "Pragma: no-cache"}) {
    curl_slist* more = api().slist_append(headers.get(), h);
    if (!more) return FetchResult::CannotOpen;
    headers.release();
    headers.reset(more);
  }
  api().easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());

  Transfer transfer(curl.get(), *this);
  transfer.onBody = [&](std::string_view chunk) { return sink(chunk); };
  CURLcode result = transfer.perform(url);
  if (result == CURLE_OK) return FetchResult::Complete;
  if (!transfer.opened()) return FetchResult::CannotOpen;
  if (transfer.stoppedByUs()) return FetchResult::Stopped;
  return FetchResult::BrokenOff;
}

std::optional<std::uint32_t> TFtp::ResolveHost(const std::string& name) {
  if (name.empty() || name.find('\0') != std::string::npos) return std::nullopt;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found) return std::nullopt;
  std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owner(found, ::freeaddrinfo);
  for (addrinfo* a = found; a; a = a->ai_next) {
    if (a->ai_family == AF_INET && a->ai_addrlen >= sizeof(sockaddr_in))
      return reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
  }
  return std::nullopt;
}

int TFtp::Ping(const std::string& name) {
  if (!icmpSocketAvailable(IcmpSocketKind::Any)) return -1;
  auto address = ResolveHost(name);
  if (!address) return -1;
  return icmpEcho(*address, kPingTimeout);
}

}  // namespace vantor::update

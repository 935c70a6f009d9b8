/*
 * Steps zoom levels through a fixed table and keeps per-host zoom percents in a map that is read
 * from and written to a "host=percent" text file. parse and set both lowercase hosts, check them
 * with plausibleHost, keep at most 4096, and never store 100. load reads at most 256 KiB of the
 * file. save writes the whole text to an atomic file and commits only after that.
 */
#include "browsing/page_tools/page_zoom.h"

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <system_error>

#include "platform/ascii_case.h"
#include "platform/file_io.h"

namespace vantor::browsing {
namespace {

// The steps browsers use, so a user finds the levels they know.
constexpr std::array<int, 17> kSteps = {25,  33,  50,  67,  75,  80,  90,  100, 110,
                                        125, 150, 175, 200, 250, 300, 400, 500};

// A preference file never grows beyond this; a larger one is not ours.
constexpr std::size_t kMaxFileBytes = 256 * 1024;
constexpr std::size_t kMaxHosts = 4096;
// 253 is the longest DNS host name.
constexpr std::size_t kMaxHostLength = 253;

// Host names as the engine gives them: ASCII letters, digits, dots, dashes, underscores,
// and an IPv6 address's brackets and colons. Nothing that could break a line of the file.
bool plausibleHost(std::string_view host) {
  if (host.empty() || host.size() > kMaxHostLength) return false;
  return std::all_of(host.begin(), host.end(), [](char c) {
    // Only lowercase letters pass, so callers lowercase the host first.
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_' ||
           c == ':' || c == '[' || c == ']';
  });
}

}  // namespace

int clampZoom(int percent) { return std::clamp(percent, kMinZoomPercent, kMaxZoomPercent); }

int zoomInStep(int percent) {
  // upper_bound finds the first step strictly above: 100 gives 110, 105 gives 110, and 500 or more
  // gives 500.
  const auto next = std::upper_bound(kSteps.begin(), kSteps.end(), percent);
  return next == kSteps.end() ? kMaxZoomPercent : *next;
}

int zoomOutStep(int percent) {
  // lower_bound finds the first step not below, so the one before it is strictly below: 100 gives
  // 90, 95 gives 90, and 25 or less gives 25.
  const auto at = std::lower_bound(kSteps.begin(), kSteps.end(), percent);
  return at == kSteps.begin() ? kMinZoomPercent : *(at - 1);
}

ZoomLevels ZoomLevels::parse(std::string_view text) {
  ZoomLevels levels;
  // Reading stops once 4096 hosts are kept; skipped lines don't count toward that.
  while (!text.empty() && levels.levels_.size() < kMaxHosts) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The last '=' splits the line, so in "a=b=150" the host is "a=b", which plausibleHost
    // rejects.
    const std::size_t eq = line.rfind('=');
    if (eq == std::string_view::npos) continue;
    const std::string host = platform::lowerAscii(line.substr(0, eq));
    const std::string_view number = line.substr(eq + 1);
    int percent = 0;
    const auto [rest, error] =
        std::from_chars(number.data(), number.data() + number.size(), percent);
    // from_chars must take the whole number, so "150x", "", " 150" and "+150" are all skipped.
    if (error != std::errc() || rest != number.data() + number.size()) continue;
    if (!plausibleHost(host) || percent < kMinZoomPercent || percent > kMaxZoomPercent) continue;
    // 100 isn't stored, so the map holds only departures from normal; a later line for the same
    // host overwrites an earlier one.
    if (percent != kNormalZoomPercent) levels.levels_[host] = percent;
  }
  return levels;
}

ZoomLevels ZoomLevels::load(const std::string& path) {
  platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return {};
  std::string bytes;
  // When readToEnd reports failure, including a file over the cap, the result is no levels.
  if (!platform::readToEnd(fd.get(), bytes, kMaxFileBytes)) return {};
  return parse(bytes);
}

int ZoomLevels::percentFor(std::string_view host) const {
  const auto found = levels_.find(platform::lowerAscii(host));
  return found == levels_.end() ? kNormalZoomPercent : found->second;
}

void ZoomLevels::set(std::string_view host, int percent) {
  const std::string key = platform::lowerAscii(host);
  if (!plausibleHost(key)) return;
  percent = clampZoom(percent);
  if (percent == kNormalZoomPercent)
    levels_.erase(key);
  else if (levels_.size() < kMaxHosts || levels_.count(key))
    levels_[key] = percent;
}

std::string ZoomLevels::text() const {
  std::string out;
  // std::map iterates in key order, so the file lists hosts sorted.
  for (const auto& [host, percent] : levels_) out += host + '=' + std::to_string(percent) + '\n';
  return out;
}

void ZoomLevels::save(const std::string& path) const {
  // Any system_error from opening, writing or committing is rethrown with the path in its message.
  try {
    platform::AtomicFile file(path);
    platform::writeAll(file.fd(), text());
    file.commit();
  } catch (const std::system_error& e) {
    // The message names the file, not the call that failed.
    throw std::system_error(e.code(), "cannot save " + path);
  }
}

}  // namespace vantor::browsing

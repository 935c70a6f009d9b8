#pragma once
// How far a site's pages are zoomed: the steps the zoom keys go through, and the level the
// user chose for each site, kept across runs in a small text file of the copy's own
// ("host=percent" per line). The file is only a preference: a damaged or unreadable one
// reads as no zoom at all, never as an error.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vantor::browsing {

inline constexpr int kMinZoomPercent = 25;
inline constexpr int kMaxZoomPercent = 500;
inline constexpr int kNormalZoomPercent = 100;

// The next step up or down from `percent` (which need not be a step itself), within 25..500.
int zoomInStep(int percent);
int zoomOutStep(int percent);
// `percent` brought into 25..500.
int clampZoom(int percent);

class ZoomLevels {
 public:
  // The levels stored in `path`; nothing when it is missing, damaged or too large.
  static ZoomLevels load(const std::string& path);
  // The levels read from a file's bytes: lines that don't hold a host and a level in range
  // are skipped.
  static ZoomLevels parse(std::string_view text);

  // The level for `host` (compared without letter case); 100 when none was chosen.
  int percentFor(std::string_view host) const;
  // Remembers `percent` (clamped) for `host`; 100 forgets the host. An empty host is ignored.
  void set(std::string_view host, int percent);
  bool empty() const { return levels_.empty(); }

  std::string text() const;
  // Writes the levels to `path`, replacing the file only once the new one is complete;
  // throws std::system_error when it can't.
  void save(const std::string& path) const;

 private:
  std::map<std::string, int> levels_;
};

}  // namespace vantor::browsing

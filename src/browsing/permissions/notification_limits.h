#pragma once
// How much a site's pages may put on the desktop: a few notifications per origin in a short
// time (a page can't flood the desktop), a few of them open at once, and titles and texts of
// a readable length (a page can't hand the notification service megabytes).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>

namespace vantor::browsing {

class NotificationRate {
 public:
  // Notifications of one origin that may show within kWindowMs.
  static constexpr int kPerWindow = 5;
  static constexpr std::int64_t kWindowMs = 10000;

  // Whether a notification of `origin` at `nowMs` (a steady clock's) may show; counts it
  // when it may.
  bool admit(const std::string& origin, std::int64_t nowMs);

 private:
  std::map<std::string, std::deque<std::int64_t>> recent_;  // times of those let through
};

// Notifications of one origin open on the desktop at once; a new one closes the oldest.
inline constexpr int kMostOpenPerOrigin = 5;

// Lengths a notification's title and text are cut to, in UTF-16 code units.
inline constexpr std::size_t kNotificationTitleLength = 100;
inline constexpr std::size_t kNotificationTextLength = 400;

// How much of `text` (UTF-16) to keep so that it holds at most `most` code units, a
// character of two (a surrogate pair) never cut in half.
std::size_t notificationCut(std::u16string_view text, std::size_t most);

}  // namespace vantor::browsing

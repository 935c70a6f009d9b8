/*
 * Holds a per-origin sliding-window counter and a UTF-16 cut that keeps surrogate pairs whole.
 */
#include "browsing/permissions/notification_limits.h"

namespace vantor::browsing {

bool NotificationRate::admit(const std::string& origin, std::int64_t nowMs) {
  std::deque<std::int64_t>& times = recent_[origin];
  while (!times.empty() && nowMs - times.front() >= kWindowMs) times.pop_front();
  if (times.size() >= static_cast<std::size_t>(kPerWindow)) return false;
  times.push_back(nowMs);
  return true;
}

std::size_t notificationCut(std::u16string_view text, std::size_t most) {
  if (text.size() <= most) return text.size();
  std::size_t keep = most;
  // A high surrogate last would lose its pair.
  if (keep > 0 && text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF) --keep;
  return keep;
}

}  // namespace vantor::browsing

/*
 * Reads a count out of a page title and keeps one site's mark from it. titleCount first tries a
 * bracketed count at the title's start, then an "inbox (" count anywhere. ActivityBadge runs each
 * title through it and compares the result with seen_, the count when the site was last in front,
 * to decide whether to mark. text and spoken then render count_ and dot_.
 */
#include "browsing/page_tools/activity_badge.h"

#include <algorithm>
#include <cctype>

#include "platform/ascii_case.h"

namespace vantor::browsing {
namespace {

constexpr int kMostCounted = 9999;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digits, an optional '+' and the closing bracket at the start of `text`; the count they
// give, or nothing.
std::optional<int> countBefore(std::string_view text, char close) {
  std::size_t n = 0;
  long value = 0;
  while (n < text.size() && isDigit(text[n])) {
    // Capping at each digit keeps value from overflowing on a long run of digits: "(123456)" stops
    // rising at 9999.
    value = std::min<long>(value * 10 + (text[n] - '0'), kMostCounted);
    ++n;
  }
  // More than six digits is refused rather than capped, so "(1234567)" gives nothing while
  // "(123456)" gives 9999.
  if (n == 0 || n > 6) return std::nullopt;
  if (n < text.size() && text[n] == '+') ++n;
  if (n >= text.size() || text[n] != close) return std::nullopt;
  // A zero count, as in "(0) Inbox", means no news and reads as nothing.
  if (value == 0) return std::nullopt;
  return static_cast<int>(value);
}

std::string_view trimmedStart(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  return text;
}

}  // namespace

std::optional<int> titleCount(std::string_view title) {
  title = trimmedStart(title);
  if (title.size() >= 3) {
    const char open = title.front();
    // Any other first character skips straight to the "inbox (" search.
    const char close = open == '(' ? ')' : open == '[' ? ']' : open == '{' ? '}' : '\0';
    if (close) {
      if (auto count = countBefore(title.substr(1), close)) return count;
    }
  }
  const std::string lower = platform::lowerAscii(title);
  for (std::size_t at = lower.find("inbox ("); at != std::string::npos;
       at = lower.find("inbox (", at + 1)) {
    // A letter or digit right before the match means "inbox" ends a longer word, as in "myinbox
    // (2)"; the search moves on past it.
    if (at > 0 && isalnum(static_cast<unsigned char>(lower[at - 1]))) continue;
    // 7 is the length of "inbox (", so the digits are read right after the bracket.
    if (auto count = countBefore(std::string_view(lower).substr(at + 7), ')')) return count;
  }
  return std::nullopt;
}

void ActivityBadge::shown(std::string_view title) {
  seen_ = titleCount(title).value_or(0);
  count_ = 0;
  dot_ = false;
}

void ActivityBadge::titleChanged(std::string_view title, bool inFront, bool held) {
  const int now = titleCount(title).value_or(0);
  if (inFront) {
    shown(title);
    return;
  }
  // While held nothing is recorded, not even seen_; a count that rose meanwhile marks the site at
  // the next title change out of sight.
  if (held) return;
  if (now == 0) {
    count_ = 0;
    seen_ = 0;  // read elsewhere: the next count is news again
  } else if (count_ > 0 || now > seen_) {
    count_ = now;
  }
  // Lowering seen_ lets a later rise mark from the lower value: seen 5, the title drops to 2, then
  // "(3)" marks 3.
  if (now < seen_) seen_ = now;
}

void ActivityBadge::notified(bool inFront, bool held) {
  if (inFront || held) return;
  // dot_ is set even when a count is marked; text and spoken show the count in preference to the
  // dot.
  dot_ = true;
}

std::string ActivityBadge::text() const {
  if (count_ <= 0) return {};
  return count_ > 99 ? "99+" : std::to_string(count_);
}

std::string ActivityBadge::spoken() const {
  if (count_ > 0) return std::to_string(count_) + " new";
  return dot_ ? "new activity" : "";
}

}  // namespace vantor::browsing

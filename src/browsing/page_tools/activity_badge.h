#pragma once
// The mark a site's bar button carries when its page, out of sight, has news: the count a
// page puts in its title ("(3) Inbox", "[3] Chat", "Inbox (3) - Mail"), or a dot when it
// shows a notification. The mark goes when the site is shown; nothing is marked while the
// panic button hides the pages.

#include <optional>
#include <string>
#include <string_view>

namespace vantor::browsing {

// The count a title announces, in the forms pages use: "(3) ...", "[3] ...", "(99+) ...",
// "{3} ..." at its start, or "Inbox (3)" anywhere; nothing for a title without one or with
// a count of 0. A count above 9999 is read as 9999.
std::optional<int> titleCount(std::string_view title);

// One site's mark.
class ActivityBadge {
 public:
  // The site came to the front with this title: the mark goes, and the count in the title
  // is what the user has seen.
  void shown(std::string_view title);
  // The page's title changed; `inFront` when the site is in front, `held` while the panic
  // button hides the pages. Out of sight, a count above what the user saw marks the site;
  // a marked count follows the title, and goes when the title's count does.
  void titleChanged(std::string_view title, bool inFront, bool held);
  // The page showed a notification: a dot, unless a count shows already.
  void notified(bool inFront, bool held);

  bool marked() const { return count_ > 0 || dot_; }
  // The count marked; 0 for a dot or no mark.
  int count() const { return count_; }
  // What the mark shows: the count ("3", "99+" above 99), "" for a dot.
  std::string text() const;
  // What a screen reader says after the site's name: "3 new", "new activity", "" without a
  // mark.
  std::string spoken() const;

 private:
  int seen_ = 0;   // the title's count when the user last saw the site
  int count_ = 0;  // the count marked
  bool dot_ = false;
};

}  // namespace vantor::browsing

#pragma once
// The permission questions waiting for the user: one shows at a time, whichever browser
// asks. A page with a question open or waiting can't ask another: the same request again
// waits for the same answer, anything else is refused, so no page can pile dialogs up.
// Other pages' first questions wait their turn.

#include <deque>
#include <optional>
#include <string>

#include "browsing/page_permissions.h"

namespace vantor::browsing {

struct PermissionQuestion {
  const void* page = nullptr;  // whatever tells the asking pages apart
  std::string origin;
  PagePermission permission = PagePermission::Notifications;
  bool operator==(const PermissionQuestion&) const = default;
};

class PermissionQuestions {
 public:
  enum class Step {
    AskNow,      // nothing else is open: show this question now
    Wait,        // another page's question is open: this one follows
    SameAnswer,  // the page asked this already: its answer answers this too
    Refuse,      // the page has another question open or waiting: refuse this one
  };
  Step add(const PermissionQuestion& question);

  // The question on screen, if any.
  const std::optional<PermissionQuestion>& open() const { return open_; }
  // The open question was answered or dropped: the next waiting one becomes the open one.
  std::optional<PermissionQuestion> next();
  // A page went: its waiting question is dropped. True when its question was the open one,
  // which the caller then closes and follows with next().
  bool dropPage(const void* page);

 private:
  std::optional<PermissionQuestion> open_;
  std::deque<PermissionQuestion> waiting_;
};

}  // namespace vantor::browsing

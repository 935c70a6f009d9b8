#pragma once
// The permission questions waiting for the user: one shows at a time, whichever browser
// asks, and only over its own page: a page out of sight (another site in front, the decoy,
// the window hidden) keeps its question waiting until it is shown again. A page with a
// question open or waiting can't ask another: the same request again waits for the same
// answer, anything else is refused, so no page can pile dialogs up. A page gets a few
// questions per load; beyond them its requests are refused unasked until it loads again.

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "browsing/permissions/page_permissions.h"

namespace vantor::browsing {

struct PermissionQuestion {
  const void* page = nullptr;  // whatever tells the asking pages apart
  std::string origin;
  PagePermission permission = PagePermission::Notifications;
  bool operator==(const PermissionQuestion&) const = default;
};

class PermissionQuestions {
 public:
  // Questions one page may put to the user between two of its loads.
  static constexpr int kQuestionsPerLoad = 3;

  enum class Step {
    AskNow,      // nothing else is open and the page is in sight: show this question now
    Wait,        // another question is open, or the page is out of sight: this one follows
    SameAnswer,  // the page asked this already: its answer answers this too
    Refuse,      // the page has another question open or waiting, or asked enough this load
  };
  Step add(const PermissionQuestion& question, bool pageInSight);

  // The question on screen, if any.
  const std::optional<PermissionQuestion>& open() const { return open_; }
  // The open question was answered or dropped: the first waiting one whose page is in sight
  // becomes the open one.
  std::optional<PermissionQuestion> next(const std::function<bool(const void* page)>& inSight);
  // The open question's page went out of sight: its question waits again, first in line.
  void setOpenAside();
  // A page went: its waiting question is dropped. True when its question was the open one,
  // which the caller then closes and follows with next().
  bool dropPage(const void* page);
  // A page started a new load: it may ask again.
  void pageLoading(const void* page);

 private:
  std::optional<PermissionQuestion> open_;
  std::deque<PermissionQuestion> waiting_;
  std::map<const void*, int> askedThisLoad_;
};

}  // namespace vantor::browsing

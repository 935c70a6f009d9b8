/*
 * Keeps a single open slot, a waiting deque and a per-page count of questions asked since the page
 * last loaded. add checks for an existing question first, then the quota, then whether to show or
 * queue. next, setOpenAside, dropPage and pageLoading move questions between the slot and the
 * deque.
 */
#include "browsing/permissions/permission_questions.h"

#include <algorithm>

namespace vantor::browsing {

PermissionQuestions::Step PermissionQuestions::add(const PermissionQuestion& question,
                                                   bool pageInSight) {
  const auto samePage = [&](const PermissionQuestion& q) { return q.page == question.page; };
  const PermissionQuestion* pending = nullptr;
  if (open_ && samePage(*open_)) pending = &*open_;
  const auto waiting = std::find_if(waiting_.begin(), waiting_.end(), samePage);
  if (waiting != waiting_.end()) pending = &*waiting;
  if (pending) return *pending == question ? Step::SameAnswer : Step::Refuse;
  // The count goes up whether the question opens or waits, while SameAnswer and Refuse count
  // nothing. The fourth new question of a load is refused.
  int& asked = askedThisLoad_[question.page];
  if (asked >= kQuestionsPerLoad) return Step::Refuse;
  ++asked;
  if (!open_ && pageInSight) {
    open_ = question;
    return Step::AskNow;
  }
  waiting_.push_back(question);
  return Step::Wait;
}

std::optional<PermissionQuestion> PermissionQuestions::next(
    const std::function<bool(const void* page)>& inSight) {
  // Questions of pages out of sight are skipped but keep their place.
  const auto first = std::find_if(waiting_.begin(), waiting_.end(),
                                  [&](const PermissionQuestion& q) { return inSight(q.page); });
  if (first == waiting_.end()) {
    open_.reset();
    return std::nullopt;
  }
  // The waiting question moves into the open one's place (swapped, not reassigned: gcc 14
  // warns falsely about an optional reassigned right after its reset).
  std::optional<PermissionQuestion> following(std::move(*first));
  waiting_.erase(first);
  open_.swap(following);
  return open_;
}

void PermissionQuestions::setOpenAside() {
  if (!open_) return;
  // Put at the front so it is the first offered once its page is back in sight.
  waiting_.push_front(std::move(*open_));
  open_.reset();
}

bool PermissionQuestions::dropPage(const void* page) {
  std::erase_if(waiting_, [&](const PermissionQuestion& q) { return q.page == page; });
  askedThisLoad_.erase(page);
  return open_ && open_->page == page;
}

void PermissionQuestions::pageLoading(const void* page) { askedThisLoad_.erase(page); }

}  // namespace vantor::browsing

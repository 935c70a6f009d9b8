#include "browsing/permission_questions.h"

#include <algorithm>

namespace vantor::browsing {

PermissionQuestions::Step PermissionQuestions::add(const PermissionQuestion& question) {
  const auto samePage = [&](const PermissionQuestion& q) { return q.page == question.page; };
  const PermissionQuestion* pending = nullptr;
  if (open_ && samePage(*open_)) pending = &*open_;
  const auto waiting = std::find_if(waiting_.begin(), waiting_.end(), samePage);
  if (waiting != waiting_.end()) pending = &*waiting;
  if (pending) return *pending == question ? Step::SameAnswer : Step::Refuse;
  if (!open_) {
    open_ = question;
    return Step::AskNow;
  }
  waiting_.push_back(question);
  return Step::Wait;
}

std::optional<PermissionQuestion> PermissionQuestions::next() {
  if (waiting_.empty()) {
    open_.reset();
    return std::nullopt;
  }
  // The waiting question moves into the open one's place (swapped, not reassigned: gcc 14
  // warns falsely about an optional reassigned right after its reset).
  std::optional<PermissionQuestion> following(std::move(waiting_.front()));
  waiting_.pop_front();
  open_.swap(following);
  return open_;
}

bool PermissionQuestions::dropPage(const void* page) {
  std::erase_if(waiting_, [&](const PermissionQuestion& q) { return q.page == page; });
  return open_ && open_->page == page;
}

}  // namespace vantor::browsing

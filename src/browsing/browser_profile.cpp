#include "browsing/browser_profile.h"

#include "browsing/web_engine.h"

namespace vantor::browsing {

BrowserProfile::BrowserProfile(std::function<QString()> folder) : folder_(std::move(folder)) {}

BrowserProfile::~BrowserProfile() = default;

WebProfile* BrowserProfile::get() {
  if (!profile_) profile_ = webEngine().makeProfile(folder_());
  return profile_.get();
}

RunTraces* BrowserProfile::runTraces() const { return profile_ ? profile_->runTraces() : nullptr; }

}  // namespace vantor::browsing

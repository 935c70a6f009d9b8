/*
 * Makes the engine's profile on the first get(), from the folders `folders_` gives at that moment,
 * sets its spell checking and tells `made_`; later calls return that same profile.
 */
#include "browsing/windows/browser_profile.h"

#include "browsing/engine_api/web_engine.h"

namespace vantor::browsing {

BrowserProfile::BrowserProfile(std::function<Folders()> folders,
                               std::function<void(WebProfile&)> made)
    : folders_(std::move(folders)), made_(std::move(made)) {}

BrowserProfile::~BrowserProfile() = default;

WebProfile* BrowserProfile::get() {
  if (!profile_) {
    const Folders folders = folders_();
    profile_ = webEngine().makeProfile(folders.storage, folders.cache);
    profile_->checkSpelling(spellCheckLanguage());
    if (made_) made_(*profile_);
  }
  return profile_.get();
}

// Unlike get(), makes nothing, so this stays null until get() has run.
RunTraces* BrowserProfile::runTraces() const { return profile_ ? profile_->runTraces() : nullptr; }

}  // namespace vantor::browsing

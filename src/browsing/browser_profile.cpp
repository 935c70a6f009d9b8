/*
 * Makes the web profile lazily: the first get asks the folders callback for its storage and cache
 * folders and builds the profile, and later calls reuse it.
 */
#include "browsing/browser_profile.h"

#include "browsing/web_engine.h"

namespace vantor::browsing {

BrowserProfile::BrowserProfile(std::function<Folders()> folders) : folders_(std::move(folders)) {}

BrowserProfile::~BrowserProfile() = default;

WebProfile* BrowserProfile::get() {
  if (!profile_) {
    const Folders folders = folders_();
    profile_ = webEngine().makeProfile(folders.storage, folders.cache);
  }
  return profile_.get();
}

// Null until the first get has built the profile.
RunTraces* BrowserProfile::runTraces() const { return profile_ ? profile_->runTraces() : nullptr; }

}  // namespace vantor::browsing

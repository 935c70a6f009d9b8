#pragma once
// The one web profile all browsers of a copy share: cookies, storage and the HTTP cache on
// disk, in a folder of the copy's own, so two branded copies never share a login. Made on
// first use, so the start page shows without the web engine running. Its downloads are
// saved where the user says.

#include <QString>
#include <functional>
#include <memory>

namespace vantor::browsing {

class RunTraces;
class WebProfile;

class BrowserProfile {
 public:
  // `folder` gives the profile's folder when it is first needed (it depends on BookID, which
  // start-up learns after the browsers exist).
  explicit BrowserProfile(std::function<QString()> folder);
  ~BrowserProfile();
  BrowserProfile(const BrowserProfile&) = delete;
  BrowserProfile& operator=(const BrowserProfile&) = delete;

  WebProfile* get();
  bool exists() const { return profile_ != nullptr; }
  // What this run leaves in the profile, recorded from its making; null before that.
  RunTraces* runTraces() const;

 private:
  std::function<QString()> folder_;
  std::unique_ptr<WebProfile> profile_;
};

}  // namespace vantor::browsing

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
  // The profile's folders when it is first needed (they depend on BookID, which start-up
  // learns after the browsers exist).
  struct Folders {
    QString storage;  // cookies, local storage, visited links
    QString cache;    // HTTP and code cache
  };
  // `made` is told of the profile once it is made.
  explicit BrowserProfile(std::function<Folders()> folders,
                          std::function<void(WebProfile&)> made = {});
  ~BrowserProfile();
  BrowserProfile(const BrowserProfile&) = delete;
  BrowserProfile& operator=(const BrowserProfile&) = delete;

  WebProfile* get();
  bool exists() const { return profile_ != nullptr; }
  // What this run leaves in the profile, recorded from its making; null before that.
  RunTraces* runTraces() const;

 private:
  std::function<Folders()> folders_;
  std::function<void(WebProfile&)> made_;
  std::unique_ptr<WebProfile> profile_;
};

}  // namespace vantor::browsing

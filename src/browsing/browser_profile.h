#pragma once
// The one web profile all browsers of a copy share: cookies, storage and the HTTP cache on
// disk, in a folder of the copy's own, so two branded copies never share a login. Made on
// first use, so the start page shows without the web engine running. Its downloads are
// saved where the user says (downloads.h).

#include <QString>
#include <functional>
#include <memory>

class QWebEngineProfile;

namespace vantor::browsing {

class Downloads;
class RunTraces;

class BrowserProfile {
 public:
  // `folder` gives the profile's folder when it is first needed (it depends on BookID, which
  // start-up learns after the browsers exist).
  explicit BrowserProfile(std::function<QString()> folder);
  ~BrowserProfile();
  BrowserProfile(const BrowserProfile&) = delete;
  BrowserProfile& operator=(const BrowserProfile&) = delete;

  QWebEngineProfile* get();
  bool exists() const { return profile_ != nullptr; }
  // What this run leaves in the profile, recorded from its making; null before that.
  RunTraces* runTraces() const { return traces_.get(); }

 private:
  std::function<QString()> folder_;
  std::unique_ptr<RunTraces> traces_;  // outlives the profile, which calls its recorder
  std::unique_ptr<QWebEngineProfile> profile_;
  std::unique_ptr<Downloads> downloads_;  // goes before the profile it listens to
};

}  // namespace vantor::browsing

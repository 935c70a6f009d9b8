// The removal of this run's browsing traces from the copy's own web profile.

#include "browsing/browser/embedded_browser.h"
#include "browsing/engine_api/web_engine.h"
#include "browsing/windows/browser_profile.h"
#include "browsing/windows/site_pages.h"

namespace vantor::browsing {

// A run that used no browser left nothing.
void SitePages::DeleteCache(const QDateTime& since) {
  if (!webProfile().exists()) return;
  std::vector<VisitedAddress> visited;
  for (EmbeddedBrowser* browser : allBrowsers()) {
    std::vector<VisitedAddress> history = browser->takeHistory();
    visited.insert(visited.end(), history.begin(), history.end());
  }
  webProfile().get()->removeRunTracesSince(since, visited);
}

}  // namespace vantor::browsing

// The removal of this run's browsing traces from the copy's own web profile.

#include <QWebEngineHistory>
#include <QWebEngineView>

#include "browsing/browser_profile.h"
#include "browsing/embedded_browser.h"
#include "browsing/run_traces.h"
#include "browsing/site_pages.h"

namespace vantor::browsing {

// A run that used no browser left nothing.
void SitePages::DeleteCache(const QDateTime& since) {
  if (!webProfile().exists() || !webProfile().runTraces()) return;
  std::vector<VisitedAddress> visited;
  for (EmbeddedBrowser* browser : allBrowsers()) {
    if (!browser->hasView()) continue;
    QWebEngineHistory* history = browser->view()->history();
    for (const QWebEngineHistoryItem& item : history->items())
      visited.push_back({item.url(), item.lastVisited()});
    history->clear();
  }
  webProfile().runTraces()->removeSince(since, visited);
}

}  // namespace vantor::browsing

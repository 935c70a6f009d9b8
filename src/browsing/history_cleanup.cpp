// The close sequence's cleanup of this run's browsing traces: the question, and the removal
// from the copy's own web profile.

#include <QApplication>
#include <QMessageBox>
#include <QWebEngineHistory>
#include <QWebEngineView>

#include "browsing/browser_profile.h"
#include "browsing/embedded_browser.h"
#include "browsing/run_traces.h"
#include "shell/main_window.h"

namespace vantor::shell {

// With CleanCache, cleans without asking when CleanCacheAuto is set too, else after Yes.
void TForm1::cleanupQuestion() {
  if (StartupRefused || !BrandingSettings.CleanCache) return;
  if (!BrandingSettings.CleanCacheAuto) {
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(),
                    QStringLiteral("Do you wish to clean/delete all browsing history?"),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName(QStringLiteral("cleanupquestion"));
    if (box.exec() != QMessageBox::Yes) return;
  }
  DeleteCache(StartTime);
}

// Removes the cookies, visited addresses and cached files changed at or after `since`; the
// browsers' own back and forward histories go too. A run that used no browser left nothing.
void TForm1::DeleteCache(const QDateTime& since) {
  if (!webProfile().exists() || !webProfile().runTraces()) return;
  std::vector<browsing::VisitedAddress> visited;
  for (browsing::EmbeddedBrowser* browser : findChildren<browsing::EmbeddedBrowser*>()) {
    if (!browser->hasView()) continue;
    QWebEngineHistory* history = browser->view()->history();
    for (const QWebEngineHistoryItem& item : history->items())
      visited.push_back({item.url(), item.lastVisited()});
    history->clear();
  }
  webProfile().runTraces()->removeSince(since, visited);
}

}  // namespace vantor::shell

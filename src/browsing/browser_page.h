#pragma once
// The web page behind an EmbeddedBrowser: reports each navigation before it happens, with
// what the engine tells about it (page or frame, server redirect) and whether the user
// started it; keeps pages that ask for a new window in this same browser; asks the user
// for the name and password a site's server wants.

#include <QWebEnginePage>
#include <functional>

#include "browsing/navigation_guard.h"

namespace vantor::browsing {

class BrowserPage : public QWebEnginePage {
  Q_OBJECT

 public:
  // `userActedRecently` tells whether the user clicked or typed in the browser just now.
  BrowserPage(QWebEngineProfile* profile, std::function<bool()> userActedRecently, QObject* parent);

  // Loads the address a page wanted in a new window, as a navigation the user started when
  // `userStarted`.
  void loadFromNewWindow(const QUrl& url, bool userStarted);
  bool userActedRecently() const { return userActedRecently_(); }

 signals:
  void navigationRequested(const QUrl& url, const NavigationContext& context, bool& cancel);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;

 private:
  bool startedByUser(NavigationType type);

  std::function<bool()> userActedRecently_;
  bool fromNewWindow_ = false;  // the next program load is a page's new window
  bool newWindowByUser_ = false;
};

// Whether a navigation of this type follows from the user's action, given whether the user
// clicked or typed in the browser just now. The program's own loads and the history buttons
// count as the user's; a frame's own load or a redirect never does.
bool navigationStartedByUser(QWebEnginePage::NavigationType type, bool userActedRecently);

}  // namespace vantor::browsing

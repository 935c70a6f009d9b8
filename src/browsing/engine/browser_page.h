#pragma once
// The web page behind an EmbeddedBrowser: reports each navigation before it happens, with
// what the engine tells about it (page or frame, redirect) and whether the user started
// it; keeps pages that ask for a new window in this same browser; asks the user for the
// name and password a site's server wants; answers requests for devices and data.

#include <QWebEnginePage>
#include <functional>
#include <memory>

#include "browsing/engine/permission_requests.h"
#include "browsing/engine/script_dialogs.h"
#include "browsing/navigation/navigation_guard.h"

namespace vantor::browsing {

class BrowserPage : public QWebEnginePage {
  Q_OBJECT

 public:
  // `takeUserInput` tells whether a real input event of the user's in the browser is waiting
  // to start a navigation, and uses it up; `asking` whether and how the page's requests for
  // devices and data are put to the user.
  BrowserPage(QWebEngineProfile* profile, std::function<bool()> takeUserInput,
              PermissionAsking asking, QObject* parent);

  // Loads the address a page wanted in a new window, as a navigation the user started when
  // `userStarted`.
  void loadFromNewWindow(const QUrl& url, bool userStarted);
  // The next history move or reload is the program's (its buttons), not the page's.
  void expectProgramNavigation() { programNavigation_ = true; }
  // A site browser's page: its script boxes name the site and can be stopped, and none
  // shows while `asking.held` says the pages are hidden or while the page is out of sight
  // (another site in front): those are answered as dismissed.
  void useSiteDialogs();
  // Whether the page may bring up a dialog now, and the user's Cancel of one (WebViewHooks).
  void setAskingRules(std::function<bool()> mayAsk, std::function<void()> askCancelled);
  bool mayAsk() const { return !mayAsk_ || mayAsk_(); }
  void askCancelled() const {
    if (askCancelled_) askCancelled_();
  }
  // Told of each dialog of the page's once it is on screen.
  const std::function<void(QWidget*)>& dialogShown() const { return dialogShown_; }

 signals:
  void navigationRequested(const QUrl& url, const NavigationContext& context, bool& cancel);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;
  void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
  bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
  bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                        QString* result) override;

 private:
  bool startedByUser(NavigationType type);
  bool boxesHeld() const;

  std::function<bool()> takeUserInput_;
  bool fromNewWindow_ = false;  // the next program load is a page's new window
  bool newWindowByUser_ = false;
  bool programNavigation_ = false;
  std::unique_ptr<ScriptDialogs> dialogs_;     // site browsers only
  std::function<bool()> held_;                 // the panic button hides the pages
  std::function<void(QWidget*)> dialogShown_;  // a box of the page's came up
  std::function<bool()> mayAsk_;
  std::function<void()> askCancelled_;
};

// Whether a navigation of this type follows from the user's action. The program's own loads
// (and, when `programAction`, its history moves and reloads) count as the user's; a link
// click or form submission (a script's too) only with an unused input event, which
// `takeUserInput` gives; a frame's own load or a redirect never does.
bool navigationStartedByUser(QWebEnginePage::NavigationType type, bool programAction,
                             const std::function<bool()>& takeUserInput);

}  // namespace vantor::browsing

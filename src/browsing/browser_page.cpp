#include "browsing/browser_page.h"

#include <QAuthenticator>
#include <QWebEngineView>

#include "browsing/http_login_dialog.h"

namespace vantor::browsing {

bool navigationStartedByUser(QWebEnginePage::NavigationType type, bool userActedRecently) {
  switch (type) {
    case QWebEnginePage::NavigationTypeTyped:  // the program's load of an address
    case QWebEnginePage::NavigationTypeBackForward:
    case QWebEnginePage::NavigationTypeReload:
      return true;
    case QWebEnginePage::NavigationTypeLinkClicked:  // also a script moving the page
    case QWebEnginePage::NavigationTypeFormSubmitted:
      return userActedRecently;
    default:
      return false;
  }
}

BrowserPage::BrowserPage(QWebEngineProfile* profile, std::function<bool()> userActedRecently,
                         QObject* parent)
    : QWebEnginePage(profile, parent), userActedRecently_(std::move(userActedRecently)) {
  connect(this, &QWebEnginePage::authenticationRequired, this,
          [this](const QUrl& url, QAuthenticator* authenticator) {
            askForHttpLogin(QWebEngineView::forPage(this), url, authenticator);
          });
}

void BrowserPage::loadFromNewWindow(const QUrl& url, bool userStarted) {
  fromNewWindow_ = true;
  newWindowByUser_ = userStarted;
  load(url);
}

bool BrowserPage::startedByUser(NavigationType type) {
  if (type == NavigationTypeTyped && fromNewWindow_) {
    fromNewWindow_ = false;
    return newWindowByUser_;
  }
  return navigationStartedByUser(type, userActedRecently_());
}

bool BrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
  NavigationContext context;
  context.mainFrame = isMainFrame;
  context.redirect = type == NavigationTypeRedirect;
  context.userStarted = startedByUser(type);
  bool cancel = false;
  emit navigationRequested(url, context, cancel);
  return !cancel;
}

namespace {

// Stands in for the new window a page asks for: takes the address of its first navigation,
// never loads it, and goes away. Returning the asking page itself would make the engine
// swap in a fresh page and lose the browser's history.
class NewWindowCatcher : public QWebEnginePage {
 public:
  NewWindowCatcher(QWebEngineProfile* profile, BrowserPage* target)
      : QWebEnginePage(profile, target), target_(target) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
    if (target_) {
      // Passes the navigation rules of the browser itself: as the user's when the user has
      // just clicked or typed in it (the engine reports a script's window.open like a link).
      target_->loadFromNewWindow(url, target_->userActedRecently());
      target_ = nullptr;
    }
    deleteLater();
    return false;
  }

 private:
  BrowserPage* target_;
};

}  // namespace

// target=_blank and window.open load in this same browser.
QWebEnginePage* BrowserPage::createWindow(WebWindowType) {
  return new NewWindowCatcher(profile(), this);
}

}  // namespace vantor::browsing

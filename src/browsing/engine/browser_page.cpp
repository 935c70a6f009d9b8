#include "browsing/engine/browser_page.h"

#include <QAuthenticator>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineView>

#include "browsing/engine/http_login_dialog.h"

namespace vantor::browsing {

bool navigationStartedByUser(QWebEnginePage::NavigationType type, bool programAction,
                             const std::function<bool()>& takeUserInput) {
  switch (type) {
    case QWebEnginePage::NavigationTypeTyped:  // the program's load of an address
      return true;
    case QWebEnginePage::NavigationTypeBackForward:  // also a script's history.back()
    case QWebEnginePage::NavigationTypeReload:       // also a script's location.reload()
      return programAction || takeUserInput();
    case QWebEnginePage::NavigationTypeLinkClicked:  // also a script moving the page
    case QWebEnginePage::NavigationTypeFormSubmitted:
      return takeUserInput();
    default:
      return false;
  }
}

BrowserPage::BrowserPage(QWebEngineProfile* profile, std::function<bool()> takeUserInput,
                         PermissionAsking asking, QObject* parent)
    : QWebEnginePage(profile, parent),
      takeUserInput_(std::move(takeUserInput)),
      held_(asking.held),
      dialogShown_(asking.dialogShown) {
  connect(this, &QWebEnginePage::authenticationRequired, this,
          [this](const QUrl& url, QAuthenticator* authenticator) {
            askForHttpLogin(QWebEngineView::forPage(this), url, authenticator);
          });
  // target=_blank and window.open load in this same browser (createWindow gives the engine
  // no page, so it asks here), as the user's only when the engine says the user's action
  // asked for the window and an input event of the user's is there to start it: one input
  // event gives one window. A script's window.open by itself opens nothing, as browsers'
  // pop-up blockers do.
  connect(this, &QWebEnginePage::newWindowRequested, this,
          [this](QWebEngineNewWindowRequest& request) {
            if (request.isUserInitiated() && takeUserInput_() && request.requestedUrl().isValid())
              loadFromNewWindow(request.requestedUrl(), true);
          });
  answerPermissionRequests(this, std::move(asking));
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
  const bool programAction = programNavigation_;
  if (type == NavigationTypeBackForward || type == NavigationTypeReload) programNavigation_ = false;
  return navigationStartedByUser(type, programAction, takeUserInput_);
}

bool BrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
  // The program's own loads for the user, not the page's (its reload is also a Reload).
  const bool programLoad =
      (type == NavigationTypeTyped && !fromNewWindow_) ||
      ((type == NavigationTypeBackForward || type == NavigationTypeReload) && programNavigation_);
  NavigationContext context;
  context.mainFrame = isMainFrame;
  context.redirect = type == NavigationTypeRedirect;
  context.userStarted = !context.redirect && startedByUser(type);
  bool cancel = false;
  emit navigationRequested(url, context, cancel);
  // The box count of script_dialog_flood.h starts afresh only for the program's loads.
  if (!cancel && isMainFrame && programLoad && dialogs_) dialogs_->pageLoaded();
  return !cancel;
}

void BrowserPage::setAskingRules(std::function<bool()> mayAsk, std::function<void()> askCancelled) {
  mayAsk_ = std::move(mayAsk);
  askCancelled_ = std::move(askCancelled);
}

void BrowserPage::useSiteDialogs() {
  if (dialogs_) return;
  dialogs_ = std::make_unique<ScriptDialogs>(dialogShown_);
}

// While the panic button hides the pages, a box naming the site would show over the decoy,
// and a page out of sight would show one over the site in front: the page's boxes are
// answered as dismissed instead.
bool BrowserPage::boxesHeld() const {
  if (held_ && held_()) return true;
  const QWebEngineView* view = QWebEngineView::forPage(this);
  return !view || !view->isVisible() || view->window()->isMinimized();
}

void BrowserPage::javaScriptAlert(const QUrl& securityOrigin, const QString& msg) {
  if (!dialogs_) return QWebEnginePage::javaScriptAlert(securityOrigin, msg);
  if (boxesHeld()) return;
  dialogs_->alert(QWebEngineView::forPage(this), securityOrigin, msg);
}

bool BrowserPage::javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) {
  if (!dialogs_) return QWebEnginePage::javaScriptConfirm(securityOrigin, msg);
  if (boxesHeld()) return false;
  return dialogs_->confirm(QWebEngineView::forPage(this), securityOrigin, msg);
}

bool BrowserPage::javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                                   const QString& defaultValue, QString* result) {
  if (!dialogs_) return QWebEnginePage::javaScriptPrompt(securityOrigin, msg, defaultValue, result);
  if (boxesHeld()) return false;
  return dialogs_->prompt(QWebEngineView::forPage(this), securityOrigin, msg, defaultValue, result);
}

// No page of its own for a new window: the engine then asks through newWindowRequested.
QWebEnginePage* BrowserPage::createWindow(WebWindowType) { return nullptr; }

}  // namespace vantor::browsing

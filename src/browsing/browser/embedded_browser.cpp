#include "browsing/browser/embedded_browser.h"

#include <QPrinter>
#include <QVBoxLayout>
#include <stdexcept>

#include "browsing/browser/stopped_page_panel.h"
#include "browsing/browser/user_input_clock.h"

namespace vantor::browsing {

EmbeddedBrowser::EmbeddedBrowser(const QString& objectName, std::function<WebProfile*()> profile,
                                 QWidget* parent)
    : QWidget(parent), profile_(std::move(profile)) {
  setObjectName(objectName);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  input_ = new UserInputClock(this);
}

void EmbeddedBrowser::setNavigationRules(NavigationGuard::Policy policy,
                                         std::function<void(const std::string&)> openOutside) {
  policy_ = std::move(policy);
  openOutside_ = std::move(openOutside);
}

void EmbeddedBrowser::setPermissionAsking(std::function<PermissionStore*()> permissions,
                                          std::function<bool()> questionsHeld,
                                          std::function<QString()> siteName) {
  permissions_ = std::move(permissions);
  questionsHeld_ = std::move(questionsHeld);
  siteName_ = std::move(siteName);
}

void EmbeddedBrowser::forgetPermission(const std::string& origin, PagePermission permission) {
  if (view_) view_->forgetPermission(QUrl(QString::fromStdString(origin)), permission);
}

// The engine reports addresses encoded (punycode hosts, escaped bytes): plain ASCII, which the
// ANSI code page holds as it is.
void EmbeddedBrowser::navigationRequested(const QUrl& url, const NavigationContext& context,
                                          bool& cancel) {
  const std::string address = url.toString(QUrl::FullyEncoded).toStdString();
  if (!policy_) {
    cancel = guard_.decide(address, context, decideWebOnlyNavigation).cancelsNavigation();
    if (!cancel) emit beforeNavigate(QString::fromStdString(address), cancel);
    return;
  }
  const NavigationDecision decision = guard_.decide(address, context, policy_);
  cancel = decision.cancelsNavigation();
  if (decision.action == NavigationDecision::Action::OpenOutside && openOutside_)
    openOutside_(decision.outsideAddress);
}

void EmbeddedBrowser::showStopped(PageProcessEnd why, int exitCode) {
  if (printer_) printFinished();  // a print the page's process took with it never ends
  if (!stopped_) {
    stopped_ = new StoppedPagePanel(this);
    layout()->addWidget(stopped_);
    connect(stopped_, &StoppedPagePanel::reloadRequested, this, &EmbeddedBrowser::reloadStopped);
  }
  stopped_->setReason(why, exitCode);
  if (view_) view_->widget()->hide();
  stopped_->show();
}

bool EmbeddedBrowser::pageStopped() const { return stopped_ && !stopped_->isHidden(); }

void EmbeddedBrowser::reloadStopped() {
  if (!pageStopped()) return;
  stopped_->hide();
  if (!view_) return;
  view_->widget()->show();
  view_->reload();
}

// A page that stopped while out of sight loads again when it is shown.
void EmbeddedBrowser::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (pageStopped()) reloadStopped();
}

EmbeddedBrowser::~EmbeddedBrowser() { releaseView(); }

void EmbeddedBrowser::releaseView() { view_.reset(); }

WebView& EmbeddedBrowser::ensureView() {
  if (view_) return *view_;
  WebViewHooks hooks;
  hooks.takeUserInput = [input = input_] { return input->takeInput(); };
  hooks.reportsMailLinks = static_cast<bool>(openOutside_);
  hooks.processEnded = [this](PageProcessEnd why, int exitCode) { showStopped(why, exitCode); };
  hooks.navigationRequested = [this](const QUrl& url, const NavigationContext& context,
                                     bool& cancel) { navigationRequested(url, context, cancel); };
  hooks.canGoForwardChanged = [this](bool enabled) {
    emit commandStateChange(kCommandForward, enabled);
  };
  hooks.canGoBackChanged = [this](bool enabled) { emit commandStateChange(kCommandBack, enabled); };
  hooks.permissions = permissions_;
  hooks.questionsHeld = questionsHeld_;
  hooks.siteName = siteName_;
  hooks.pageDialogShown = [this](QWidget* dialog) { emit pageDialogShown(dialog); };
  if (tools_) addSiteHooks(hooks);
  view_ = webEngine().makeView(*profile_(), this, std::move(hooks));
  static_cast<QVBoxLayout*>(layout())->insertWidget(0, view_->widget());
  // Shown now rather than when the layout's queued show runs, so that placeView() sizes it.
  view_->widget()->show();
  if (tools_) view_->widget()->installEventFilter(this);
  setFocusProxy(view_->widget());  // focusing the browser focuses its page
  return *view_;
}

void EmbeddedBrowser::warmUp() { ensureView().startRenderer(); }

void EmbeddedBrowser::navigate(const QString& address) {
  const QString trimmed = address.trimmed();
  if (trimmed.isEmpty()) return;
  WebView& view = ensureView();
  placeView();
  view.load(QUrl::fromUserInput(trimmed));
}

// A new view gets its place from the layouts only when their posted requests run, after the
// load has begun: the page would lay itself out at a passing size and again at the real one.
// Laying out the window down to this browser now gives the view its size before the load.
void EmbeddedBrowser::placeView() {
  if (!isVisible()) return;
  std::vector<QWidget*> chain;
  for (QWidget* w = this; w; w = w->isWindow() ? nullptr : w->parentWidget()) chain.push_back(w);
  for (auto w = chain.rbegin(); w != chain.rend(); ++w)
    if ((*w)->layout()) (*w)->layout()->activate();
}

void EmbeddedBrowser::GoBack() {
  if (!view_ || !view_->canGoBack())
    throw std::runtime_error("There is no previous page to go back to.");
  view_->back();
}

void EmbeddedBrowser::GoForward() {
  if (!view_ || !view_->canGoForward())
    throw std::runtime_error("There is no next page to go forward to.");
  view_->forward();
}

void EmbeddedBrowser::Refresh() {
  if (view_) view_->reload();
}

void EmbeddedBrowser::Stop() {
  if (view_) view_->stop();
}

QString EmbeddedBrowser::currentAddress() const {
  return view_ ? view_->url().toString() : QString();
}

std::string EmbeddedBrowser::currentOrigin() const {
  return view_ ? permissionOrigin(view_->url().toString(QUrl::FullyEncoded).toStdString())
               : std::string();
}

void EmbeddedBrowser::setAudioMuted(bool muted) {
  if (view_) view_->setAudioMuted(muted);
}

std::vector<VisitedAddress> EmbeddedBrowser::takeHistory() {
  return view_ ? view_->takeHistory() : std::vector<VisitedAddress>();
}

}  // namespace vantor::browsing

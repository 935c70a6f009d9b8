#include "browsing/embedded_browser.h"

#include <QAction>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <stdexcept>

#include "browsing/browser_page.h"
#include "browsing/user_input_clock.h"

namespace vantor::browsing {

EmbeddedBrowser::EmbeddedBrowser(const QString& objectName,
                                 std::function<QWebEngineProfile*()> profile, QWidget* parent)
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

// The engine reports addresses encoded (punycode hosts, escaped bytes): plain ASCII, which the
// ANSI code page holds as it is.
void EmbeddedBrowser::navigationRequested(const QUrl& url, const NavigationContext& context,
                                          bool& cancel) {
  const std::string address = url.toString(QUrl::FullyEncoded).toStdString();
  if (!policy_) {
    emit beforeNavigate(QString::fromStdString(address), cancel);
    return;
  }
  const NavigationDecision decision = guard_.decide(address, context, policy_);
  cancel = decision.cancelsNavigation();
  if (decision.action == NavigationDecision::Action::OpenOutside && openOutside_)
    openOutside_(decision.outsideAddress);
}

EmbeddedBrowser::~EmbeddedBrowser() { releaseView(); }

void EmbeddedBrowser::releaseView() {
  delete view_;
  view_ = nullptr;
  page_ = nullptr;
}

QWebEngineView* EmbeddedBrowser::ensureView() {
  if (view_) return view_;
  view_ = new QWebEngineView(this);
  page_ = new BrowserPage(
      profile_(), [input = input_] { return input->actedRecently(); }, view_);
  QWebEngineSettings* s = page_->settings();
  // An address the engine can't load (mailto:, a program's own scheme) would be handed to
  // the desktop by the engine itself. It does so only for the user's click and only once
  // acceptNavigationRequest has let it go, which the guard never does: the user's mail
  // links are handed out by the guard instead. (With no such addresses allowed at all, the
  // engine would drop even the user's mail link unasked.)
  s->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction);
  s->setAttribute(QWebEngineSettings::AutoLoadImages, true);
  s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
  s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
  view_->setPage(page_);
  layout()->addWidget(view_);
  connect(page_, &BrowserPage::navigationRequested, this, &EmbeddedBrowser::navigationRequested);
  connect(page_->action(QWebEnginePage::Forward), &QAction::enabledChanged, this,
          [this](bool enabled) { emit commandStateChange(kCommandForward, enabled); });
  connect(page_->action(QWebEnginePage::Back), &QAction::enabledChanged, this,
          [this](bool enabled) { emit commandStateChange(kCommandBack, enabled); });
  return view_;
}

void EmbeddedBrowser::navigate(const QString& address) {
  const QString trimmed = address.trimmed();
  if (trimmed.isEmpty()) return;
  ensureView()->load(QUrl::fromUserInput(trimmed));
}

void EmbeddedBrowser::GoBack() {
  if (!view_ || !view_->history()->canGoBack())
    throw std::runtime_error("There is no previous page to go back to.");
  view_->back();
}

void EmbeddedBrowser::GoForward() {
  if (!view_ || !view_->history()->canGoForward())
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

}  // namespace vantor::browsing

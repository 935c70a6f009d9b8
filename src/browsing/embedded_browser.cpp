#include "browsing/embedded_browser.h"

#include <QAction>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <stdexcept>

#include "browsing/browser_page.h"

namespace vantor::browsing {

EmbeddedBrowser::EmbeddedBrowser(const QString& objectName, std::function<QWebEngineProfile*()> profile,
                                 QWidget* parent)
    : QWidget(parent), profile_(std::move(profile)) {
  setObjectName(objectName);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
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
  page_ = new BrowserPage(profile_(), view_);
  QWebEngineSettings* s = page_->settings();
  s->setAttribute(QWebEngineSettings::AutoLoadImages, true);
  s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
  s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
  view_->setPage(page_);
  layout()->addWidget(view_);
  connect(page_, &BrowserPage::navigationRequested, this,
          [this](const QUrl& url, bool& cancel) { emit beforeNavigate(url.toString(QUrl::FullyEncoded), cancel); });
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
  if (!view_ || !view_->history()->canGoBack()) throw std::runtime_error("There is no previous page to go back to.");
  view_->back();
}

void EmbeddedBrowser::GoForward() {
  if (!view_ || !view_->history()->canGoForward()) throw std::runtime_error("There is no next page to go forward to.");
  view_->forward();
}

void EmbeddedBrowser::Refresh() {
  if (view_) view_->reload();
}

void EmbeddedBrowser::Stop() {
  if (view_) view_->stop();
}

QString EmbeddedBrowser::currentAddress() const { return view_ ? view_->url().toString() : QString(); }

}  // namespace vantor::browsing

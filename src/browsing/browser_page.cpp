#include "browsing/browser_page.h"

namespace vantor::browsing {

BrowserPage::BrowserPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}

// Whole pages and the frames inside them pass the same rules.
bool BrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool) {
  bool cancel = false;
  emit navigationRequested(url, cancel);
  return !cancel;
}

namespace {

// Stands in for the new window a page asks for: takes the address of its first navigation,
// never loads it, and goes away. Returning the asking page itself would make the engine
// swap in a fresh page and lose the browser's history.
class NewWindowCatcher : public QWebEnginePage {
 public:
  NewWindowCatcher(QWebEngineProfile* profile, BrowserPage* target) : QWebEnginePage(profile, target), target_(target) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
    if (target_) {
      target_->load(url);  // passes the navigation rules of the browser itself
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
QWebEnginePage* BrowserPage::createWindow(WebWindowType) { return new NewWindowCatcher(profile(), this); }

}  // namespace vantor::browsing

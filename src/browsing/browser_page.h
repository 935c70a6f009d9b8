#pragma once
// The web page behind an EmbeddedBrowser: reports each navigation before it happens and
// keeps pages that ask for a new window in this same browser.

#include <QWebEnginePage>

namespace vantor::browsing {

class BrowserPage : public QWebEnginePage {
  Q_OBJECT

 public:
  BrowserPage(QWebEngineProfile* profile, QObject* parent);

 signals:
  void navigationRequested(const QUrl& url, bool& cancel);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;
};

}  // namespace vantor::browsing

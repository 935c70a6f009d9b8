#pragma once
// The small window that asks for the user name and password a site's server wants before
// it shows a page (HTTP authentication). The password is masked.

#include <QDialog>

class QAuthenticator;
class QLineEdit;
class QUrl;

namespace vantor::browsing {

class HttpLoginDialog : public QDialog {
  Q_OBJECT

 public:
  // `site` is the host that asks; `realm` the name its server gives the protected part.
  HttpLoginDialog(const QString& site, const QString& realm, QWidget* parent = nullptr);

  QString userName() const;
  QString password() const;

 private:
  QLineEdit* user_;
  QLineEdit* password_;
};

// Asks for the login of `url` and fills `authenticator`; cancelling leaves it empty, which
// makes the engine show the server's refusal.
void askForHttpLogin(QWidget* parent, const QUrl& url, QAuthenticator* authenticator);

}  // namespace vantor::browsing

/*
 * Builds the modal sign-in form for HTTP authentication and passes its answer to the engine's
 * authenticator. askForHttpLogin runs the dialog with exec. On OK it copies the typed user name
 * and password into the authenticator; on cancel it resets the authenticator to a default one. It
 * then deletes the dialog itself, unless the parent has already taken it.
 */
#include "browsing/engine/http_login_dialog.h"

#include <QAuthenticator>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QUrl>

namespace vantor::browsing {

HttpLoginDialog::HttpLoginDialog(const QString& site, const QString& realm, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("httplogin"));
  setWindowTitle(tr("Sign in"));
  setMinimumWidth(340);
  auto* layout = new QFormLayout(this);
  QString text = tr("%1 asks for a user name and password.").arg(site);
  if (!realm.isEmpty()) text += QLatin1Char('\n') + tr("The site says: %1").arg(realm);
  auto* label = new QLabel(text, this);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);  // the realm comes from the server
  layout->addRow(label);
  user_ = new QLineEdit(this);
  user_->setObjectName(QStringLiteral("httpuser"));
  layout->addRow(tr("User name:"), user_);
  password_ = new QLineEdit(this);
  password_->setObjectName(QStringLiteral("httppassword"));
  password_->setEchoMode(QLineEdit::Password);
  layout->addRow(tr("Password:"), password_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addRow(buttons);
}

QString HttpLoginDialog::userName() const { return user_->text(); }
QString HttpLoginDialog::password() const { return password_->text(); }

void askForHttpLogin(QWidget* parent, const QUrl& url, QAuthenticator* authenticator) {
  // A QPointer, because exec runs a nested event loop in which the parent, and with it this child
  // dialog, may be deleted.
  QPointer<HttpLoginDialog> dialog =
      new HttpLoginDialog(url.host(), authenticator->realm(), parent);
  const bool given = dialog->exec() == QDialog::Accepted;
  if (!dialog) return;  // its parent went while it was open
  // On cancel, the else branch replaces the authenticator with a default one, so no partial
  // credentials stay in it.
  if (given) {
    authenticator->setUser(dialog->userName());
    authenticator->setPassword(dialog->password());
  } else {
    *authenticator = QAuthenticator();
  }
  delete dialog;
}

}  // namespace vantor::browsing

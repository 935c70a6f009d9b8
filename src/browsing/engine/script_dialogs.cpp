/*
 * Shows a page's alert, confirm and prompt boxes, each gated by the flood counter. Each method
 * asks nextBox first; on Dismiss it shows nothing and returns as if cancelled, so confirm and
 * prompt return false. Otherwise it builds a box with the host-based title and plain-text message,
 * adds the stop check box when the counter offers it, and runs it through runPageDialog with the
 * shown_ callback. After the box closes, a ticked check box calls stopBoxes, whichever way the box
 * ended.
 */
#include "browsing/engine/script_dialogs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>

#include "ui/page_dialog.h"

namespace vantor::browsing {
namespace {

QString titleFor(const QUrl& origin) {
  const QString host = origin.host();
  // An address with no host, such as a file or data URL, gets the generic title instead of " says"
  // with an empty name.
  if (host.isEmpty()) return QCoreApplication::translate("ScriptDialogs", "This page says");
  return QCoreApplication::translate("ScriptDialogs", "%1 says").arg(host);
}

QCheckBox* stopOffer(QWidget* parent) {
  // Parented to the box, so it is deleted along with it.
  auto* box = new QCheckBox(ScriptDialogs::stopOfferText(), parent);
  box->setObjectName(QStringLiteral("scriptdialogstop"));
  return box;
}

}  // namespace

int ScriptDialogs::run(QDialog& box, QWidget* view) { return ui::runPageDialog(box, view, shown_); }

QString ScriptDialogs::stopOfferText() {
  return QCoreApplication::translate("ScriptDialogs", "Don't let this page open more dialogs");
}

void ScriptDialogs::alert(QWidget* parent, const QUrl& origin, const QString& message) {
  const ScriptDialogFlood::Next next = flood_.nextBox();
  if (next == ScriptDialogFlood::Next::Dismiss) return;
  QMessageBox box(QMessageBox::Information, titleFor(origin), message, QMessageBox::Ok, parent);
  box.setObjectName(QStringLiteral("scriptalert"));
  // Plain text so the page's message is shown as written, never read as rich text.
  box.setTextFormat(Qt::PlainText);
  if (next == ScriptDialogFlood::Next::ShowWithStopOffer) box.setCheckBox(stopOffer(&box));
  run(box, parent);
  // Read after run returns, so a tick counts even when the box was dismissed rather than answered.
  if (box.checkBox() && box.checkBox()->isChecked()) flood_.stopBoxes();
}

bool ScriptDialogs::confirm(QWidget* parent, const QUrl& origin, const QString& message) {
  const ScriptDialogFlood::Next next = flood_.nextBox();
  if (next == ScriptDialogFlood::Next::Dismiss) return false;
  QMessageBox box(QMessageBox::Question, titleFor(origin), message,
                  QMessageBox::Ok | QMessageBox::Cancel, parent);
  box.setObjectName(QStringLiteral("scriptconfirm"));
  box.setTextFormat(Qt::PlainText);
  if (next == ScriptDialogFlood::Next::ShowWithStopOffer) box.setCheckBox(stopOffer(&box));
  // True only when Ok ended the box; Cancel, Escape or dismissal all give false.
  const bool ok = run(box, parent) == QMessageBox::Ok;
  if (box.checkBox() && box.checkBox()->isChecked()) flood_.stopBoxes();
  return ok;
}

// QInputDialog has no place for a check box, so the prompt is a dialog of the same shape.
bool ScriptDialogs::prompt(QWidget* parent, const QUrl& origin, const QString& message,
                           const QString& defaultValue, QString* result) {
  const ScriptDialogFlood::Next next = flood_.nextBox();
  if (next == ScriptDialogFlood::Next::Dismiss) return false;
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("scriptprompt"));
  dialog.setWindowTitle(titleFor(origin));
  auto* layout = new QVBoxLayout(&dialog);
  auto* label = new QLabel(message, &dialog);
  // Plain text for the same reason as the message boxes.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  auto* edit = new QLineEdit(defaultValue, &dialog);
  edit->setObjectName(QStringLiteral("scriptpromptvalue"));
  label->setBuddy(edit);
  layout->addWidget(label);
  layout->addWidget(edit);
  QCheckBox* stop =
      next == ScriptDialogFlood::Next::ShowWithStopOffer ? stopOffer(&dialog) : nullptr;
  if (stop) layout->addWidget(stop);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  const bool ok = run(dialog, parent) == QDialog::Accepted;
  if (stop && stop->isChecked()) flood_.stopBoxes();
  // When cancelled, or when result is null, nothing is written, so the caller's value stays as it
  // was.
  if (ok && result) *result = edit->text();
  return ok;
}

}  // namespace vantor::browsing

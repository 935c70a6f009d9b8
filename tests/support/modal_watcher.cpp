/*
 * A QTimer ticks every 10 ms on the Qt event loop, so the watcher keeps working while nested modal
 * loops run. Each tick looks at the active modal widget and records it once, when it first
 * appears. It then closes the widget when the answer says so, or after giveUpMs.
 */
#include "support/modal_watcher.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

namespace vantor::test {
namespace {

constexpr int kTickMs = 10;

void closeModal(QWidget* modal) {
  if (!modal->isVisible()) return;  // the answer closed it already
  // done(Rejected) ends a dialog's exec loop with a result. Widgets that are not dialogs are
  // simply closed.
  if (auto* dialog = qobject_cast<QDialog*>(modal))
    dialog->done(QDialog::Rejected);
  else
    modal->close();
}

}  // namespace

ModalWatcher::ModalWatcher(Answer answer, int giveUpMs)
    : answer_(std::move(answer)), giveUpMs_(giveUpMs) {
  // A window closing while no other is visible must not end the application's event loops.
  QApplication::setQuitOnLastWindowClosed(false);
  QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
  timer_.start(kTickMs);
}

void ModalWatcher::tick() {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || !modal->isVisible()) return;
  // A new modal resets the wait, while the same one seen again keeps counting.
  if (modal != current_) {
    current_ = modal;
    waitedMs_ = 0;
    Seen s{QString::fromLatin1(modal->metaObject()->className()), modal->windowTitle(), {}};
    if (auto* box = qobject_cast<QMessageBox*>(modal)) s.text = box->text();
    seen.push_back(s);
  }
  waitedMs_ += kTickMs;
  if (!answer_ || answer_(modal)) {
    closeModal(modal);
    // Clearing current_ means a window that stays open after closeModal is recorded again on the
    // next tick.
    current_ = nullptr;
  } else if (waitedMs_ > giveUpMs_) {
    // With the default 30000 ms and 10 ms ticks, waitedMs_ first exceeds the limit at 30010, on
    // the 3001st tick.
    ++givenUp;
    closeModal(modal);
    current_ = nullptr;
  }
}

}  // namespace vantor::test

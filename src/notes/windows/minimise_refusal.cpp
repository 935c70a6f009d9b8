#include "notes/windows/minimise_refusal.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace vantor::notes {
namespace {

void restoreWithOwners(QWidget* dialog) {
  if (!dialog->isVisible()) return;  // closed meanwhile: nothing to bring back
  std::vector<QWidget*> chain;
  for (QWidget* w = dialog; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
    chain.push_back(w);
  // Owners first, so that each window comes back above the one it belongs to.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if ((*it)->isMinimized()) (*it)->setWindowState((*it)->windowState() & ~Qt::WindowMinimized);
  dialog->raise();
  dialog->activateWindow();
}

class MinimiseRefusal : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowStateChange) {
      auto* dialog = static_cast<QWidget*>(watched);
      // Not from within the state change itself: the platform window is still being iconified.
      if (dialog->isMinimized())
        QTimer::singleShot(0, dialog, [dialog = QPointer<QWidget>(dialog)] {
          if (dialog) restoreWithOwners(dialog);
        });
    }
    return false;
  }
};

}  // namespace

void refuseMinimising(QWidget* dialog) { dialog->installEventFilter(new MinimiseRefusal(dialog)); }

}  // namespace vantor::notes

#include "update/windows/input_free_wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QTimer>

namespace vantor::update {
namespace {

// Eats the user's input to every object of the application while it lives.
class InputBlocker : public QObject {
 public:
  InputBlocker() { QCoreApplication::instance()->installEventFilter(this); }
  ~InputBlocker() override { QCoreApplication::instance()->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::ContextMenu:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
        return true;
      case QEvent::Close:
        // The window system's close button; the program's own close() calls are not spontaneous.
        if (event->spontaneous()) {
          event->ignore();
          return true;
        }
        return false;
      default:
        return QObject::eventFilter(watched, event);
    }
  }
};

}  // namespace

void waitIgnoringInput(std::chrono::milliseconds atMost) {
  InputBlocker blocker;
  QDeadlineTimer deadline(atMost);
  QTimer wake;  // ends the wait for events once the time is up
  wake.setSingleShot(true);
  wake.start(atMost);
  while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace vantor::update

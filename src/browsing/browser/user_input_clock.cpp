#include "browsing/browser/user_input_clock.h"

#include <QChildEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace vantor::browsing {

UserInputClock::UserInputClock(QWidget* widget) : QObject(widget) { watch(widget); }

void UserInputClock::watch(QObject* object) {
  if (!object->isWidgetType()) return;
  object->installEventFilter(this);
  for (QObject* child : object->children()) watch(child);
}

bool UserInputClock::takeInput() {
  const bool fresh = unused_ && lastInput_.isValid() && lastInput_.elapsed() <= kActionWindowMs;
  unused_ = false;
  return fresh;
}

bool UserInputClock::eventFilter(QObject* watched, QEvent* event) {
  bool input = false;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
      input = true;
      break;
    case QEvent::KeyPress:
      // A key held down repeats: that is still one input.
      input = !static_cast<QKeyEvent*>(event)->isAutoRepeat();
      break;
    case QEvent::ChildAdded:
      // The engine puts its render widget into the view later, and again after a crash.
      watch(static_cast<QChildEvent*>(event)->child());
      break;
    default:
      break;
  }
  // Only what the window system delivers: events a program makes up are not the user's.
  if (input && event->spontaneous()) {
    lastInput_.start();
    unused_ = true;
    ++inputs_;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace vantor::browsing

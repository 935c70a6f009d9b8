#include "ui/user_input_clock.h"

#include <QChildEvent>
#include <QEvent>
#include <QWidget>

namespace vantor::browsing {

UserInputClock::UserInputClock(QWidget* widget) : QObject(widget) { watch(widget); }

void UserInputClock::watch(QObject* object) {
  if (!object->isWidgetType()) return;
  object->installEventFilter(this);
  for (QObject* child : object->children()) watch(child);
}

bool UserInputClock::actedRecently() const {
  return lastInput_.isValid() && lastInput_.elapsed() <= kActionWindowMs;
}

bool UserInputClock::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::TouchBegin:
    case QEvent::TouchEnd:
      // Only what the window system delivers: events a program makes up are not the user's.
      if (event->spontaneous()) lastInput_.start();
      break;
    case QEvent::ChildAdded:
      // The engine puts its render widget into the view later, and again after a crash.
      watch(static_cast<QChildEvent*>(event)->child());
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace vantor::browsing

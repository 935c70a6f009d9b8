#pragma once
// The user's input in a widget or anything inside it, as tokens for navigations. The web
// engine doesn't tell whether the user started a navigation (a script's move of the page
// arrives as a link click too), so a browser takes a link click or form submission that
// closely follows a real input event as the user's: each mouse press, key press or touch
// counts for one navigation, the next one, and is then used up.

#include <QElapsedTimer>
#include <QObject>

class QWidget;

namespace vantor::browsing {

class UserInputClock : public QObject {
  Q_OBJECT

 public:
  // How long after an input event a navigation still counts as its result.
  static constexpr qint64 kActionWindowMs = 2000;

  // Watches `widget` and every widget that will be put inside it.
  explicit UserInputClock(QWidget* widget);

  // Whether an input event came within kActionWindowMs that no navigation has used yet;
  // uses it. Several events before one navigation count once.
  bool takeInput();
  // How many input events came so far: a change tells that the user acted in the meantime.
  quint64 inputCount() const { return inputs_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watch(QObject* object);

  QElapsedTimer lastInput_;  // invalid until the first input
  bool unused_ = false;      // the last input has not started a navigation yet
  quint64 inputs_ = 0;
};

}  // namespace vantor::browsing

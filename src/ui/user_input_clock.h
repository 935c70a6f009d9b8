#pragma once
// When the user last clicked or pressed a key in a widget or anything inside it. The web
// engine doesn't tell whether the user started a navigation (a script's move of the page
// arrives as a link click too), so a browser takes a link click or form submission that
// follows the user's own input closely as one the user started.

#include <QElapsedTimer>
#include <QObject>

class QWidget;

namespace vantor::browsing {

class UserInputClock : public QObject {
  Q_OBJECT

 public:
  // How long after a click or key press a navigation still counts as its result.
  static constexpr qint64 kActionWindowMs = 2000;

  // Watches `widget` and every widget that will be put inside it.
  explicit UserInputClock(QWidget* widget);

  bool actedRecently() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watch(QObject* object);

  QElapsedTimer lastInput_;  // invalid until the first input
};

}  // namespace vantor::browsing

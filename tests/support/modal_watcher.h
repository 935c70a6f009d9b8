#pragma once
// Answers the modal windows that the code under test opens and waits on: each one is
// recorded when it comes up, then handed to the test's answer until that says it is done,
// or closed at once when the test gives no answer.

#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

class QWidget;

namespace vantor::test {

class ModalWatcher {
 public:
  // Called at every tick for the modal window in front; returns true once it has closed the
  // window or wants it closed.
  using Answer = std::function<bool(QWidget* modal)>;

  explicit ModalWatcher(Answer answer = {}, int giveUpMs = 30000);

  struct Seen {
    QString className;  // e.g. "QMessageBox"
    QString title;
    QString text;  // a message box's text
  };
  std::vector<Seen> seen;
  int givenUp = 0;  // modal windows closed because the answer took too long

 private:
  void tick();

  Answer answer_;
  int giveUpMs_;
  QWidget* current_ = nullptr;
  int waitedMs_ = 0;
  QTimer timer_;
};

}  // namespace vantor::test

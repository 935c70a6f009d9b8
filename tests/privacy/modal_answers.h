#pragma once
// Answers the modal windows the code under test opens and waits on. Each new modal window
// in front is recorded and handed to the next answer in the queue; with no answer left, or
// an answer that doesn't fit the window, it is closed, so a test never hangs. Answers act through
// queued calls, so the window's own loop carries them out after the answer returns.

#include <QPointer>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>
#include <vector>

class QWidget;

namespace vantor::test {

class ModalAnswers {
 public:
  // Returns false when it can't act on this window.
  using Answer = std::function<bool(QWidget* modal)>;

  ModalAnswers();
  ModalAnswers(const ModalAnswers&) = delete;
  ModalAnswers& operator=(const ModalAnswers&) = delete;

  ModalAnswers& then(Answer answer);

  struct Seen {
    QString className;  // "vantor::privacy::Tstartpwfrm", "QMessageBox", "QInputDialog"
    QString title;
    QString text;   // a message box's text, an input box's prompt
    QString field;  // what the window's edpw field held when it came up
  };
  std::vector<Seen> seen;
  int unanswered = 0;  // windows closed because no answer was left or fitted

  // Answers for the common windows.
  static Answer typeAndClick(const QString& text, const char* button);  // edpw, then a button
  static Answer click(const char* button);
  static Answer input(const QString& text);  // a QInputDialog's value, then OK
  static Answer cancelInput();
  static Answer messageButton(int standardButton);

 private:
  void tick();

  std::deque<Answer> answers_;
  QPointer<QWidget> last_;
  QTimer timer_;
};

}  // namespace vantor::test

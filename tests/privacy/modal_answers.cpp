/*
 * Drives modal windows in tests: a 10 ms timer polls for the active modal widget, records each new
 * one in seen, and hands it to the next queued Answer. An absent or unfitting answer leads to a
 * queued reject and a count in unanswered. The static factories build Answers that click a button
 * by object name, fill edpw, set a QInputDialog value, or press a QMessageBox standard button.
 */
#include "modal_answers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace vantor::test {

ModalAnswers::ModalAnswers() {
  // The timer keeps firing inside a modal window's own event loop, which is how the window is seen
  // at all.
  QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
  timer_.start(10);
}

ModalAnswers& ModalAnswers::then(Answer answer) {
  answers_.push_back(std::move(answer));
  return *this;
}

void ModalAnswers::tick() {
  QWidget* modal = QApplication::activeModalWidget();
  // Comparing with last_ keeps a window from being answered again on later ticks; as a QPointer,
  // last_ becomes null once that window is destroyed.
  if (!modal || modal == last_) return;
  last_ = modal;
  Seen s{QString::fromLatin1(modal->metaObject()->className()), modal->windowTitle(), {}, {}};
  if (auto* box = qobject_cast<QMessageBox*>(modal)) s.text = box->text();
  if (auto* box = qobject_cast<QInputDialog*>(modal)) s.text = box->labelText();
  if (auto* field = modal->findChild<QLineEdit*>(QStringLiteral("edpw"))) s.field = field->text();
  seen.push_back(s);
  Answer answer;
  if (!answers_.empty()) {
    // An answer is used up even when it doesn't fit, so later answers stay paired with later
    // windows.
    answer = std::move(answers_.front());
    answers_.pop_front();
  }
  if (!answer || !answer(modal)) {
    ++unanswered;
    // Queued, so the window's loop runs reject after tick returns.
    QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
  }
}

ModalAnswers::Answer ModalAnswers::click(const char* button) {
  return [button](QWidget* modal) {
    auto* b = modal->findChild<QAbstractButton*>(QString::fromLatin1(button));
    if (!b) return false;
    QMetaObject::invokeMethod(b, &QAbstractButton::click, Qt::QueuedConnection);
    return true;
  };
}

ModalAnswers::Answer ModalAnswers::typeAndClick(const QString& text, const char* button) {
  return [text, button](QWidget* modal) {
    auto* edit = modal->findChild<QLineEdit*>(QStringLiteral("edpw"));
    if (!edit) return false;
    edit->setText(text);
    // Reuses click, so a missing button fails the whole answer and the window is rejected.
    return click(button)(modal);
  };
}

ModalAnswers::Answer ModalAnswers::input(const QString& text) {
  return [text](QWidget* modal) {
    auto* box = qobject_cast<QInputDialog*>(modal);
    if (!box) return false;
    box->setTextValue(text);
    QMetaObject::invokeMethod(box, "accept", Qt::QueuedConnection);
    return true;
  };
}

ModalAnswers::Answer ModalAnswers::cancelInput() {
  return [](QWidget* modal) {
    if (!qobject_cast<QInputDialog*>(modal)) return false;
    QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
    return true;
  };
}

ModalAnswers::Answer ModalAnswers::messageButton(int standardButton) {
  return [standardButton](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    QAbstractButton* b =
        box ? box->button(static_cast<QMessageBox::StandardButton>(standardButton)) : nullptr;
    if (!b) return false;
    QMetaObject::invokeMethod(b, &QAbstractButton::click, Qt::QueuedConnection);
    return true;
  };
}

}  // namespace vantor::test

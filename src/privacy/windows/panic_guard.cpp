#include "privacy/windows/panic_guard.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QStackedWidget>
#include <stdexcept>

#include "platform/codepage.h"
#include "ui/ansi_text.h"

namespace vantor::privacy {
namespace {

// The password box; nothing for Cancel. What is typed is masked.
std::optional<QString> askPanicPassword(QWidget* parent, const QString& value) {
  QInputDialog box(parent);
  box.setObjectName(QStringLiteral("panicpasswordbox"));
  box.setInputMode(QInputDialog::TextInput);
  box.setWindowTitle(QStringLiteral("Panic Button Password"));
  box.setLabelText(QStringLiteral("Please enter the panic button password"));
  box.setTextEchoMode(QLineEdit::Password);
  box.setTextValue(value);
  if (box.exec() != QDialog::Accepted) return std::nullopt;
  return box.textValue();
}

}  // namespace

PanicGuard::PanicGuard(const PanicGuardControls& controls, std::function<void(bool)> setAudioMuted)
    : c_(controls), setAudioMuted_(std::move(setAudioMuted)) {}

void PanicGuard::loadPassword(const std::string& programFolder,
                              const NewPanicPasswordQuestions& questions) {
  password_.reset();
  const std::string path = panicPasswordPath(programFolder);
  password_ = PanicPassword::readFile(path);
  if (password_) return;
  if (!questions.ask || !questions.tell)
    throw std::runtime_error("no panic password can be asked for");
  password_ = PanicPassword::choose(askNewPanicPassword(questions));
  password_->writeFile(path);
}

void PanicGuard::reset() { panicActive_ = false; }

void PanicGuard::press() {
  QStackedWidget* pages = c_.pages;
  if (!panicActive_) {
    panicActive_ = true;
    panicSavedPage_ = pages->currentWidget();
    // The page gets the page control's whole area; the picture is centred on it, cut equally
    // on both sides when the window is narrower than the picture.
    c_.phidden->setGeometry(pages->contentsRect());
    c_.imghidden->move((c_.phidden->width() - c_.imghidden->width()) / 2, c_.phidden->y() + 4);
    pages->setCurrentWidget(c_.phidden);
    if (setAudioMuted_) setAudioMuted_(true);
    return;
  }

  QWidget* window = pages->window();
  QString typed;
  while (typed.isEmpty()) {
    const std::optional<QString> answer = askPanicPassword(window, typed);
    if (!answer) return;  // the decoy stays
    typed = *answer;
  }
  bool right = false;
  try {
    right = password_ && password_->matches(ui::toAnsi(typed));
  } catch (const platform::CodepageError&) {
    right = false;  // a character the password file can't hold: it can't be the password
  }
  if (!right) {
    QMessageBox::warning(window, QApplication::applicationName(), QStringLiteral("Wrong Password!"),
                         QMessageBox::Ok);
    return;
  }
  panicActive_ = false;
  if (panicSavedPage_) pages->setCurrentWidget(panicSavedPage_);
  panicSavedPage_ = nullptr;
  if (setAudioMuted_) setAudioMuted_(false);
}

}  // namespace vantor::privacy

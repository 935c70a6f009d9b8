/*
 * Asks a first-run user for a new panic password through two replaceable callbacks, ask and tell.
 * dialogs() fills them with masked Qt input boxes and warnings. askNewPanicPassword loops until an
 * entry is non-empty, converts to the ANSI code page and is confirmed by an identical second
 * entry. A character the code page can't hold is cut out of the UTF-8 text by characterAt and
 * named in the warning.
 */
#include "privacy/windows/new_panic_password.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>

#include "platform/codepage.h"

namespace vantor::privacy {
namespace {

const QString kCaption = QStringLiteral("Panic Button Password");

// The whole character that starts at byte `offset` of UTF-8 `text`.
std::string characterAt(const std::string& text, std::size_t offset) {
  if (offset >= text.size()) return {};
  std::size_t end = offset + 1;
  while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  return text.substr(offset, end - offset);
}

}  // namespace

NewPanicPasswordQuestions NewPanicPasswordQuestions::dialogs(QWidget* parent) {
  // QPointer turns null if the parent is deleted, so a later box opens without a parent instead of
  // on a dead one.
  QPointer<QWidget> owner(parent);
  NewPanicPasswordQuestions q;
  q.ask = [owner](const QString& prompt) -> std::optional<QString> {
    QInputDialog box(owner);
    box.setObjectName(QStringLiteral("newpanicpasswordbox"));
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowTitle(kCaption);
    box.setLabelText(prompt);
    box.setTextEchoMode(QLineEdit::Password);
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    return box.textValue();
  };
  q.tell = [owner](const QString& message) {
    QMessageBox::warning(owner, kCaption, message, QMessageBox::Ok);
  };
  return q;
}

QString unstorableCharacterMessage(const std::string& character) {
  return QStringLiteral(
             "The password may only use characters of the %1 code page, and \"%2\" is not one "
             "of them. Please choose another password.")
      .arg(QString::fromLatin1(platform::ansiCodepage()), QString::fromStdString(character));
}

std::string askNewPanicPassword(const NewPanicPasswordQuestions& questions) {
  for (;;) {
    const QString typed =
        questions.ask(QString::fromLatin1(kNewPanicPasswordPrompt)).value_or(QString());
    if (typed.isEmpty()) continue;  // Cancel, or nothing typed: the question comes back
    const std::string utf8 = typed.toStdString();
    std::string ansi;
    try {
      ansi = platform::utf8ToAnsi(utf8);
    } catch (const platform::CodepageError& e) {
      questions.tell(unstorableCharacterMessage(characterAt(utf8, e.offset())));
      continue;
    }
    const std::optional<QString> again =
        questions.ask(QString::fromLatin1(kRepeatPanicPasswordPrompt));
    // Cancel on the confirmation drops the first entry too, back to the first question.
    if (!again) continue;
    if (*again != typed) {
      questions.tell(QStringLiteral(
          "The two passwords are not the same. Please enter the panic button password again."));
      continue;
    }
    return ansi;
  }
}

}  // namespace vantor::privacy

/*
 * Converts between the Qt strings the vault windows show and edit and the ANSI code-page bytes the
 * vault stores. Text going out passes through ui::fromAnsi with its line ends normalised. Text
 * coming in goes through platform::utf8ToAnsi, and a CodepageError becomes a user-facing error
 * that names the field and the character's position. The UTF-8 copy made on the way in is wiped on
 * both the success and the error path.
 */
#include "vault/windows/window_text.h"

#include <sodium.h>
#include <QApplication>
#include <QMessageBox>
#include <stdexcept>

#include "platform/codepage.h"
#include "ui/ansi_text.h"

namespace vantor::vault {

void showInformation(QWidget* parent, const std::string& ansiText) {
  QString text = ui::fromAnsi(ansiText);
  // Only CR LF pairs are folded here; a lone CR stays as it is, unlike in notesForDisplay.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QMessageBox box(QMessageBox::Information, QApplication::applicationName(), text, QMessageBox::Ok,
                  parent);
  box.exec();
}

std::string fieldToAnsi(const QString& text, const char* fieldName) {
  std::string utf8 = text.toStdString();
  try {
    std::string ansi = platform::utf8ToAnsi(utf8);
    wipeText(utf8);
    return ansi;
  } catch (const platform::CodepageError& e) {
    // The error's offset counts UTF-8 bytes; the user counts characters.
    const std::size_t position =
        QString::fromUtf8(utf8.data(), static_cast<qsizetype>(e.offset())).toUcs4().size() + 1;
    // Wiped before throwing, so the secret text does not outlive the failed conversion.
    wipeText(utf8);
    // Example: for utf8 "aé€" with the error at byte offset 3 ("a" is 1 byte, "é" is 2), the
    // prefix decodes to 2 characters, so the position is 3.
    throw std::runtime_error(std::string("The ") + fieldName + " holds a character (number " +
                             std::to_string(position) +
                             ") that the login vault cannot store. Please leave it out.");
  }
}

QString notesForDisplay(const std::string& ansiNotes) {
  QString text = ui::fromAnsi(ansiNotes);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // Runs after the CR LF pass, so a pair becomes one break rather than two, and any stray CR left
  // over still becomes a line break.
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

std::string notesForStorage(const QString& memoText) {
  QString text = memoText;
  // notesForDisplay reverses this step.
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return fieldToAnsi(text, "notes");
}

void wipeText(std::string& text) {
  // sodium_memzero is not optimised away like a plain memset can be; the empty check keeps it from
  // touching the buffer of an empty string.
  if (!text.empty()) sodium_memzero(text.data(), text.size());
  text.clear();
}

}  // namespace vantor::vault

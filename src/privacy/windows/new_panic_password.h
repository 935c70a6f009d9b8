#pragma once
// The first run's question for the panic button password. The box masks what is typed, so
// the password is asked twice and compared: one typo can't give a password nobody knows.
// A character the ANSI code page can't hold (the password file is ANSI text) is refused
// with a clear message, and the question comes again.

#include <QString>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace vantor::privacy {

inline constexpr char kNewPanicPasswordPrompt[] = "Please enter a password for the panic button";
inline constexpr char kRepeatPanicPasswordPrompt[] =
    "Please enter the same password again, to confirm it";

// How the questions reach the user. The program uses dialogs(); tests may answer directly.
struct NewPanicPasswordQuestions {
  // A one-line input box, masked, with this prompt; nothing for Cancel.
  std::function<std::optional<QString>(const QString& prompt)> ask;
  // A warning with one OK button.
  std::function<void(const QString& message)> tell;

  // The system's input box and message box, captioned "Panic Button Password".
  static NewPanicPasswordQuestions dialogs(QWidget* parent = nullptr);
};

// Asks until a password is given that is not empty, that the ANSI code page can hold, and
// that was typed the same twice. Cancel only brings the first question back. Returns the
// password as ANSI bytes, untrimmed.
std::string askNewPanicPassword(const NewPanicPasswordQuestions& questions);

// "The password may only use characters of ...": the message for a character the ANSI code
// page has no place for (`character` in UTF-8).
QString unstorableCharacterMessage(const std::string& character);

}  // namespace vantor::privacy

#pragma once
// The vault windows' edge between what the user types and sees (Qt strings) and what the
// vault stores (bytes in the ANSI code page), and the information boxes they show.

#include <QString>
#include <string>
#include <utility>

class QWidget;

namespace vantor::vault {

// An information message box with a single OK button. `ansiText` is one of the vault's
// messages; its CR LF line breaks become the box's line breaks.
void showInformation(QWidget* parent, const std::string& ansiText);

// `text` as ANSI bytes. A character the ANSI code page cannot hold is refused with an error
// that names `fieldName` ("user ID") and the character's position, never replaced.
std::string fieldToAnsi(const QString& text, const char* fieldName);

// Stored notes as the memo shows them (one line break character per line), and back again
// with the CR LF line ends the program's files use.
QString notesForDisplay(const std::string& ansiNotes);
std::string notesForStorage(const QString& memoText);

// Overwrites and empties a string that held a secret.
void wipeText(std::string& text);

// Wipes a string when it goes out of scope.
class WipedText {
 public:
  explicit WipedText(std::string text) : text_(std::move(text)) {}
  ~WipedText() { wipeText(text_); }
  WipedText(const WipedText&) = delete;
  WipedText& operator=(const WipedText&) = delete;
  const std::string& get() const { return text_; }

 private:
  std::string text_;
};

}  // namespace vantor::vault

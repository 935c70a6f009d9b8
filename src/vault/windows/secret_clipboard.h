#pragma once
// Puts a user ID or password on the clipboard as plain text, marked as a secret so that
// clipboard managers that honour the mark keep it out of their history. A password is taken
// off the clipboard again after a while, as password managers do, if it is still there.

#include <QString>
#include <chrono>

namespace vantor::vault {

// The MIME type and value clipboard managers read as "this is a password".
inline constexpr char kPasswordManagerHintType[] = "x-kde-passwordManagerHint";
inline constexpr char kPasswordManagerHintSecret[] = "secret";

// How long a copied password stays on the clipboard.
inline constexpr std::chrono::milliseconds kPasswordClipboardTime{30000};

// Replaces the clipboard's content with `text`. An empty text leaves the clipboard as it is.
void copySecretToClipboard(const QString& text);

// As copySecretToClipboard; the clipboard is emptied once passwordClipboardTime() has passed,
// or when the program ends before that, if it still holds this password then. Whatever was
// copied over it meanwhile stays.
void copyPasswordToClipboard(const QString& text);

// Test seam: kPasswordClipboardTime unless changed.
std::chrono::milliseconds& passwordClipboardTime();

}  // namespace vantor::vault

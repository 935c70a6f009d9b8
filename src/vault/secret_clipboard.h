#pragma once
// Puts a user ID or password on the clipboard as plain text, marked as a secret so that
// clipboard managers that honour the mark keep it out of their history.

#include <QString>

namespace vantor::vault {

// The MIME type and value clipboard managers read as "this is a password".
inline constexpr char kPasswordManagerHintType[] = "x-kde-passwordManagerHint";
inline constexpr char kPasswordManagerHintSecret[] = "secret";

// Replaces the clipboard's content with `text`. An empty text leaves the clipboard as it is.
void copySecretToClipboard(const QString& text);

}  // namespace vantor::vault

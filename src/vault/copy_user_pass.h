#pragma once
// What the "U" and "P" buttons of the main window do: copy the stored user ID or password
// of the site in front, or say why not. The answer reflects what was last stored in the
// vault, never what is typed in an open login window.

#include <optional>
#include <string>

#include "vault/vault_session.h"

namespace vantor::vault {

struct CopyAnswer {
  // The text for the clipboard (then a beep, no message), or nothing.
  std::optional<std::string> clipboardText;
  // The information message shown when nothing is copied.
  std::string message;
};

// `senderTag` 0 asks for the user ID, any other value for the password. A page that belongs
// to no site reads nothing, so it answers that no user ID or password is stored.
CopyAnswer copyUserPassAnswer(VaultSession& session, int pageIndex, int senderTag);

}  // namespace vantor::vault

#pragma once
// What "Fill login" takes from the vault: the stored user ID and password of the site in
// front, only once the master password was entered in this run. The values stay in wiped
// memory (SecretBytes) until they are handed to the page.

#include <string>

#include "vault/secret_bytes.h"
#include "vault/vault_session.h"

namespace vantor::vault {

struct LoginFillAnswer {
  enum class Status {
    Ready,        // userId and/or password hold what to fill
    NeedsMaster,  // the vault is locked: ask for the master password, then ask again
    Refused,      // nothing to fill: `message` says why
  };
  Status status = Status::Refused;
  SecretBytes userId;    // ANSI bytes; empty when none is stored
  SecretBytes password;  // ANSI bytes; empty when none is stored
  std::string message;
};

// For the page with `pageIndex` (0 .. 9 for the sites). A vault file that does not exist
// is never made here: the answer then says to create a master password, as the copy
// buttons do.
LoginFillAnswer loginFillAnswer(VaultSession& session, int pageIndex);

}  // namespace vantor::vault

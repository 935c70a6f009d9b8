#pragma once
// Site entries sealed with the vault key. A sealed entry is binary:
//
//   offset 0   5 bytes   tag: NUL, "VSE", version 1
//   offset 5  24 bytes   nonce, fresh for every write
//   offset 29            XChaCha20-Poly1305 of the text (text length + 16 bytes), with the
//                        tag and the entry's lower-case name as associated data, so an
//                        entry moved to another site or field does not open there
//
// An entry that does not start with the tag is the older clear form: its bytes are the text.
// Typed text never holds a NUL, so the two forms can't be confused.

#include <optional>
#include <string>
#include <string_view>

#include "vault/secret_bytes.h"

namespace vantor::vault {

bool isSealedEntry(std::string_view content);
std::string sealEntry(const SecretBytes& vaultKey, std::string_view entryName,
                      std::string_view text);
// The text, or nothing when the entry does not open with this key under this name.
std::optional<std::string> openSealedEntry(const SecretBytes& vaultKey, std::string_view entryName,
                                           std::string_view content);

}  // namespace vantor::vault

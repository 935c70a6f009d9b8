#pragma once
// The master password record (entry master.pwd of the vault archive). The vault has a random
// 256-bit vault key that seals every site entry; master.pwd holds that key sealed with a key
// derived from the master password (Argon2id), never the master password itself:
//
//   VantorVaultKey=1            format tag and version
//   KDF=argon2id13
//   OpsLimit=3                  Argon2id passes
//   MemLimit=134217728          Argon2id memory in bytes
//   Salt=<base64, 16 bytes>
//   KeyID=<base64, 16 bytes>    keyed hash that names the vault key without revealing it
//   Nonce=<base64, 24 bytes>
//   SealedKey=<base64, 48 bytes> XChaCha20-Poly1305 of the vault key, with every line above
//                                the nonce as associated data
//
// Lines end with CR LF. A master.pwd without the tag is the older clear form: the whole
// content is the master password itself. The tag line ends in a line break, which a typed
// master password never holds, so the two forms can't be confused.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "vault/secret_bytes.h"

namespace vantor::vault {

inline constexpr char kMasterEntryName[] = "master.pwd";
inline constexpr std::size_t kVaultKeySize = 32;

struct KdfLimits {
  unsigned long long opsLimit;
  std::size_t memLimit;  // bytes
};
// Above libsodium's interactive limits on both counts; about a third of a second on the
// machines this program is built on (see bench/vault_bench.cpp).
inline constexpr KdfLimits kDefaultKdfLimits{3, std::size_t{128} << 20};

struct MasterRecord {
  KdfLimits kdf{};
  std::string salt;
  std::string keyId;
  std::string nonce;
  std::string sealedKey;
};

// True when `content` is the sealed form (it carries the format tag).
bool isSealedMasterRecord(std::string_view content);
// Throws VaultError when the record is damaged, of an unknown version, or asks for key
// derivation limits outside what this program accepts.
MasterRecord parseMasterRecord(std::string_view content);
std::string formatMasterRecord(const MasterRecord& record);

SecretBytes newVaultKey();
// The record's KeyID for this vault key.
std::string vaultKeyId(const SecretBytes& vaultKey);

// Seals the vault key under the master password with a fresh salt and nonce.
MasterRecord sealVaultKey(const SecretBytes& vaultKey, std::string_view masterPassword,
                          KdfLimits limits = kDefaultKdfLimits);
// The vault key, or nothing when the master password is wrong. Throws VaultError when the
// key opens but does not match the record's KeyID (the record was altered).
std::optional<SecretBytes> openVaultKey(const MasterRecord& record,
                                        std::string_view masterPassword);

}  // namespace vantor::vault

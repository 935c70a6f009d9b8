/*
 * Seals and opens site entries with the vault key using libsodium's XChaCha20-Poly1305. sealEntry
 * lays out the tag, a random nonce and the ciphertext in one string, and openSealedEntry checks
 * the tag and length before decrypting that layout. Both bind the tag and the entry name to the
 * ciphertext through associatedData, so the same name must be given to both.
 */
#include "vault/sealed_entry.h"

#include <sodium.h>

#include "platform/ascii_case.h"
#include "vault/vault_error.h"

namespace vantor::vault {
namespace {

constexpr std::string_view kTag("\0VSE\x01", 5);
constexpr std::size_t kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kMacSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;

// Lower-casing means names that differ only in ASCII case open each other's entries.
std::string associatedData(std::string_view entryName) {
  return std::string(kTag) + platform::lowerAscii(entryName);
}

const unsigned char* bytes(std::string_view s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

}  // namespace

// Only the first four bytes are compared, so an entry with another version byte still counts as
// sealed, but openSealedEntry compares all five and does not open it.
bool isSealedEntry(std::string_view content) { return content.substr(0, 4) == kTag.substr(0, 4); }

std::string sealEntry(const SecretBytes& vaultKey, std::string_view entryName,
                      std::string_view text) {
  if (sodium_init() < 0) throw VaultError("The cryptography library could not be started.");
  if (vaultKey.size() != crypto_aead_xchacha20poly1305_ietf_KEYBYTES)
    throw VaultError("The login vault is locked.");
  const std::string ad = associatedData(entryName);
  std::string out(kTag);
  out.resize(kTag.size() + kNonceSize);
  randombytes_buf(out.data() + kTag.size(), kNonceSize);
  const std::size_t head = out.size();
  // Example: a 10-byte text gives 5 + 24 + 10 + 16 = 55 bytes.
  out.resize(head + text.size() + kMacSize);
  crypto_aead_xchacha20poly1305_ietf_encrypt(
      reinterpret_cast<unsigned char*>(out.data()) + head, nullptr, bytes(text), text.size(),
      bytes(ad), ad.size(), nullptr, bytes(out) + kTag.size(), vaultKey.data());
  return out;
}

std::optional<std::string> openSealedEntry(const SecretBytes& vaultKey, std::string_view entryName,
                                           std::string_view content) {
  if (sodium_init() < 0) throw VaultError("The cryptography library could not be started.");
  const std::size_t head = kTag.size() + kNonceSize;
  if (vaultKey.size() != crypto_aead_xchacha20poly1305_ietf_KEYBYTES ||
      content.substr(0, kTag.size()) != kTag || content.size() < head + kMacSize)
    return std::nullopt;
  const std::string ad = associatedData(entryName);
  // A 45-byte entry is the smallest accepted, and it opens to an empty text.
  std::string text(content.size() - head - kMacSize, '\0');
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(
          reinterpret_cast<unsigned char*>(text.data()), nullptr, nullptr, bytes(content) + head,
          content.size() - head, bytes(ad), ad.size(), bytes(content) + kTag.size(),
          vaultKey.data()) != 0)
    return std::nullopt;
  return text;
}

}  // namespace vantor::vault

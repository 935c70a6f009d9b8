/*
 * Keeps a random vault key sealed under the master password, as a text record of Name=value lines.
 * sealVaultKey derives a wrapping key with Argon2id from the password and a fresh salt, then
 * encrypts the vault key with XChaCha20-Poly1305 while authenticating the header lines.
 * formatMasterRecord writes the record, and parseMasterRecord reads it back under strict checks.
 * openVaultKey repeats the derivation with the parsed limits and salt.
 */
#include "vault/master_record.h"

#include <sodium.h>
#include <charconv>
#include <map>
#include <vector>

#include "vault/vault_error.h"

namespace vantor::vault {
namespace {

constexpr std::string_view kTag = "VantorVaultKey=";
constexpr std::string_view kVersion = "1";
constexpr std::string_view kKdfName = "argon2id13";
constexpr char kKeyIdContext[] = "vantor vault key id";
// Limits a record may ask for: a damaged or hostile record must not make the program
// allocate gigabytes or spin for minutes.
constexpr unsigned long long kMaxOpsLimit = 32;
constexpr std::size_t kMaxMemLimit = std::size_t{1} << 30;

constexpr char kDamaged[] =
    "The master password record (master.pwd) of the login vault is damaged.";

void ensureSodium() {
  if (sodium_init() < 0) throw VaultError("The cryptography library could not be started.");
}

std::string toBase64(std::string_view bytes) {
  // The encoded length counts a terminating NUL: 16 bytes give 24 characters plus one, 25.
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

// The buffer holds exactly expectedSize bytes, so longer data fails decoding; shorter data fails
// the length test, and text left unparsed fails the end test.
std::string fromBase64(std::string_view text, std::size_t expectedSize) {
  std::string out(expectedSize, '\0');
  std::size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size() || length != expectedSize)
    throw VaultError(kDamaged);
  return out;
}

template <typename T>
T parseNumber(std::string_view text) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty())
    throw VaultError(kDamaged);
  return value;
}

// The lines before the nonce: what the seal authenticates besides the key itself.
std::string headerText(const MasterRecord& r) {
  // Built from the parsed values rather than the file's text, so the seal binds the values:
  // OpsLimit=03 still opens a record sealed with 3, while 4 does not.
  std::string text;
  text += std::string(kTag) + std::string(kVersion) + "\r\n";
  text += "KDF=" + std::string(kKdfName) + "\r\n";
  text += "OpsLimit=" + std::to_string(r.kdf.opsLimit) + "\r\n";
  text += "MemLimit=" + std::to_string(r.kdf.memLimit) + "\r\n";
  text += "Salt=" + toBase64(r.salt) + "\r\n";
  text += "KeyID=" + toBase64(r.keyId) + "\r\n";
  return text;
}

// The wrapping key is exactly one AEAD key long, taken from Argon2id over the password and salt
// with the given limits.
SecretBytes deriveKey(std::string_view password, const std::string& salt, KdfLimits limits) {
  SecretBytes key(crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
  if (crypto_pwhash(key.data(), key.size(), password.data(), password.size(),
                    reinterpret_cast<const unsigned char*>(salt.data()), limits.opsLimit,
                    limits.memLimit, crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw VaultError("Not enough memory to check the master password.");
  return key;
}

}  // namespace

bool isSealedMasterRecord(std::string_view content) {
  return content.substr(0, kTag.size()) == kTag && content.find('\n') != std::string_view::npos;
}

MasterRecord parseMasterRecord(std::string_view content) {
  if (!isSealedMasterRecord(content)) throw VaultError(kDamaged);
  std::map<std::string, std::string, std::less<>> fields;
  // Lines end in \n with an optional \r before it; blank lines are skipped, including the empty
  // remainder after a final line break.
  while (!content.empty()) {
    std::size_t eol = content.find('\n');
    std::string_view line = content.substr(0, eol);
    content.remove_prefix(eol == std::string_view::npos ? content.size() : eol + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    // Split at the first '=', so base64 padding such as Salt=AAAA== keeps its == in the value.
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) throw VaultError(kDamaged);
    if (!fields.emplace(std::string(line.substr(0, eq)), std::string(line.substr(eq + 1))).second)
      throw VaultError(kDamaged);
  }
  auto field = [&](std::string_view name) -> const std::string& {
    auto it = fields.find(name);
    if (it == fields.end()) throw VaultError(kDamaged);
    return it->second;
  };
  // The first line parses as a field named by the tag without its '='; any value other than 1 is
  // reported as a newer version.
  if (field(kTag.substr(0, kTag.size() - 1)) != kVersion)
    throw VaultError(
        "The master password record (master.pwd) of the login vault was written by a newer "
        "version of this program.");
  // Exactly eight names are allowed: the tag, KDF, OpsLimit, MemLimit, Salt, KeyID, Nonce and
  // SealedKey; an extra one is damage.
  if (field("KDF") != kKdfName || fields.size() != 8) throw VaultError(kDamaged);

  MasterRecord r;
  r.kdf.opsLimit = parseNumber<unsigned long long>(field("OpsLimit"));
  r.kdf.memLimit = parseNumber<std::size_t>(field("MemLimit"));
  // Checked before any key derivation, so limits below libsodium's minimums or above the caps are
  // refused without spending the time or memory.
  if (r.kdf.opsLimit < crypto_pwhash_OPSLIMIT_MIN || r.kdf.opsLimit > kMaxOpsLimit ||
      r.kdf.memLimit < crypto_pwhash_MEMLIMIT_MIN || r.kdf.memLimit > kMaxMemLimit)
    throw VaultError(
        "The master password record (master.pwd) of the login vault asks for key derivation "
        "limits this program does not accept.");
  // Each value must decode to its exact size; the sealed key is the vault key plus the 16-byte
  // authentication tag.
  r.salt = fromBase64(field("Salt"), crypto_pwhash_SALTBYTES);
  r.keyId = fromBase64(field("KeyID"), 16);
  r.nonce = fromBase64(field("Nonce"), crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
  r.sealedKey =
      fromBase64(field("SealedKey"), kVaultKeySize + crypto_aead_xchacha20poly1305_ietf_ABYTES);
  return r;
}

std::string formatMasterRecord(const MasterRecord& r) {
  return headerText(r) + "Nonce=" + toBase64(r.nonce) + "\r\nSealedKey=" + toBase64(r.sealedKey) +
         "\r\n";
}

SecretBytes newVaultKey() {
  ensureSodium();
  SecretBytes key(kVaultKeySize);
  crypto_aead_xchacha20poly1305_ietf_keygen(key.data());
  return key;
}

// A 16-byte BLAKE2b hash of the context string, keyed with the vault key; it lets openVaultKey
// confirm the opened key.
std::string vaultKeyId(const SecretBytes& vaultKey) {
  ensureSodium();
  std::string id(16, '\0');
  crypto_generichash(reinterpret_cast<unsigned char*>(id.data()), id.size(),
                     reinterpret_cast<const unsigned char*>(kKeyIdContext),
                     sizeof kKeyIdContext - 1, vaultKey.data(), vaultKey.size());
  return id;
}

// A new salt and nonce are drawn on every call, so sealing the same key with the same password
// twice yields different records.
MasterRecord sealVaultKey(const SecretBytes& vaultKey, std::string_view masterPassword,
                          KdfLimits limits) {
  ensureSodium();
  MasterRecord r;
  r.kdf = limits;
  r.salt.assign(crypto_pwhash_SALTBYTES, '\0');
  randombytes_buf(r.salt.data(), r.salt.size());
  r.keyId = vaultKeyId(vaultKey);
  r.nonce.assign(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, '\0');
  randombytes_buf(r.nonce.data(), r.nonce.size());

  const SecretBytes wrappingKey = deriveKey(masterPassword, r.salt, limits);
  // The header is built only after the salt and key ID are set, since both are part of what the
  // seal authenticates.
  const std::string header = headerText(r);
  r.sealedKey.assign(vaultKey.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
  crypto_aead_xchacha20poly1305_ietf_encrypt(
      reinterpret_cast<unsigned char*>(r.sealedKey.data()), nullptr, vaultKey.data(),
      vaultKey.size(), reinterpret_cast<const unsigned char*>(header.data()), header.size(),
      nullptr, reinterpret_cast<const unsigned char*>(r.nonce.data()), wrappingKey.data());
  return r;
}

std::optional<SecretBytes> openVaultKey(const MasterRecord& r, std::string_view masterPassword) {
  ensureSodium();
  const SecretBytes wrappingKey = deriveKey(masterPassword, r.salt, r.kdf);
  const std::string header = headerText(r);
  SecretBytes key(kVaultKeySize);
  unsigned long long opened = 0;
  // A wrong password, or a changed header value, nonce or sealed key, makes decryption fail, which
  // is answered with nothing.
  if (r.sealedKey.size() != kVaultKeySize + crypto_aead_xchacha20poly1305_ietf_ABYTES ||
      crypto_aead_xchacha20poly1305_ietf_decrypt(
          key.data(), &opened, nullptr, reinterpret_cast<const unsigned char*>(r.sealedKey.data()),
          r.sealedKey.size(), reinterpret_cast<const unsigned char*>(header.data()), header.size(),
          reinterpret_cast<const unsigned char*>(r.nonce.data()), wrappingKey.data()) != 0)
    return std::nullopt;
  // The seal opened, so the password was right; a key that does not match the stored ID means the
  // record itself is inconsistent.
  if (!sameSecret(vaultKeyId(key), r.keyId)) throw VaultError(kDamaged);
  return key;
}

}  // namespace vantor::vault

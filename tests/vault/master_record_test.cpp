/*
 * Tests the master password record, which holds a random vault key sealed under a password-derived
 * key. formatMasterRecord writes it as CRLF-ended Name=value lines, parseMasterRecord reads that
 * text back, and openVaultKey returns the key only for the exact password. The header lines are
 * authenticated along with the key, and damaged or out-of-range records are refused with a
 * VaultError naming the problem.
 */
#include "vault/master_record.h"

#include <gtest/gtest.h>

#include "vault/vault_error.h"

using namespace vantor::vault;

namespace {

// The smallest limits libsodium allows: the record's format does not depend on them, and
// the tests stay fast. The session tests use the real limits.
constexpr KdfLimits kFastLimits{1, 8192};

// Replaces everything from "key=" up to the next CRLF with line, keeping the line end. The key
// must occur in the record.
std::string replaceLine(std::string record, const std::string& key, const std::string& line) {
  const std::size_t start = record.find(key + "=");
  const std::size_t end = record.find("\r\n", start);
  return record.replace(start, end - start, line);
}

// Returns the text of the VaultError that parsing throws, or "parsed" if parsing succeeds. Other
// exception types propagate.
std::string messageOf(const std::string& content) {
  try {
    parseMasterRecord(content);
  } catch (const VaultError& e) {
    return e.what();
  }
  return "parsed";
}

}  // namespace

TEST(MasterRecord, SealsTheVaultKeyUnderThePassword) {
  const SecretBytes key = newVaultKey();
  const std::string text = formatMasterRecord(sealVaultKey(key, "Open Sesame", kFastLimits));

  // The header lines come first, in this fixed order, with the limits written as given.
  EXPECT_TRUE(text.starts_with(
      "VantorVaultKey=1\r\nKDF=argon2id13\r\nOpsLimit=1\r\nMemLimit=8192\r\nSalt="))
      << text;
  EXPECT_TRUE(text.ends_with("\r\n"));
  // Neither the password nor the raw key bytes appear anywhere in the record text.
  EXPECT_EQ(text.find("Open Sesame"), std::string::npos);
  EXPECT_EQ(text.find(key.view()), std::string::npos);
  EXPECT_TRUE(isSealedMasterRecord(text));

  const MasterRecord parsed = parseMasterRecord(text);
  // Formatting a parsed record gives back exactly the same text.
  EXPECT_EQ(formatMasterRecord(parsed), text);
  std::optional<SecretBytes> opened = openVaultKey(parsed, "Open Sesame");
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->view(), key.view());
  // A change of letter case, added or removed spaces, a shortened password, or an empty one all
  // fail, so the password must match exactly.
  for (const char* wrong : {"open sesame", "Open Sesame ", " Open Sesame", "Open Sesam", ""})
    EXPECT_FALSE(openVaultKey(parsed, wrong)) << wrong;

  // Each sealing draws a new salt and nonce; the key's identity stays.
  const MasterRecord again = sealVaultKey(key, "Open Sesame", kFastLimits);
  // Salt and nonce change with every sealing, while keyId depends only on the key, so another key
  // gets another id.
  EXPECT_NE(again.salt, parsed.salt);
  EXPECT_NE(again.nonce, parsed.nonce);
  EXPECT_EQ(again.keyId, parsed.keyId);
  EXPECT_NE(vaultKeyId(newVaultKey()), parsed.keyId);
}

// Every line before the nonce is authenticated with the key: a record pieced together from
// two vaults, or with altered limits, does not open.
TEST(MasterRecord, AlteredHeaderDoesNotOpen) {
  const SecretBytes key = newVaultKey();
  const std::string text = formatMasterRecord(sealVaultKey(key, "pw", kFastLimits));
  const std::string other = formatMasterRecord(sealVaultKey(newVaultKey(), "pw", kFastLimits));
  // Takes the "KeyID=..." line of the other record, without its CRLF.
  const std::string otherKeyId = other.substr(
      other.find("KeyID="), other.find("\r\n", other.find("KeyID=")) - other.find("KeyID="));
  // Both records still parse; only opening fails, because the swapped KeyID or OpsLimit=2 no
  // longer matches what was authenticated.
  for (const std::string& altered :
       {replaceLine(text, "KeyID", otherKeyId), replaceLine(text, "OpsLimit", "OpsLimit=2")})
    EXPECT_FALSE(openVaultKey(parseMasterRecord(altered), "pw")) << altered;
}

TEST(MasterRecord, TellsSealedFromClearForm) {
  const std::string sealed = formatMasterRecord(sealVaultKey(newVaultKey(), "pw", kFastLimits));
  EXPECT_TRUE(isSealedMasterRecord(sealed));
  // Clear master passwords come from a one-line field: even one that starts like the tag is
  // the clear form.
  for (const char* clear :
       {"hunter2", "VantorVaultKey=1", "VantorVaultKey=", "", "vantorvaultkey=1\r\n"})
    EXPECT_FALSE(isSealedMasterRecord(clear)) << clear;
}

TEST(MasterRecord, DamagedRecordsAreRefusedWithAClearMessage) {
  const std::string good = formatMasterRecord(sealVaultKey(newVaultKey(), "pw", kFastLimits));
  const std::string damaged =
      "The master password record (master.pwd) of the login vault is damaged.";
  const std::string limits = "asks for key derivation limits this program does not accept";
  struct Case {
    const char* what;
    std::string content;
    std::string expected;
  };
  // Structural faults give the "damaged" message, and limits that parse but fall out of range give
  // the "limits" message. For example, OpsLimit=0, OpsLimit=4000000000 and MemLimit=68719476736
  // (64 GiB) are out of range, while a number past 64 bits cannot be read at all and counts as
  // damage.
  const Case cases[] = {
      {"cut after the nonce", good.substr(0, good.find("SealedKey=")), damaged},
      {"cut inside the sealed key", good.substr(0, good.size() - 10), damaged},
      {"salt not base64", replaceLine(good, "Salt", "Salt=***"), damaged},
      {"salt too short", replaceLine(good, "Salt", "Salt=AAAA"), damaged},
      {"other KDF", replaceLine(good, "KDF", "KDF=scrypt"), damaged},
      {"line without =", replaceLine(good, "KDF", "KDF argon2id13"), damaged},
      {"repeated line", good + "KDF=argon2id13\r\n", damaged},
      {"unknown line", good + "Extra=1\r\n", damaged},
      {"number with sign", replaceLine(good, "OpsLimit", "OpsLimit=+3"), damaged},
      {"no passes", replaceLine(good, "OpsLimit", "OpsLimit=0"), limits},
      {"hours of passes", replaceLine(good, "OpsLimit", "OpsLimit=4000000000"), limits},
      {"64 GiB of memory", replaceLine(good, "MemLimit", "MemLimit=68719476736"), limits},
      {"number past 64 bits", replaceLine(good, "MemLimit", "MemLimit=99999999999999999999999"),
       damaged},
      {"newer version", replaceLine(good, "VantorVaultKey", "VantorVaultKey=2"),
       "was written by a newer version of this program"},
  };
  for (const Case& c : cases)
    EXPECT_NE(messageOf(c.content).find(c.expected), std::string::npos)
        << c.what << ": " << messageOf(c.content);
  // Line ends as an editor may leave them still parse.
  std::string lf = good;
  // Removes the CR from each CRLF, leaving LF-only line ends.
  for (std::size_t p; (p = lf.find("\r\n")) != std::string::npos;) lf.erase(p, 1);
  EXPECT_EQ(messageOf(lf), "parsed");
}

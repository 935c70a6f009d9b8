/*
 * Tests sealed site entries: text encrypted under the vault key and bound to its entry name. A
 * sealed entry starts with a 5-byte tag whose last byte is the format version, and it is always 45
 * bytes longer than its text. isSealedEntry recognizes the tag even when the entry cannot be
 * opened. openSealedEntry returns nothing for the wrong key, a different entry name, altered
 * bytes, a short entry or an unknown version.
 */
#include "vault/sealed_entry.h"

#include <gtest/gtest.h>

#include "vault/master_record.h"

using namespace vantor::vault;

TEST(SealedEntry, RoundTripsAnyTextWithAFreshNonce) {
  const SecretBytes key = newVaultKey();
  for (const std::string& text :
       {std::string(), std::string("alice"), std::string("p\xE4ss w\xF6rd"),
        std::string("line 1\r\nline 2"), std::string(5000, 'n')}) {
    const std::string sealed = sealEntry(key, "siteinfo3.pw", text);
    // The overhead is fixed, so an empty text seals to exactly 45 bytes.
    EXPECT_EQ(sealed.size(), 45 + text.size());
    EXPECT_EQ(sealed.substr(0, 5), std::string("\0VSE\x01", 5));
    EXPECT_TRUE(isSealedEntry(sealed));
    // Texts of three bytes or fewer are skipped, because they could appear in the sealed bytes by
    // chance.
    if (text.size() > 3) {
      EXPECT_EQ(sealed.find(text), std::string::npos);
    }
    EXPECT_NE(sealEntry(key, "siteinfo3.pw", text), sealed);  // new nonce each time
    EXPECT_EQ(openSealedEntry(key, "siteinfo3.pw", sealed), text);
    // Archive entry names match without regard to letter case; so does the seal.
    EXPECT_EQ(openSealedEntry(key, "SiteInfo3.PW", sealed), text);
  }
}

TEST(SealedEntry, DoesNotOpenUnderAnotherKeyNameOrAfterChange) {
  const SecretBytes key = newVaultKey();
  const std::string sealed = sealEntry(key, "siteinfo3.pw", "hunter2");
  std::string flipped = sealed;
  // Flips one bit at offset 40, inside the 45-byte overhead and after the tag.
  flipped[40] ^= 1;
  std::string newerVersion = sealed;
  newerVersion[4] = 2;
  struct Case {
    const char* what;
    const SecretBytes* key;
    const char* name;
    std::string content;
  };
  const SecretBytes otherKey = newVaultKey();
  const Case cases[] = {
      {"another vault key", &otherKey, "siteinfo3.pw", sealed},
      {"moved to another field", &key, "siteinfo3.id", sealed},
      {"moved to another site", &key, "siteinfo4.pw", sealed},
      {"one bit changed", &key, "siteinfo3.pw", flipped},
      {"cut short", &key, "siteinfo3.pw", sealed.substr(0, 44)},
      {"only the tag", &key, "siteinfo3.pw", sealed.substr(0, 5)},
      {"unknown version", &key, "siteinfo3.pw", newerVersion},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(openSealedEntry(*c.key, c.name, c.content)) << c.what;
    // Each unopenable entry still reads as sealed, so it is never shown as clear text.
    EXPECT_TRUE(isSealedEntry(c.content)) << c.what << ": must not read as clear text";
  }
  // A default-constructed SecretBytes opens nothing.
  EXPECT_FALSE(openSealedEntry(SecretBytes(), "siteinfo3.pw", sealed)) << "no key";
}

TEST(SealedEntry, ClearTextsAreNotTakenForSealed) {
  // Without the leading zero byte, "VSE" and "\x01VSE" are not taken for the tag.
  for (const char* clear : {"", "alice", "VSE", "\x01VSE"})
    EXPECT_FALSE(isSealedEntry(clear)) << clear;
}

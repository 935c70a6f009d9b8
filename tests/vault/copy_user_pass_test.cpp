/*
 * Tests copyUserPassAnswer, which turns a page index and a button tag into either clipboard text
 * or a message. Page indexes 0 to 9 stand for sites 1 to 10. Tag 0 asks for the user ID and any
 * other tag for the password. Reads need the master password entered in this run and an existing
 * vault file, and a failed request never creates the file.
 */
#include "vault/copy_user_pass.h"

#include <gtest/gtest.h>
#include <filesystem>

#include "support/test_support.h"
#include "vault/vault_error.h"
#include "vault/vault_messages.h"

using namespace vantor::vault;
using namespace vantor::test;

namespace {

struct CopyCase {
  const char* what;
  int pageIndex;
  int tag;
  std::optional<std::string> copied;
  const char* message;
};

// When text is copied the message must be empty; otherwise the case's message is expected and
// nothing is copied.
void expectAnswer(VaultSession& session, const CopyCase& c) {
  const CopyAnswer a = copyUserPassAnswer(session, c.pageIndex, c.tag);
  EXPECT_EQ(a.clipboardText, c.copied) << c.what;
  EXPECT_EQ(a.message, c.copied ? "" : c.message) << c.what;
}

}  // namespace

TEST(CopyUserPass, AnswersPerSiteAndPage) {
  TempDir dir;
  VaultSession session(dir.path());
  session.VaultFileName = "pwsafedemo.zip";
  // The smallest key derivation limits keep each master creation fast.
  session.kdfLimits = {1, 8192};  // fast; the limits are not what is tested here
  ASSERT_EQ(session.createMaster("Secret"), MasterOutcome::Accepted);
  // Site 2 is stored with an empty password, so a request for it is answered with kNoPassword, as
  // if nothing were stored.
  session.applySite(2, "bob@example", "", "");  // an empty password counts as none
  session.writeField(5, SiteField::Password, "pw5");
  session.writeField(7, SiteField::Note, "notes only");

  using messages::kNoPassword;
  using messages::kNoUserId;
  // For example, page 4 with tag 7 maps to site 5 and asks for its password, "pw5". Pages 20, 21,
  // 99 and -1 are not sites, so they get the "none" message that matches the tag.
  const CopyCase cases[] = {
      {"site 2 user ID", 1, 0, "bob@example", nullptr},
      {"site 2 password applied empty", 1, 1, std::nullopt, kNoPassword},
      {"site 5 password, any tag but 0", 4, 7, "pw5", nullptr},
      {"site 5 has no user ID", 4, 0, std::nullopt, kNoUserId},
      {"site 7 notes only", 6, 1, std::nullopt, kNoPassword},
      {"site 10 nothing stored", 9, 0, std::nullopt, kNoUserId},
      {"free-software page", 20, 0, std::nullopt, kNoUserId},
      {"video page", 21, 1, std::nullopt, kNoPassword},
      {"start-button or decoy page", 99, 0, std::nullopt, kNoUserId},
      {"start page", -1, 1, std::nullopt, kNoPassword},
  };
  for (const CopyCase& c : cases) expectAnswer(session, c);
}

TEST(CopyUserPass, NeedsTheMasterPasswordAndTheVaultFile) {
  TempDir dir;
  {
    VaultSession first(dir.path());
    first.VaultFileName = "pwsafedemo.zip";
    first.kdfLimits = {1, 8192};
    ASSERT_EQ(first.createMaster("Secret"), MasterOutcome::Accepted);
    first.applySite(2, "bob", "pw", "");
  }
  // A new run, master password not yet entered.
  VaultSession run(dir.path());
  run.VaultFileName = "pwsafedemo.zip";
  // A new run with the vault present but the master password not yet entered refuses with
  // kCopyNeedsMaster.
  expectAnswer(run, {"locked", 1, 0, std::nullopt, messages::kCopyNeedsMaster});
  ASSERT_EQ(run.checkMaster("Secret"), MasterOutcome::Accepted);
  expectAnswer(run, {"unlocked", 1, 0, "bob", nullptr});

  // Removing the file in an unlocked run sends the answer back to kCopyNeedsMaster rather than an
  // empty answer.
  std::filesystem::remove(dir.file("pwsafedemo.zip"));
  expectAnswer(run, {"vault file gone", 1, 1, std::nullopt, messages::kCopyNeedsMaster});
  EXPECT_FALSE(fileExists(dir.file("pwsafedemo.zip"))) << "a click creates no vault file";
}

// A user ID sealed under another key is reported, never copied as garbage.
TEST(CopyUserPass, UnopenableEntryIsReported) {
  TempDir dir;
  {
    VaultSession first(dir.path());
    first.VaultFileName = "pwsafedemo.zip";
    first.kdfLimits = {1, 8192};
    ASSERT_EQ(first.createMaster("First"), MasterOutcome::Accepted);
    first.applySite(3, "carol", "pw", "");
  }
  // Deleting master.pwd with the zip tool lets a new master create a new key, while site 3 stays
  // sealed under the first key.
  ASSERT_EQ(
      runCommand("zip -q -d " + shellQuote(dir.file("pwsafedemo.zip")) + " master.pwd").exitCode,
      0);
  VaultSession run(dir.path());
  run.VaultFileName = "pwsafedemo.zip";
  run.kdfLimits = {1, 8192};
  ASSERT_EQ(run.createMaster("Second"), MasterOutcome::Accepted);
  // Page 2 maps to site 3, whose entry cannot open under the new key, so the call throws instead
  // of answering.
  EXPECT_THROW(copyUserPassAnswer(run, 2, 0), SealedEntryError);
}

TEST(SiteRecord, PagesAndEntryNames) {
  for (int index : {-1, 10, 19, 20, 21, 22, 1000})
    EXPECT_EQ(siteFromPageIndex(index), std::nullopt) << index;
  EXPECT_EQ(siteFromPageIndex(0), 1);
  EXPECT_EQ(siteFromPageIndex(9), 10);
  EXPECT_EQ(siteEntryName(10, SiteField::Note), "siteinfo10.note");
  EXPECT_EQ(siteEntryName(1, SiteField::Id), "siteinfo1.id");
  EXPECT_EQ(siteEntryName(3, SiteField::Password), "siteinfo3.pw");
  EXPECT_EQ(loginWindowCaption(3), "Login Info and Notes for Website 3");
}

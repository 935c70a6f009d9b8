#include "vault/vault_session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <filesystem>

#include "archive/archive_error.h"
#include "platform/file_io.h"
#include "vault/master_record.h"
#include "vault/sealed_entry.h"
#include "vault/vault_error.h"
#include "vault/vault_messages.h"
#include "vault_test_util.h"

using namespace vantor::vault;
using namespace vantor::test;

namespace {

// libsodium's smallest key derivation limits: records keep the limits they were made with,
// so the behaviour under test does not depend on them, and the tests stay fast. The first
// test checks the program's own limits.
constexpr KdfLimits kFastLimits{1, 8192};

// One run of the program: a fresh session over the vault in `dir`, as start-up leaves it.
struct ProgramRun {
  explicit ProgramRun(const TempDir& dir, KdfLimits limits = kFastLimits) : session(dir.path()) {
    session.VaultFileName = VaultSession::vaultFileNameFor("demo");
    session.kdfLimits = limits;
  }
  VaultSession session;
};

void createVault(VaultSession& s, const std::string& password) {
  ASSERT_EQ(s.startMasterDialog(), MasterStart::Create);
  ASSERT_EQ(s.createMaster(password), MasterOutcome::Accepted);
}

}  // namespace

TEST(VaultSession, VaultFileNameFollowsBookId) {
  EXPECT_EQ(VaultSession::vaultFileNameFor("abc"), "pwsafeabc.zip");
  EXPECT_EQ(VaultSession::vaultFileNameFor(""), "pwsafe.zip");
}

TEST(VaultSession, FirstUseCreatesThenTheNextRunChecks) {
  TempDir dir;
  {
    ProgramRun first(dir, kDefaultKdfLimits);
    EXPECT_FALSE(first.session.unlocked());
    EXPECT_EQ(first.session.startMasterDialog(), MasterStart::Create);
    EXPECT_FALSE(fileExists(first.session.vaultPath())) << "opening the dialog makes no file";
    EXPECT_EQ(first.session.createMaster(""), MasterOutcome::EmptyPassword);
    EXPECT_FALSE(first.session.MasterAccepted);
    EXPECT_EQ(first.session.createMaster("Secret"), MasterOutcome::Accepted);
    EXPECT_TRUE(first.session.MasterAccepted);
    EXPECT_EQ(first.session.MasterPassword(), "Secret");
    // Reopening the dialog in the same run offers Change, the password already in place.
    EXPECT_EQ(first.session.startMasterDialog(), MasterStart::Change);
    EXPECT_FALSE(first.session.MasterAccepted);
  }
  const std::string path = dir.file("pwsafedemo.zip");
  const auto entries = vaultEntries(path);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_TRUE(
      entries.at("master.pwd")
          .starts_with(
              "VantorVaultKey=1\r\nKDF=argon2id13\r\nOpsLimit=3\r\nMemLimit=134217728\r\n"));
  EXPECT_EQ(entries.at("master.pwd").find("Secret"), std::string::npos);
  EXPECT_EQ(unzipTestFailure(path), "");

  ProgramRun next(dir);
  EXPECT_EQ(next.session.startMasterDialog(), MasterStart::Check);
  EXPECT_EQ(next.session.MasterPassword(), "");
  struct Attempt {
    const char* typed;
    MasterOutcome outcome;
  };
  for (const Attempt& a : {Attempt{"secret", MasterOutcome::WrongPassword},
                           Attempt{"Secret ", MasterOutcome::WrongPassword},
                           Attempt{"", MasterOutcome::EmptyPassword}}) {
    EXPECT_EQ(next.session.checkMaster(a.typed), a.outcome) << a.typed;
    EXPECT_FALSE(next.session.unlocked());
    EXPECT_FALSE(next.session.MasterAccepted);
  }
  EXPECT_EQ(next.session.checkMaster("Secret"), MasterOutcome::Accepted);
  EXPECT_TRUE(next.session.MasterAccepted);
  EXPECT_EQ(next.session.MasterPassword(), "Secret");
  EXPECT_EQ(vaultEntries(path), entries) << "checking writes nothing";
}

TEST(VaultSession, SiteRecordsAreSealedAndRoundTrip) {
  TempDir dir;
  ProgramRun run(dir);
  createVault(run.session, "Secret");
  EXPECT_EQ(run.session.readSite(3).id, std::nullopt);

  run.session.applySite(3, "alice", "p\xE4ss", "first line\r\nsecond line");
  const auto entries = vaultEntries(run.session.vaultPath());
  for (const char* name : {"siteinfo3.id", "siteinfo3.pw", "siteinfo3.note"}) {
    ASSERT_TRUE(entries.count(name)) << name;
    EXPECT_TRUE(isSealedEntry(entries.at(name))) << name;
  }
  EXPECT_EQ(entries.at("siteinfo3.id").find("alice"), std::string::npos);
  EXPECT_EQ(unzipTestFailure(run.session.vaultPath()), "");

  const SiteRecord r = run.session.readSite(3);
  EXPECT_EQ(r.id, "alice");
  EXPECT_EQ(r.password, "p\xE4ss");
  EXPECT_EQ(r.note, "first line\r\nsecond line");
  const SiteRecord other = run.session.readSite(4);
  EXPECT_FALSE(other.id || other.password || other.note);

  // Empty texts are stored as empty entries and read back empty, not as what was there.
  run.session.applySite(3, "alice", "", "");
  EXPECT_EQ(vaultEntries(run.session.vaultPath()).at("siteinfo3.pw").size(), 45u);
  ProgramRun next(dir);
  ASSERT_EQ(next.session.checkMaster("Secret"), MasterOutcome::Accepted);
  const SiteRecord emptied = next.session.readSite(3);
  EXPECT_EQ(emptied.password, "");
  EXPECT_EQ(emptied.note, "") << "a stored empty note replaces the PWNote default";
  EXPECT_EQ(notesShown(emptied, "default"), "");

  EXPECT_THROW(next.session.applySite(11, "a", "b", "c"), std::out_of_range);
  EXPECT_THROW(next.session.readSite(0), std::out_of_range);
}

// The login note default shows until the record is applied; applying stores it, and a
// later change of the default no longer shows for that site.
TEST(VaultSession, LoginNoteDefaultShowsUntilApplied) {
  TempDir dir;
  ProgramRun run(dir);
  createVault(run.session, "Secret");
  EXPECT_EQ(notesShown(run.session.readSite(3), "Use your e-mail\r\nas user ID"),
            "Use your e-mail\r\nas user ID");
  run.session.applySite(3, "", "",
                        notesShown(run.session.readSite(3), "Use your e-mail\r\nas user ID"));
  EXPECT_EQ(notesShown(run.session.readSite(3), "changed default"),
            "Use your e-mail\r\nas user ID");
}

TEST(VaultSession, ChangeRewritesOnlyTheMasterRecord) {
  TempDir dir;
  const std::string path = dir.file("pwsafedemo.zip");
  {
    ProgramRun run(dir);
    createVault(run.session, "Secret");
    run.session.applySite(1, "one", "pw1", "");
    run.session.applySite(3, "three", "pw3", "note 3");
    run.session.applySite(10, "ten", "", "note 10");
  }
  auto before = vaultRecords(path);
  const std::string oldMaster = before.at("master.pwd");
  before.erase("master.pwd");
  {
    ProgramRun run(dir);
    ASSERT_EQ(run.session.startMasterDialog(), MasterStart::Check);
    ASSERT_EQ(run.session.checkMaster("Secret"), MasterOutcome::Accepted);
    ASSERT_EQ(run.session.startMasterDialog(), MasterStart::Change);
    EXPECT_EQ(run.session.changeMaster(""), MasterOutcome::EmptyPassword);
    EXPECT_EQ(run.session.changeMaster("New words"), MasterOutcome::Accepted);
    EXPECT_EQ(run.session.MasterPassword(), "New words");
    EXPECT_TRUE(run.session.MasterAccepted);
  }
  auto after = vaultRecords(path);
  EXPECT_NE(after.at("master.pwd"), oldMaster);
  after.erase("master.pwd");
  EXPECT_EQ(after, before) << "every site entry stays byte for byte";

  ProgramRun next(dir);
  EXPECT_EQ(next.session.checkMaster("Secret"), MasterOutcome::WrongPassword);
  ASSERT_EQ(next.session.checkMaster("New words"), MasterOutcome::Accepted);
  EXPECT_EQ(next.session.readSite(3).password, "pw3");
  EXPECT_EQ(next.session.readSite(10).note, "note 10");
}

// A vault from older copies: master.pwd and the site entries in clear text.
TEST(VaultSession, OldClearVaultIsUpgradedStepByStep) {
  TempDir dir;
  const std::string path = dir.file("pwsafedemo.zip");
  makeOldVault(path, {{"master.pwd", "Old Pass"},
                      {"siteinfo2.id", "bob"},
                      {"siteinfo2.pw", "hunter2"},
                      {"siteinfo5.id", "carol"}});
  const std::string original = readFile(path);
  {
    ProgramRun run(dir);
    ASSERT_EQ(run.session.startMasterDialog(), MasterStart::Check);
    EXPECT_EQ(run.session.checkMaster("old pass"), MasterOutcome::WrongPassword);
    EXPECT_EQ(run.session.checkMaster("Old Pass "), MasterOutcome::WrongPassword);
    EXPECT_EQ(readFile(path), original) << "a wrong password changes nothing";

    ASSERT_EQ(run.session.checkMaster("Old Pass"), MasterOutcome::Accepted);
    const auto entries = vaultEntries(path);
    EXPECT_TRUE(isSealedMasterRecord(entries.at("master.pwd")));
    EXPECT_EQ(entries.at("siteinfo2.pw"), "hunter2") << "site entries wait for their next Apply";

    const SiteRecord two = run.session.readSite(2);
    EXPECT_EQ(two.id, "bob");
    EXPECT_EQ(two.password, "hunter2");
    EXPECT_EQ(two.note, std::nullopt);
    run.session.applySite(2, "bob", "hunter3", "");
  }
  const auto entries = vaultEntries(path);
  EXPECT_TRUE(isSealedEntry(entries.at("siteinfo2.pw")));
  EXPECT_EQ(entries.at("siteinfo5.id"), "carol");
  EXPECT_EQ(unzipTestFailure(path), "");

  ProgramRun next(dir);
  ASSERT_EQ(next.session.checkMaster("Old Pass"), MasterOutcome::Accepted);
  EXPECT_EQ(next.session.readSite(2).password, "hunter3");
  EXPECT_EQ(next.session.readSite(5).id, "carol");
}

// Entries sealed under a vault key whose master.pwd was since removed are reported, named,
// and left in place by reads; only an explicit Apply replaces them.
TEST(VaultSession, EntriesUnderAnotherKeyAreReportedNotShown) {
  TempDir dir;
  const std::string path = dir.file("pwsafedemo.zip");
  {
    ProgramRun run(dir);
    createVault(run.session, "First");
    run.session.applySite(4, "dave", "pw4", "n4");
    run.session.writeField(6, SiteField::Password, "pw6");
  }
  ASSERT_EQ(runCommand("zip -q -d " + shellQuote(path) + " master.pwd").exitCode, 0);

  ProgramRun run(dir);
  ASSERT_EQ(run.session.startMasterDialog(), MasterStart::Create);
  ASSERT_EQ(run.session.createMaster("Second"), MasterOutcome::Accepted);
  const auto before = vaultRecords(path);
  try {
    run.session.readSite(4);
    FAIL() << "entries under another key were read";
  } catch (const SealedEntryError& e) {
    EXPECT_EQ(e.site(), 4);
    EXPECT_EQ(e.fields(),
              (std::vector<SiteField>{SiteField::Id, SiteField::Password, SiteField::Note}));
    EXPECT_STREQ(
        e.what(),
        "The user ID, password and notes of website 4 cannot be opened with this vault's master "
        "password: they were sealed under another master password, or the vault file was altered. "
        "The stored entries are left as they are.");
  }
  try {
    run.session.readSite(6);
    FAIL();
  } catch (const SealedEntryError& e) {
    EXPECT_NE(std::string(e.what()).find("The password of website 6 cannot be opened"),
              std::string::npos)
        << e.what();
  }
  EXPECT_EQ(vaultRecords(path), before);

  // An entry copied to another site's name does not open there either.
  run.session.applySite(7, "erin", "pw7", "");
  {
    vantor::archive::ArchiveStore store;
    store.FileName = path;
    store.Password = vantor::build::kVaultPassword;
    store.OpenStore();
    store.WriteEntry("siteinfo8.pw", store.ReadEntryText("siteinfo7.pw"));
  }
  EXPECT_EQ(run.session.readSite(7).password, "pw7");
  EXPECT_THROW(run.session.readSite(8), SealedEntryError);

  run.session.applySite(4, "dave", "new", "");
  EXPECT_EQ(run.session.readSite(4).password, "new");
}

// The vault file deleted while the program runs: reads find nothing and create nothing;
// Apply writes the master record again with the entries, so they stay readable.
TEST(VaultSession, VanishedVaultFile) {
  TempDir dir;
  const std::string path = dir.file("pwsafedemo.zip");
  ProgramRun run(dir);
  createVault(run.session, "Secret");
  run.session.applySite(2, "bob", "pw2", "");
  std::filesystem::remove(path);

  const SiteRecord r = run.session.readSite(2);
  EXPECT_FALSE(r.id || r.password || r.note);
  EXPECT_FALSE(fileExists(path));
  EXPECT_THROW(run.session.checkMaster("Secret"), VaultError);
  EXPECT_FALSE(fileExists(path));

  run.session.applySite(2, "bob", "pw2 again", "");
  EXPECT_TRUE(isSealedMasterRecord(vaultEntries(path).at("master.pwd")));
  {
    ProgramRun next(dir);
    ASSERT_EQ(next.session.checkMaster("Secret"), MasterOutcome::Accepted);
    EXPECT_EQ(next.session.readSite(2).password, "pw2 again");
  }

  // Opening the master password dialog after the file vanished locks the run.
  std::filesystem::remove(path);
  EXPECT_EQ(run.session.startMasterDialog(), MasterStart::Create);
  EXPECT_FALSE(run.session.unlocked());
  EXPECT_EQ(run.session.MasterPassword(), "");
  EXPECT_THROW(run.session.readSite(2), VaultError);
}

// Another program (a second copy, the command-line tool) made a new vault with another key
// while this run was unlocked: writing under the old key would leave entries that nothing
// opens, so the write is refused and the run locked.
TEST(VaultSession, VaultReplacedElsewhereRefusesWrites) {
  TempDir dir;
  const std::string path = dir.file("pwsafedemo.zip");
  ProgramRun run(dir);
  createVault(run.session, "Secret");
  std::filesystem::remove(path);
  {
    ProgramRun other(dir);
    createVault(other.session, "Other");
    other.session.applySite(2, "theirs", "x", "");
  }
  const std::string replaced = readFile(path);
  try {
    run.session.applySite(2, "mine", "y", "");
    FAIL() << "the write went through";
  } catch (const VaultError& e) {
    EXPECT_NE(std::string(e.what()).find("Please enter the master password again"),
              std::string::npos);
  }
  EXPECT_EQ(readFile(path), replaced);
  EXPECT_FALSE(run.session.unlocked());
  EXPECT_EQ(run.session.startMasterDialog(), MasterStart::Check);
  ASSERT_EQ(run.session.checkMaster("Other"), MasterOutcome::Accepted);
  EXPECT_EQ(run.session.readSite(2).id, "theirs");

  // The same guard holds for Change.
  ProgramRun stale(dir);
  ASSERT_EQ(stale.session.checkMaster("Other"), MasterOutcome::Accepted);
  std::filesystem::remove(path);
  {
    ProgramRun other(dir);
    createVault(other.session, "Third");
  }
  EXPECT_THROW(stale.session.changeMaster("Fourth"), VaultError);
  ProgramRun check(dir);
  EXPECT_EQ(check.session.checkMaster("Third"), MasterOutcome::Accepted);
}

TEST(VaultSession, CreateKeepsSiteEntriesAndRefusesASecondKey) {
  TempDir dir;
  const std::string path = dir.file("pwsafedemo.zip");
  makeOldVault(path, {{"siteinfo1.id", "kept"}});
  ProgramRun run(dir);
  ASSERT_EQ(run.session.startMasterDialog(), MasterStart::Create);
  ASSERT_EQ(run.session.createMaster("Secret"), MasterOutcome::Accepted);
  EXPECT_EQ(run.session.readSite(1).id, "kept");
  const std::string before = readFile(path);
  EXPECT_THROW(run.session.createMaster("Again"), VaultError);
  EXPECT_EQ(readFile(path), before);
}

// master.pwd deleted while the run is unlocked: Create seals the key the run still holds,
// so the entries sealed before stay readable, in this run and the next.
TEST(VaultSession, CreateInAnUnlockedRunKeepsItsKey) {
  TempDir dir;
  const std::string path = dir.file("pwsafedemo.zip");
  ProgramRun run(dir);
  createVault(run.session, "First");
  run.session.applySite(2, "bob", "pw2", "n2");
  ASSERT_EQ(runCommand("zip -q -d " + shellQuote(path) + " master.pwd").exitCode, 0);

  ASSERT_EQ(run.session.startMasterDialog(), MasterStart::Create);
  ASSERT_EQ(run.session.createMaster("Second"), MasterOutcome::Accepted);
  EXPECT_EQ(run.session.readSite(2).password, "pw2");
  run.session.applySite(3, "carol", "pw3", "");

  ProgramRun next(dir);
  ASSERT_EQ(next.session.checkMaster("Second"), MasterOutcome::Accepted);
  EXPECT_EQ(next.session.readSite(2).id, "bob");
  EXPECT_EQ(next.session.readSite(3).password, "pw3");
}

// The vault file is readable by its owner only, and stays so through every update, even
// when an older copy of the program left it readable to all.
TEST(VaultSession, VaultFileIsPrivateToItsOwner) {
  TempDir dir;
  const mode_t savedMask = ::umask(022);
  const auto modeOf = [](const std::string& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
  };
  ProgramRun run(dir);
  createVault(run.session, "Secret");
  const std::string path = run.session.vaultPath();
  EXPECT_EQ(modeOf(path), 0600u) << "created";
  run.session.applySite(1, "a", "b", "c");
  EXPECT_EQ(modeOf(path), 0600u) << "applied";
  ::chmod(path.c_str(), 0644);
  run.session.writeField(1, SiteField::Password, "d");
  EXPECT_EQ(modeOf(path), 0600u) << "a readable vault is narrowed at its next update";
  ASSERT_EQ(run.session.changeMaster("Other"), MasterOutcome::Accepted);
  EXPECT_EQ(modeOf(path), 0600u) << "changed";
  ::umask(savedMask);
}

// Damaged vault files give the store's or the vault's error; no read rewrites them.
TEST(VaultSession, DamagedVaultFilesAreReportedAndLeftAlone) {
  TempDir dir;
  const std::string path = dir.file("pwsafedemo.zip");
  {
    ProgramRun run(dir);
    createVault(run.session, "Secret");
  }
  const std::string good = readFile(path);
  std::string crcBroken = good;
  crcBroken[vantor::archive::zip::kLocalHeaderSize + 10 + 20] ^= 0x55;  // inside master.pwd's data
  const std::string masterRecord = vaultEntries(path).at("master.pwd");
  struct Case {
    const char* what;
    std::string bytes;
    std::string error;
  };
  const Case cases[] = {
      {"not a ZIP file", "just some text\r\n",
       "zip: File \"master.pwd\" not found - Native error: 00015"},
      {"cut short", good.substr(0, good.size() - 30),
       "zip: File \"master.pwd\" not found - Native error: 00015"},
      {"data changed", crcBroken, "Native error: 00008"},
  };
  for (const Case& c : cases) {
    writeFile(path, c.bytes);
    ProgramRun run(dir);
    EXPECT_NO_THROW(run.session.startMasterDialog()) << c.what;
    try {
      run.session.checkMaster("Secret");
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos)
          << c.what << ": " << e.what();
    }
    EXPECT_FALSE(run.session.unlocked());
    EXPECT_EQ(readFile(path), c.bytes) << c.what;
  }

  // A master record damaged inside an intact archive.
  std::filesystem::remove(path);
  makeOldVault(path, {{"master.pwd", masterRecord.substr(0, masterRecord.size() - 20)}});
  ProgramRun run(dir);
  try {
    run.session.checkMaster("Secret");
    ADD_FAILURE() << "accepted";
  } catch (const VaultError& e) {
    EXPECT_STREQ(e.what(),
                 "The master password record (master.pwd) of the login vault is damaged.");
  }
}

// A write interrupted before the new file takes the old one's place leaves the old vault.
TEST(VaultSession, InterruptedApplyLeavesTheOldRecord) {
  TempDir dir;
  ProgramRun run(dir);
  createVault(run.session, "Secret");
  run.session.applySite(2, "bob", "old", "");
  const std::string before = readFile(run.session.vaultPath());
  auto& hook = vantor::platform::AtomicFile::beforeRenameHook();
  hook = [](const std::string&) { throw std::runtime_error("power cut"); };
  EXPECT_THROW(run.session.applySite(2, "bob", "new", "changed"), vantor::archive::ArchiveError);
  EXPECT_THROW(run.session.changeMaster("Other"), vantor::archive::ArchiveError);
  hook = nullptr;
  EXPECT_EQ(readFile(run.session.vaultPath()), before);
  EXPECT_EQ(run.session.MasterPassword(), "Secret");
  EXPECT_EQ(run.session.readSite(2).password, "old");
  ProgramRun next(dir);
  EXPECT_EQ(next.session.checkMaster("Secret"), MasterOutcome::Accepted);
}

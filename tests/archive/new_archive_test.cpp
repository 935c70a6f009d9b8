/*
 * Tests NewArchive, which builds a whole archive from entries added in order and puts it at the
 * path only when commit succeeds. The entries are read back through ArchiveStore and checked with
 * the unzip command. A build that is dropped without commit, and one whose rename is made to fail,
 * are then shown to leave the earlier bytes and no other file in the folder.
 */
#include "archive/new_archive.h"

#include <gtest/gtest.h>

#include "archive/archive_error.h"
#include "archive/archive_store.h"
#include "support/test_support.h"

using namespace vantor::archive;
using namespace vantor::test;

namespace {

const std::string kPassword = "fixture-pass";

// Opens a fresh read-only store on each call, so each read sees the file as it is on disk at that
// moment, always with kPassword.
std::string readEntry(const std::string& path, const std::string& name) {
  ArchiveStore store;
  store.FileName = path;
  store.Password = kPassword;
  store.openForReading();
  return store.ReadEntryText(name);
}

}  // namespace

// The archive appears at the path whole on commit, readable by the store and Info-ZIP; given
// up or failing before that, it leaves the old file and nothing beside it.
TEST(NewArchive, ReplacesTheFileWholeOnCommitOnly) {
  TempDir dir;
  const std::string path = dir.file("a.zip");
  {
    // More than one write's worth, in order.
    NewArchive first(path, kPassword);
    first.add("branding.txt", "BookID=one\r\n");
    // The name has a byte above 127 and is read back below as CAF\xE9.TXT, so the store's name
    // lookup is expected to match it regardless of letter case.
    first.add("caf\xE9.txt", std::string(200000, 'c'));
    first.add("siteinfo.txt", "Site1url=http://127.0.0.1/\r\n");
    first.add("product.des", std::string(3 << 20, 'p'));
    first.add("last.txt", "last");
    first.commit();
  }
  EXPECT_EQ(readEntry(path, "branding.txt"), "BookID=one\r\n");
  EXPECT_EQ(readEntry(path, "CAF\xE9.TXT"), std::string(200000, 'c'));
  EXPECT_TRUE(readEntry(path, "product.des") == std::string(3 << 20, 'p'));
  EXPECT_EQ(readEntry(path, "last.txt"), "last");
  {
    ArchiveStore store;
    store.FileName = path;
    // No password is set here, since listing the entry names is expected to work without one.
    store.openForReading();
    std::string names;
    for (const auto& e : store.entries()) names += e.name + " ";
    EXPECT_EQ(names, "branding.txt caf\xE9.txt siteinfo.txt product.des last.txt ");
  }
  CommandResult unzip = runCommand("unzip -tq -P " + kPassword + " " + path);
  EXPECT_EQ(unzip.exitCode, 0) << unzip.output;
  // Kept so the later dropped and failing builds can be shown to change nothing.
  const std::string before = readFile(path);

  {
    NewArchive abandoned(path, kPassword);
    abandoned.add("branding.txt", "BookID=two\r\n");
  }
  // The hook runs before the finished temporary file would be renamed over the path; throwing from
  // it makes the commit fail, which reaches the caller as ArchiveError with kErrorCannotWrite.
  auto& hook = vantor::platform::AtomicFile::beforeRenameHook();
  hook = [](const std::string&) { throw std::runtime_error("injected failure"); };
  try {
    NewArchive failing(path, kPassword);
    failing.add("branding.txt", "BookID=three\r\n");
    failing.commit();
    ADD_FAILURE() << "the commit did not fail";
  } catch (const ArchiveError& e) {
    EXPECT_EQ(e.code(), kErrorCannotWrite);
  }
  // Cleared before the plain archive commits, since the hook throws on every call and would make
  // that commit fail too.
  hook = nullptr;
  EXPECT_EQ(readFile(path), before);
  // Only a.zip is listed, so neither build left a temporary file behind.
  EXPECT_EQ(runCommand("ls -A " + dir.path()).output, "a.zip\n");

  // An archive without a password has plain entries.
  NewArchive plain(path, "");
  plain.add("a.txt", "open");
  plain.commit();
  EXPECT_EQ(runCommand("unzip -p " + path + " a.txt").output, "open");
}

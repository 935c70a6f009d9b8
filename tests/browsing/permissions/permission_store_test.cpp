// The file of the user's permission answers: what it holds, how a damaged one reads, and
// that an answer survives a failed write for the run.

#include "browsing/permissions/permission_store.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_io.h"
#include "support/test_support.h"

using namespace vantor::browsing;
using vantor::test::readFile;
using vantor::test::TempDir;
using vantor::test::writeFile;

namespace {

const std::string kHeader = "vantor-site-permissions 1\n";

TEST(PermissionStore, RemembersAcrossStoresAndForgets) {
  TempDir dir;
  const std::string path = dir.file("book.permissions");
  {
    PermissionStore store(path);
    EXPECT_TRUE(store.answers().empty());
    store.remember("https://Mail.test/", PagePermission::Notifications, true);
    store.remember("https://mail.test", PagePermission::Camera, false);
    store.remember("http://localhost:8080", PagePermission::Location, true);
    store.remember("https://mail.test", PagePermission::Camera, true);  // changed mind
  }
  EXPECT_EQ(readFile(path), kHeader +
                                "http://localhost:8080 location allow\n"
                                "https://mail.test notifications allow\n"
                                "https://mail.test camera allow\n");
  PermissionStore again(path);
  EXPECT_EQ(again.allowed("https://mail.test", PagePermission::Notifications), true);
  EXPECT_EQ(again.allowed("https://mail.test", PagePermission::Camera), true);
  EXPECT_EQ(again.allowed("https://mail.test", PagePermission::Microphone), std::nullopt);
  again.forget("https://mail.test/", PagePermission::Camera);
  again.forget("https://never.test", PagePermission::Camera);  // nothing to forget
  EXPECT_EQ(PermissionStore(path).allowed("https://mail.test", PagePermission::Camera),
            std::nullopt);
  EXPECT_EQ(PermissionStore(path).answers().size(), 2u);
  // No file of a writer is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(PermissionStore, RefusesWhatCanNeverBeKept) {
  TempDir dir;
  PermissionStore store(dir.file("p"));
  EXPECT_THROW(store.remember("file:///x", PagePermission::Camera, true), std::invalid_argument);
  EXPECT_THROW(store.remember("https://a.test", PagePermission::ClipboardRead, true),
               std::invalid_argument);
  EXPECT_TRUE(store.answers().empty());
}

// A file that is not exactly what the program writes counts as no answers at all, and the
// program goes on: sites then ask again.
TEST(PermissionStore, DamagedFileReadsAsNoAnswers) {
  const std::string good = "https://a.test camera allow\n";
  const std::string damaged[] = {
      "",
      "vantor-site-permissions 2\n" + good,
      "https://a.test camera allow\n",                   // no first line
      kHeader + "https://a.test camera allow",           // cut short
      kHeader + "https://a.test camera yes\n",           // answer
      kHeader + "https://a.test clipboard allow\n",      // kind never asked about
      kHeader + "https://A.test camera allow\n",         // origin not in its kept form
      kHeader + "https://a.test:443 camera allow\n",     // ditto
      kHeader + "file:///x camera allow\n",              // no such origin
      kHeader + "https://a.test  camera allow\n",        // two spaces
      kHeader + "https://a.test camera allow \n",        // trailing space
      kHeader + "https://a.test camera allow\r\n",       // CR
      kHeader + good + "https://a.test camera block\n",  // two answers for one
      kHeader + good + "\n",                             // empty line
      kHeader + std::string("https://a.test\0camera allow\n", 28),
  };
  for (const std::string& text : damaged) {
    EXPECT_EQ(parsePermissionFile(text), std::nullopt) << text;
    TempDir dir;
    writeFile(dir.file("p"), text);
    EXPECT_TRUE(PermissionStore(dir.file("p")).answers().empty()) << text;
  }
  EXPECT_EQ(parsePermissionFile(kHeader + good)->size(), 1u);
  EXPECT_EQ(parsePermissionFile(kHeader)->size(), 0u);

  // Too large to be the program's: not read at all.
  TempDir dir;
  std::string huge = kHeader;
  while (huge.size() <= kPermissionFileLimit) huge += good;
  writeFile(dir.file("p"), huge);
  EXPECT_TRUE(PermissionStore(dir.file("p")).answers().empty());
  // A folder where the file should be: no answers either.
  std::filesystem::create_directory(dir.file("folder"));
  EXPECT_TRUE(PermissionStore(dir.file("folder")).answers().empty());
}

// A damaged file is replaced whole at the next answer; a write that fails leaves the file as
// it was and the answer holding for the run.
TEST(PermissionStore, WritesAtomicallyAndKeepsAnswerWhenWriteFails) {
  TempDir dir;
  const std::string path = dir.file("p");
  writeFile(path, "garbage");
  PermissionStore store(path);
  store.remember("https://a.test", PagePermission::Microphone, false);
  EXPECT_EQ(readFile(path), kHeader + "https://a.test microphone block\n");

  // Killed before the rename: the old file stays whole.
  vantor::platform::AtomicFile::beforeRenameHook() = [](const std::string&) {
    throw std::system_error(EIO, std::generic_category());
  };
  EXPECT_THROW(store.remember("https://b.test", PagePermission::Camera, true),
               PermissionStoreError);
  vantor::platform::AtomicFile::beforeRenameHook() = nullptr;
  EXPECT_EQ(readFile(path), kHeader + "https://a.test microphone block\n");
  EXPECT_EQ(store.allowed("https://b.test", PagePermission::Camera), true);

  PermissionStore nowhere(dir.file("missing-folder/p"));
  EXPECT_THROW(nowhere.remember("https://a.test", PagePermission::Camera, true),
               PermissionStoreError);
  EXPECT_EQ(nowhere.allowed("https://a.test", PagePermission::Camera), true);
}

}  // namespace

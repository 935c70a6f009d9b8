// Files that writers killed before their commit left beside a target are removed; files a
// live writer may still own are not.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include "platform/file_io.h"
#include "support/test_support.h"

using namespace vantor::test;
using vantor::platform::AtomicFile;
using vantor::platform::removeAbandonedFiles;

namespace {

void makeOld(const std::string& path) {
  const timespec twoMinutesAgo{::time(nullptr) - 120, 0};
  const timespec times[2] = {twoMinutesAgo, twoMinutesAgo};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

}  // namespace

TEST(RemoveAbandonedFiles, TakesOnlyOldUnlockedFilesOfTheTarget) {
  TempDir dir;
  const std::string target = dir.file("a.zip");
  writeFile(target, "archive");
  writeFile(dir.file(".a.zip.new-Abc123"), "killed writer");  // old, nobody's: removed
  makeOld(dir.file(".a.zip.new-Abc123"));
  writeFile(dir.file(".a.zip.new-Fresh1"), "just created");  // may be a writer about to lock it
  writeFile(dir.file(".b.zip.new-Abc123"), "another target's");
  makeOld(dir.file(".b.zip.new-Abc123"));
  writeFile(dir.file(".a.zip.new-toolong"), "not a name AtomicFile makes");
  makeOld(dir.file(".a.zip.new-toolong"));

  // A live writer: its file is locked for as long as it writes, however old it is.
  AtomicFile writing(target);
  makeOld(writing.tempPath());

  removeAbandonedFiles(target);
  EXPECT_FALSE(fileExists(dir.file(".a.zip.new-Abc123")));
  for (const std::string& kept : {dir.file(".a.zip.new-Fresh1"), writing.tempPath(),
                                  dir.file(".b.zip.new-Abc123"), dir.file(".a.zip.new-toolong")})
    EXPECT_TRUE(fileExists(kept)) << kept;
  EXPECT_EQ(readFile(target), "archive");
}

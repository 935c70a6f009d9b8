// Which files the program may load as code: the rule on owners and modes, then real files.

#include "platform/trusted_code_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/test_support.h"

using namespace vantor;
using namespace vantor::test;

// Each case gives distrustReason the file's owner and mode, then its folder's owner and mode,
// judged for the user with uid 1000.
TEST(TrustedCodeFile, OwnersAndModesDecide) {
  constexpr uid_t user = 1000;
  constexpr mode_t file = S_IFREG | 0644;
  constexpr mode_t dir = S_IFDIR | 0755;
  struct Case {
    const char* what;
    platform::CodeFileFacts facts;
    const char* reason;  // part of the reason; "" when the file may be loaded
  } cases[] = {
      {"installed by root", {0, file, 0, dir}, ""},
      {"the user's own copy", {user, S_IFREG | 0700, user, S_IFDIR | 0700}, ""},
      {"user's file in root's folder", {user, file, 0, dir}, ""},
      {"another user's file", {1001, file, 0, dir}, "the file belongs to user 1001"},
      {"another user's folder", {0, file, 1001, dir}, "its folder belongs to user 1001"},
      {"group-writable file", {0, S_IFREG | 0664, 0, dir}, "the file is writable by its group"},
      {"world-writable file",
       {user, S_IFREG | 0646, user, dir},
       "the file is writable by everyone"},
      {"group-writable folder",
       {0, file, 0, S_IFDIR | 0775},
       "its folder is writable by its group"},
      {"sticky /tmp-like folder",
       {user, file, 0, S_IFDIR | S_ISVTX | 0777},
       "its folder is writable by its group"},
      {"not a regular file", {0, S_IFIFO | 0644, 0, dir}, "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string reason = platform::distrustReason(c.facts, user);
    // An empty expected reason means the case must come out loadable.
    if (*c.reason == '\0') {
      EXPECT_EQ(reason, "");
    } else {
      EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
  }
}

TEST(TrustedCodeFile, ChecksTheRealFileBehindALinkAndOpensIt) {
  TempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  writeFile(dir.file("module.so"), "code");
  ::chmod(dir.file("module.so").c_str(), 0644);
  ASSERT_EQ(::symlink(dir.file("module.so").c_str(), dir.file("link.so").c_str()), 0);

  // Trust is judged on the link's target, module.so, and loadPath reads that target's content.
  const platform::TrustedCodeFile linked(dir.file("link.so"));
  ASSERT_TRUE(linked.usable()) << linked.reason();
  EXPECT_EQ(readFile(linked.loadPath()), "code");

  ::chmod(dir.file("module.so").c_str(), 0664);
  const platform::TrustedCodeFile writable(dir.file("link.so"));
  EXPECT_FALSE(writable.usable());
  EXPECT_FALSE(writable.missing());
  EXPECT_NE(writable.reason().find("writable by its group"), std::string::npos)
      << writable.reason();

  // A missing file is unusable and reported as missing, which tells it apart from a refused one.
  const platform::TrustedCodeFile missing(dir.file("none.so"));
  EXPECT_FALSE(missing.usable());
  EXPECT_TRUE(missing.missing());
}

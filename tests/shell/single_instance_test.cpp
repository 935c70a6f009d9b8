#include "shell/single_instance.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/test_support.h"

using namespace vantor::shell;

// A lock held by one process keeps a second out, and is free again once the first ends.
TEST(SingleInstance, SecondProcessIsKeptOutUntilTheFirstEnds) {
  vantor::test::TempDir runtime;
  ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  EXPECT_EQ(instanceLockPath("vantor"), runtime.path() + "/vantor");

  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  pid_t holder = ::fork();
  if (holder == 0) {
    char c = acquireSingleInstance("vantor") ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    (void)!::read(release[0], &c, 1);
    ::_exit(0);
  }
  char answer = 0;
  ASSERT_EQ(::read(ready[0], &answer, 1), 1);
  EXPECT_EQ(answer, 'y');

  auto tryInChild = [] {
    pid_t p = ::fork();
    if (p == 0) ::_exit(acquireSingleInstance("vantor") ? 0 : 1);
    int status = 0;
    ::waitpid(p, &status, 0);
    return WEXITSTATUS(status) == 0;
  };
  EXPECT_FALSE(tryInChild());
  (void)!::write(release[1], "x", 1);
  int status = 0;
  ::waitpid(holder, &status, 0);
  EXPECT_TRUE(tryInChild());
}

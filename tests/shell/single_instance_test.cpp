#include "shell/single_instance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>

#include <filesystem>
#include <functional>
#include <optional>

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

namespace {

// Sets or clears an environment variable while it lives.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (saved_)
      ::setenv(name_, saved_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

unsigned modeOf(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st.st_mode & 07777;
}

}  // namespace

// Without a private runtime folder the lock goes into a folder of the user's own in the
// temporary folder; one that another user (or anyone) could have made first is not used,
// and the lock moves to the user's configuration folder instead.
TEST(SingleInstance, LockFolderIsPrivateToTheUser) {
  vantor::test::TempDir tmp, config, other;
  ScopedEnv tmpdir("TMPDIR", tmp.path().c_str());
  ScopedEnv configHome("XDG_CONFIG_HOME", config.path().c_str());
  const std::string own = "vantor-" + std::to_string(::geteuid());
  const std::string shared = tmp.path() + "/" + own;
  const std::string fallback = config.path() + "/" + own + "/vantor";

  {
    ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
    const mode_t mask = ::umask(0);  // a careless umask does not widen the folder
    EXPECT_EQ(instanceLockPath("vantor"), shared + "/vantor");
    ::umask(mask);
    EXPECT_EQ(modeOf(shared), 0700u);
    EXPECT_EQ(instanceLockPath("vantor"), shared + "/vantor") << "found again";
  }
  ::rmdir(shared.c_str());

  // A runtime folder others can write to is not used either.
  ::chmod(other.path().c_str(), 0755);
  struct Case {
    const char* what;
    std::function<void()> squat;  // makes the shared folder before the program does
  } cases[] = {
      {"folder readable by others", [&] { ::mkdir(shared.c_str(), 0755); }},
      {"plain file", [&] { vantor::test::writeFile(shared, ""); }},
      {"link to a private folder",
       [&] {
         ::mkdir((other.path() + "/private").c_str(), 0700);
         (void)!::symlink((other.path() + "/private").c_str(), shared.c_str());
       }},
      {"private folder of another user",
       [&] {
         ::mkdir(shared.c_str(), 0700);
         if (::geteuid() == 0) (void)!::chown(shared.c_str(), 65534, 65534);
       }},
  };
  for (const Case& c : cases) {
    if (std::string(c.what) == "private folder of another user" && ::geteuid() != 0) continue;
    SCOPED_TRACE(c.what);
    ScopedEnv runtime("XDG_RUNTIME_DIR", other.path().c_str());
    c.squat();
    EXPECT_EQ(instanceLockPath("vantor"), fallback);
    EXPECT_EQ(modeOf(config.path() + "/" + own), 0700u);
    const pid_t p = ::fork();
    if (p == 0) ::_exit(acquireSingleInstance("vantor") ? 0 : 1);
    int status = 0;
    ::waitpid(p, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the lock is taken there";
    std::filesystem::remove_all(shared);
  }
}

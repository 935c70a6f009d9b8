// Where the notes table lives, and the special folders it and other files are found in.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/user_folders.h"
#include "settings/notes_table_path.h"
#include "support/test_support.h"

using namespace vantor::settings;
namespace platform = vantor::platform;

namespace {

// Sets or removes environment variables for one test and puts them back afterwards.
class Environment {
 public:
  // Restores in reverse order, so a variable set more than once ends with the value saved by its
  // first set, which is its value from before the test.
  ~Environment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        ::unsetenv(it->first.c_str());
    }
  }
  // Records the current value (nullopt when unset) before changing it. A null value removes the
  // variable.
  void set(const std::string& name, const char* value) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value)
      ::setenv(name.c_str(), value, 1);
    else
      ::unsetenv(name.c_str());
  }

 private:
  // Name and earlier value for each set call, in call order.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace

TEST(NotesTablePath, ExecutableNameWithDbfInTheAppDataFolder) {
  struct Case {
    const char* exe;
    const char* table;
  };
  const Case cases[] = {
      {"/opt/vantor/vantor", "/home/u/.config/vantor.dbf"},
      {"/opt/vantor/vantor-demo", "/home/u/.config/vantor-demo.dbf"},
      {"/opt/vantor/Connector.exe", "/home/u/.config/Connector.dbf"},
      {"/opt/v.1/vantor", "/home/u/.config/vantor.dbf"},  // a dot in a folder isn't an extension
      {"/opt/vantor/vantor.1.2", "/home/u/.config/vantor.1.dbf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exe);
    EXPECT_EQ(notesTablePath("/home/u/.config", c.exe), c.table);
  }
  EXPECT_EQ(notesMemoPath("/home/u/.config/vantor.dbf"), "/home/u/.config/vantor.dbt");
  EXPECT_EQ(changeFileExt("seed/notes.dbf", ".dbt"), "seed/notes.dbt");
  // A backslash also separates folders, so the dot in "seed.v2" is not an extension and .dbt is
  // appended.
  EXPECT_EQ(changeFileExt("seed.v2\\notes", ".dbt"), "seed.v2\\notes.dbt");
}

TEST(SpecialFolders, FollowTheXdgVariablesAndFallBackToHome) {
  vantor::test::TempDir home;
  Environment env;
  // HOME ends in a slash, yet the results below have none doubled, so the trailing slash is
  // trimmed.
  env.set("HOME", (home.path() + "/").c_str());
  env.set("XDG_CONFIG_HOME", nullptr);
  env.set("TMPDIR", nullptr);
  env.set("XDG_DESKTOP_DIR", nullptr);
  EXPECT_EQ(platform::appDataFolder(), home.path() + "/.config");
  // With TMPDIR unset, the temporary folder is /tmp.
  EXPECT_EQ(platform::tempFolder(), "/tmp");
  EXPECT_EQ(platform::desktopFolder(), home.path() + "/Desktop");

  env.set("XDG_CONFIG_HOME", "relative/config");  // not absolute: ignored
  EXPECT_EQ(platform::appDataFolder(), home.path() + "/.config");
  // Absolute values are used with their trailing slash trimmed.
  env.set("XDG_CONFIG_HOME", "/srv/conf/");
  env.set("TMPDIR", "/var/tmp/");
  EXPECT_EQ(platform::appDataFolder(), "/srv/conf");
  EXPECT_EQ(platform::tempFolder(), "/var/tmp");

  env.set("XDG_CONFIG_HOME", home.path().c_str());
  // user-dirs.dirs is read from the configuration folder, and $HOME in its quoted values is
  // expanded.
  vantor::test::writeFile(home.file("user-dirs.dirs"),
                          "# written by xdg-user-dirs-update\n"
                          "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n"
                          "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
  EXPECT_EQ(platform::desktopFolder(), home.path() + "/Schreibtisch");
  // The XDG_DESKTOP_DIR variable takes precedence over the file.
  env.set("XDG_DESKTOP_DIR", "/data/desk");
  EXPECT_EQ(platform::desktopFolder(), "/data/desk");
}

TEST(SpecialFolders, ProgramFolderHoldsTheRunningExecutable) {
  const std::string exe = platform::executablePath();
  // The running test binary is named settings_test, and its folder is the program folder.
  EXPECT_EQ(exe.substr(exe.rfind('/') + 1), "settings_test");
  EXPECT_EQ(platform::programFolder() + "/settings_test", exe);

  vantor::test::TempDir dir;
  // Creates every missing folder along the path.
  platform::ensureFolder(dir.file("a/b/c"));
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("a/b/c").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  vantor::test::writeFile(dir.file("file"), "x");
  // A path through an existing plain file cannot become a folder and throws.
  EXPECT_THROW(platform::ensureFolder(dir.file("file/sub")), std::system_error);
}

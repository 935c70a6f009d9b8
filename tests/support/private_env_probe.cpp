// Run by private_env_check.sh with each test main(), as a developer starts a test program by
// hand: the folders its tests see must be fresh ones of this run, and what a test writes
// where the program keeps its files must land there.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#ifdef VANTOR_PROBE_WINDOWS
#include <QDir>
#include <QGuiApplication>
#include <QSettings>
#include <QStandardPaths>
#endif

#include "platform/user_folders.h"
#include "support/test_support.h"

namespace {

using vantor::test::writeFile;

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// An XDG folder as its readers find it: the variable, else its place under HOME.
std::string xdgFolder(const char* name, const char* underHome) {
  const std::string value = variable(name);
  return value.empty() ? variable("HOME") + "/" + underHome : value;
}

TEST(PrivateFolders, AreFreshAndOnlyTheUsers) {
  EXPECT_EQ(variable("VANTOR_TEST_ENV"), "private");
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                           "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
    SCOPED_TRACE(name);
    const std::string folder = variable(name);
    ASSERT_FALSE(folder.empty());
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "not fresh: " << folder;
  }
  EXPECT_TRUE(variable("XDG_DESKTOP_DIR").empty());
#ifdef VANTOR_PROBE_WINDOWS
  EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
#endif
}

// Where the program and the toolkit keep files; the check script looks for them in the HOME
// it gave the probe.
TEST(PrivateFolders, TakeWhatTestsWrite) {
  namespace platform = vantor::platform;
  platform::ensureFolder(platform::appDataFolder());
  writeFile(platform::appDataFolder() + "/probe.txt", "config");
  platform::ensureFolder(platform::desktopFolder());
  writeFile(platform::desktopFolder() + "/probe.desktop", "desktop");
  writeFile(platform::homeFolder() + "/.probe", "home");
  for (const std::string& folder :
       {xdgFolder("XDG_DATA_HOME", ".local/share"), xdgFolder("XDG_CACHE_HOME", ".cache")}) {
    platform::ensureFolder(folder);
    writeFile(folder + "/probe.txt", "data");
  }
#ifdef VANTOR_PROBE_WINDOWS
  QSettings settings(QStringLiteral("vantor-probe"), QStringLiteral("probe"));
  settings.setValue(QStringLiteral("written"), true);
  settings.sync();
  EXPECT_EQ(settings.status(), QSettings::NoError);
  for (auto location : {QStandardPaths::AppDataLocation, QStandardPaths::CacheLocation}) {
    const QString folder = QStandardPaths::writableLocation(location);
    ASSERT_TRUE(QDir().mkpath(folder));
    writeFile((folder + QStringLiteral("/probe.txt")).toStdString(), "qt");
  }
#endif
}

}  // namespace

// The program runs as its user code that Qt loads as plugins. A copy must not take plugins
// or a qt.conf from its own folder, where someone else may have put them: here a platform
// theme plugin that leaves a mark when loaded, planted beside the copy, under a qt.conf's
// plugin folder, and by a second account in a sticky shared folder.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/test_support.h"

using namespace vantor::test;

namespace {

// Runs the copy long enough for Qt to have loaded its platform and theme plugins.
CommandResult runCopy(const std::string& copy, const std::string& mark, const std::string& home) {
  return runCommand(
      "cd / && HOME=" + home + " XDG_CONFIG_HOME=" + home + "/config XDG_DATA_HOME=" + home +
      "/data XDG_CACHE_HOME=" + home + "/cache XDG_RUNTIME_DIR= TMPDIR=" + home +
      " QT_QPA_PLATFORM=offscreen QT_QPA_PLATFORMTHEME=planted VANTOR_PLANTED_MARK=" + mark +
      " timeout 6 " + copy + "; true");
}

}  // namespace

TEST(QtFolders, PluginsAndQtConfBesideACopyAreNotRead) {
  struct Case {
    const char* what;
    std::string plant;  // shell commands run in the copy's folder; $P is the plugin
    mode_t folderMode;
    bool secondAccount;  // the planted files belong to another user (needs root)
  } cases[] = {
      {"theme plugin beside the copy", "mkdir platformthemes && cp $P platformthemes/", 0700,
       false},
      {"qt.conf naming a plugin folder",
       "mkdir -p evil/platformthemes evil/platforms && cp $P evil/platformthemes/ && cp " +
           std::string(VANTOR_QT_PLUGINS) +
           "/platforms/libqoffscreen.so evil/platforms/ && "
           "printf '[Paths]\\nPlugins=%s/evil\\n' \"$PWD\" > qt.conf",
       0700, false},
      {"second account's plugin in a sticky folder",
       "mkdir platformthemes && cp $P platformthemes/ && chown -R 65534:65534 platformthemes",
       01777, true},
  };
  for (const Case& c : cases) {
    if (c.secondAccount && ::geteuid() != 0) continue;
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string folder = dir.file("copy");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(dir.file("home").c_str(), 0700), 0);
    ASSERT_EQ(runCommand("cp " + std::string(VANTOR_PROGRAM) + " " + folder + "/vantor").exitCode,
              0);
    ASSERT_EQ(runCommand("cd " + folder + " && P=" + std::string(VANTOR_PLANTED_PLUGIN) + " && " +
                         c.plant)
                  .exitCode,
              0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    const std::string mark = dir.file("mark");
    const CommandResult r = runCopy(folder + "/vantor", mark, dir.file("home"));
    EXPECT_FALSE(fileExists(mark)) << "the planted plugin ran\n" << r.output;
    EXPECT_EQ(r.output.find("refusing to start"), std::string::npos) << r.output;
  }
}

// The check itself: the same plugin, put where Qt's own plugins are looked for when the
// environment asks for them, is loaded, so a missing mark above means something.
TEST(QtFolders, ThePlantedPluginLeavesItsMarkWhenLoaded) {
  TempDir dir;
  ASSERT_EQ(
      runCommand("mkdir -p " + dir.file("plugins/platformthemes") + " && cp " +
                 std::string(VANTOR_PLANTED_PLUGIN) + " " + dir.file("plugins/platformthemes/"))
          .exitCode,
      0);
  const std::string mark = dir.file("mark");
  const CommandResult r = runCommand(
      "QT_PLUGIN_PATH=" + dir.file("plugins") +
      " QT_QPA_PLATFORM=offscreen QT_QPA_PLATFORMTHEME=planted VANTOR_PLANTED_MARK=" + mark + " " +
      std::string(VANTOR_PLANTED_PROBE));
  EXPECT_TRUE(fileExists(mark)) << r.output;
}

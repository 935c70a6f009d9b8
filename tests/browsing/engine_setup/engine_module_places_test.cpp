// Where the program looks for its web engine module.

#include "browsing/engine_setup/engine_module_places.h"

#include <gtest/gtest.h>

using vantor::browsing::engineModulePlaces;
using Places = std::vector<std::string>;

// Places come in order: the program's folder, then the installed one. A program folder equal to
// the installed one apart from a trailing slash gives one place, an empty or relative folder gives
// none, and "/" joins without a doubled slash.
TEST(EngineModulePlaces, BesideTheProgramThenTheInstalledFolderOnly) {
  const std::string installed = "/usr/lib/x86_64-linux-gnu/vantor";
  struct Case {
    const char* what;
    std::string programFolder;
    std::string installedFolder;
    Places expected;
  } cases[] = {
      {"a copy in the user's folder",
       "/home/u/apps",
       installed,
       {"/home/u/apps/m.so", "/usr/lib/x86_64-linux-gnu/vantor/m.so"}},
      {"the installed template itself", installed + "/", installed, {installed + "/m.so"}},
      {"program folder unknown", "", installed, {installed + "/m.so"}},
      {"relative folders are never used", "apps", "lib/vantor", {}},
      {"a copy in the root folder", "/", installed, {"/m.so", installed + "/m.so"}},
  };
  for (const Case& c : cases) {
    // Every case runs through the same assertion, so the trace names the one that failed.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(engineModulePlaces(c.programFolder, c.installedFolder, "m.so"), c.expected);
  }
}

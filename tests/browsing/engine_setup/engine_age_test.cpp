// How old the web engine is, and what the program does about it: scripts without V8's JIT,
// a warning for makers, the sandbox's absence said out loud.

#include "browsing/engine_setup/engine_age.h"

#include <gtest/gtest.h>

#include <map>

using namespace vantor::browsing;

namespace {
// Debian 12's engine, and one with current security fixes.
const EngineVersions kQt64{"6.4.2", "102.0.5005.177", "108.0.5359.94"};
const EngineVersions kCurrent{"6.10.2", "134.0.6998.208", "142.0.7444.175"};
}  // namespace

// Only the patch version decides: text that does not read as a version, including an empty string,
// a minus sign, a letter inside a number or a number too large, counts as old, while a bare "120"
// is new.
TEST(EngineAge, OldMeansSecurityFixesBeforeChromium120) {
  const struct {
    const char* patch;
    bool old;
  } cases[] = {
      {"108.0.5359.94", true}, {"119.0.6045.199", true},
      {"120.0.6099.0", false}, {"142.0.7444.175", false},
      {"120", false},          {"", true},
      {"unknown", true},       {"1x0.0", true},
      {"-121.0", true},        {"99999999999999999999.0", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.patch);
    // Only the third field varies here; the other two are the same for every case.
    EXPECT_EQ(engineIsOld({"6.x", "1.0", c.patch}), c.old);
  }
}

TEST(EngineAge, JitOffOnOldEnginesUnlessTheBrandingSays) {
  const struct {
    const char* value;
    bool offOnOld;
    bool offOnNew;
  } cases[] = {
      {"", true, false},     {"Maybe", true, false}, {"Yes", false, false}, {"YES", false, false},
      {"yes", false, false}, {"No", true, true},     {"no", true, true},    {" No", true, false},
  };
  // Yes in any letter case keeps the JIT on every engine, No in any letter case turns it off on
  // every engine, and anything else, a leading space before No included, turns it off on old
  // engines only.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("ScriptJIT=") + c.value);
    EXPECT_EQ(runScriptsWithoutJit(jitChoice(c.value), kQt64), c.offOnOld);
    EXPECT_EQ(runScriptsWithoutJit(jitChoice(c.value), kCurrent), c.offOnNew);
  }
}

TEST(EngineAge, JitlessFlagJoinsTheEngineFlagsOnce) {
  EXPECT_EQ(withJitlessFlag(""), "--js-flags=--jitless");
  const std::string rules = "--host-resolver-rules=\"MAP * 127.0.0.1\"";
  EXPECT_EQ(withJitlessFlag(rules), rules + " --js-flags=--jitless");
  // Applying it twice adds the flag once, so repeated setup never doubles it.
  EXPECT_EQ(withJitlessFlag(withJitlessFlag(rules)), rules + " --js-flags=--jitless");
}

TEST(EngineAge, VersionLineNamesEngineChromiumAndPatchLevel) {
  EXPECT_EQ(engineVersionLine(kQt64),
            "Web engine: Qt WebEngine 6.4.2, Chromium 102.0.5005.177, security patch level "
            "Chromium 108.0.5359.94");
  // Empty Chromium and patch versions are printed as unknown.
  EXPECT_EQ(
      engineVersionLine({"6.9.0", "", ""}),
      "Web engine: Qt WebEngine 6.9.0, Chromium unknown, security patch level Chromium unknown");
}

TEST(EngineAge, MakersAreWarnedOnlyAboutOldEngines) {
  const std::string warning = oldEngineWarning(kQt64);
  EXPECT_NE(warning.find("108.0.5359.94"), std::string::npos) << warning;
  // The warning names the engine's patch level and the version 120 that old engines fall short of.
  EXPECT_NE(warning.find("120"), std::string::npos) << warning;
  EXPECT_EQ(warning.find('\n'), std::string::npos) << "one sentence";
  // A current engine gets an empty warning, not a softer one.
  EXPECT_EQ(oldEngineWarning(kCurrent), "");
}

TEST(EngineAge, SandboxOffSaysWhy) {
  using Env = std::map<std::string, std::string>;
  const struct {
    Env env;
    bool root;
    const char* reasonHas;  // nullptr: the sandbox is on
  } cases[] = {
      {{}, false, nullptr},
      {{{"QTWEBENGINE_CHROMIUM_FLAGS", "--js-flags=--jitless"}}, false, nullptr},
      {{{"QTWEBENGINE_DISABLE_SANDBOX", "1"}}, false, "QTWEBENGINE_DISABLE_SANDBOX"},
      // The engine looks only at whether the variable is there.
      {{{"QTWEBENGINE_DISABLE_SANDBOX", ""}}, false, "QTWEBENGINE_DISABLE_SANDBOX"},
      {{{"QTWEBENGINE_DISABLE_SANDBOX", "0"}}, false, "QTWEBENGINE_DISABLE_SANDBOX"},
      {{{"QTWEBENGINE_CHROMIUM_FLAGS", "--foo --no-sandbox"}}, false, "--no-sandbox"},
      {{}, true, "root"},
  };
  for (const auto& c : cases) {
    // Looks names up in the case's map and gives nullptr for an absent variable, as getenv does.
    const auto variable = [&](const char* name) -> const char* {
      const auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    // Empty when the sandbox stays on; otherwise the reason names the variable, flag or root user
    // behind it, and sandboxOffNotice wraps it in one sentence.
    const auto reason = sandboxOffReason(variable, c.root);
    if (!c.reasonHas) {
      EXPECT_FALSE(reason) << *reason;
      continue;
    }
    ASSERT_TRUE(reason);
    EXPECT_NE(reason->find(c.reasonHas), std::string::npos) << *reason;
    EXPECT_EQ(sandboxOffNotice(*reason),
              "Web pages run without the web engine's sandbox (" + *reason + ").");
  }
}

/*
 * Sets the environment a test program needs when it is started by hand, before anything reads that
 * environment. The Qt variables are set in every case. The folders are made only when the marker
 * is absent, since its presence means CTest or a parent program already chose them. All folders
 * sit in one TempDir held by folders_, so they are removed when this object is destroyed at the
 * end of main().
 */
#include "support/private_test_env.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "support/test_support.h"

namespace vantor::test {

namespace {

bool isSet(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to the empty string counts as unset.
  return value && *value;
}

// mkdir's mode passes through the umask; chmod makes it exactly 0700.
std::string privateFolder(const std::string& parent, const char* name) {
  const std::string path = parent + "/" + name;
  // mkdir fails on an existing path, so each folder is new.
  if (::mkdir(path.c_str(), 0700) != 0 || ::chmod(path.c_str(), 0700) != 0)
    throw std::runtime_error("cannot make the test folder " + path);
  return path;
}

bool listsTestsOnly(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--gtest_list_tests") == 0) return true;
  return false;
}

}  // namespace

PrivateTestEnvironment::PrivateTestEnvironment(int argc, char** argv) {
  if (!isSet("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (::geteuid() == 0 && !isSet("QTWEBENGINE_DISABLE_SANDBOX"))
    ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  // Returning here leaves folders_ null, so nothing is removed at exit.
  if (isSet(kTestEnvironmentMarker)) return;

  folders_ = std::make_unique<TempDir>();
  const std::string& root = folders_->path();
  ::chmod(root.c_str(), 0700);
  const struct {
    const char* variable;
    const char* folder;
  } folders[] = {{"HOME", "home"},
                 {"XDG_CONFIG_HOME", "config"},
                 {"XDG_DATA_HOME", "data"},
                 {"XDG_CACHE_HOME", "cache"},
                 {"XDG_STATE_HOME", "state"},
                 {"XDG_RUNTIME_DIR", "runtime"}};
  for (const auto& f : folders) ::setenv(f.variable, privateFolder(root, f.folder).c_str(), 1);
  // The desktop folder is read from the (now private) config folder's user-dirs.dirs unless
  // this names one.
  ::unsetenv("XDG_DESKTOP_DIR");
  ::setenv(kTestEnvironmentMarker, "private", 1);
  // Left out when only listing tests, so the list output stays exactly gtest's.
  if (!listsTestsOnly(argc, argv))
    std::fprintf(stderr, "Test folders (HOME, XDG_*) in %s, removed at exit\n", root.c_str());
}

PrivateTestEnvironment::~PrivateTestEnvironment() = default;

}  // namespace vantor::test

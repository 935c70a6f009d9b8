#pragma once
// What CTest gives a test program, for one started by hand (under a debugger, say): HOME and
// the XDG folders of its own, so that it never reads or writes the developer's, and the
// offscreen display.

#include <memory>

namespace vantor::test {

class TempDir;

// The variable CTest's test properties set beside the folders they choose. A program that
// makes its own folders sets it too, so the test programs it starts keep them.
inline constexpr const char* kTestEnvironmentMarker = "VANTOR_TEST_ENV";

// Made first thing in main(), before any other thread or QApplication exists (it changes the
// environment). Without the marker: a fresh temporary folder (0700) holding HOME,
// XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME, XDG_STATE_HOME and XDG_RUNTIME_DIR, all
// 0700, removed with everything in it at destruction. Either way: QT_QPA_PLATFORM=offscreen
// unless a platform is named, and QTWEBENGINE_DISABLE_SANDBOX=1 for root, whose engine
// refuses its sandbox.
class PrivateTestEnvironment {
 public:
  PrivateTestEnvironment(int argc, char** argv);
  ~PrivateTestEnvironment();
  PrivateTestEnvironment(const PrivateTestEnvironment&) = delete;
  PrivateTestEnvironment& operator=(const PrivateTestEnvironment&) = delete;

 private:
  std::unique_ptr<TempDir> folders_;
};

}  // namespace vantor::test

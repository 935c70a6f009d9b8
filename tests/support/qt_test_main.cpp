// main() for test programs that drive real widgets: one QApplication for all tests.

#include <gtest/gtest.h>
#include <QApplication>

#include "support/private_test_env.h"

int main(int argc, char** argv) {
  // Private folders when started by hand, as CTest gives them. Widget tests need no display
  // unless one is asked for (test discovery runs them too).
  vantor::test::PrivateTestEnvironment environment(argc, argv);
  // For tests that start the web engine: every host under .test is loopback, the engine
  // runs without its sandbox (which it refuses to root), and pages see a made-up camera and
  // microphone, so device requests reach the program whatever the machine has.
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
          "--host-resolver-rules=\"MAP *.test 127.0.0.1\" --no-sandbox "
          "--use-fake-device-for-media-stream");
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // The web engine shares OpenGL contexts with the widgets; this must precede the application.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

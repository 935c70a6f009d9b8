// main() for test programs that drive real widgets: one QApplication for all tests.

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  // Widget tests need no display unless one is asked for (test discovery runs them too).
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The web engine shares OpenGL contexts with the widgets; this must precede the application.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

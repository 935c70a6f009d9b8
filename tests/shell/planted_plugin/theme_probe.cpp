// A bare Qt program with none of the program's precautions: it loads whatever theme plugin
// the environment names from the plugin folders Qt finds.

#include <QGuiApplication>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  return 0;
}

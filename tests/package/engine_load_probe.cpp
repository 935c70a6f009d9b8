// Loads the web engine module the way the program does, from wherever this program is put, and
// says what happened: "loaded", or the error the program would show. Exit code 0 or 1.

#include <QApplication>
#include <cstdio>

#include "browsing/engine_api/web_engine.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  try {
    vantor::browsing::webEngine();
  } catch (const vantor::browsing::WebEngineUnavailable& e) {
    std::printf("%s\n", e.what());
    return 1;
  }
  std::printf("loaded\n");
  return 0;
}

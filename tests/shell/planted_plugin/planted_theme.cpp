// A plugin another user could put beside a copy of the program: it names itself a platform
// theme and, once loaded, leaves a mark in the file that VANTOR_PLANTED_MARK names.

#include <QObject>
#include <QtPlugin>
#include <cstdio>
#include <cstdlib>

namespace {

__attribute__((constructor)) void markLoaded() {
  if (const char* mark = std::getenv("VANTOR_PLANTED_MARK")) {
    if (std::FILE* f = std::fopen(mark, "w")) {
      std::fputs("loaded\n", f);
      std::fclose(f);
    }
  }
}

}  // namespace

class PlantedTheme : public QObject {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPA.QPlatformThemeFactoryInterface.5.1" FILE
                        "planted.json")
};

#include "planted_theme.moc"

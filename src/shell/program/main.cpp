// Vantor Connector: one copy per user session; the main window is the whole program.

#include <cstdio>
#include <cstring>
#include <string>

#include "browsing/engine_api/web_engine.h"
#include "shell/command_line.h"
#include "shell/crash_report.h"
#include "shell/single_instance.h"
#include "shell/windows/engine_warm_up.h"
#include "shell/windows/graphics_setup.h"
#include "shell/windows/installed_qt_paths.h"
#include "shell/windows/main_window.h"
#include "shell/windows/tooltip_timing.h"
#include "shell/windows/vantor_application.h"

int main(int argc, char** argv) {
  // --help and --version need nothing of the desktop: answered first.
  const char* slash = argc > 0 ? std::strrchr(argv[0], '/') : nullptr;
  const std::string name = slash ? slash + 1 : (argc > 0 && *argv[0] ? argv[0] : "vantor");
  const auto engineLine = []() -> std::string {
    try {
      const vantor::browsing::EngineVersions versions = vantor::browsing::webEngineVersions();
      const std::string warning = vantor::browsing::oldEngineWarning(versions);
      return vantor::browsing::engineVersionLine(versions) +
             (warning.empty() ? "" : "\n" + warning);
    } catch (const vantor::browsing::WebEngineUnavailable& e) {
      return std::string("Web engine: not available (") + e.what() + ")";
    }
  };
  if (auto text = vantor::shell::informationAsked(argc, argv, name, engineLine)) {
    std::fputs(text->c_str(), stdout);
    return 0;
  }
  // A second copy ends at once and silently; the running copy stays as it is.
  if (!vantor::shell::acquireSingleInstance("vantor")) return 0;
  // A fault signal from here on leaves a report in the copy's files folder.
  vantor::shell::ShellEnvironment environment = vantor::shell::ShellEnvironment::fromSystem();
  environment.lastCrashReport = vantor::shell::startCrashReporting(
      environment.programFolder, environment.executablePath, qVersion());
  vantor::shell::keepQtToInstalledFolders();
  vantor::shell::GraphicsSetup graphics;
  vantor::shell::VantorApplication app(argc, argv);
  if (const std::string problem = vantor::shell::qtFoldersProblem(); !problem.empty()) {
    std::fprintf(stderr, "%s: refusing to start: %s\n", name.c_str(), problem.c_str());
    return 1;
  }
  graphics.applicationCreated();
  QApplication::setApplicationName(QStringLiteral("Vantor"));
  vantor::shell::installTooltipTiming(app);
  // The window may be a tool window (no taskbar button) or hidden in the tray: the program
  // ends when its close sequence has run, not when no window is left on screen.
  QApplication::setQuitOnLastWindowClosed(false);
  vantor::shell::TForm1 form(std::move(environment));
  QObject::connect(&form, &vantor::shell::TForm1::closed, &app, &QCoreApplication::quit,
                   Qt::QueuedConnection);
  if (form.StartupRefused()) return 0;  // the startup password was cancelled
  vantor::shell::warmUpAfterFirstPaint(form);
  form.show();
  return QApplication::exec();
}

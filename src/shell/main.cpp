// Vantor Connector: one copy per user session; the main window is the whole program.

#include "shell/engine_warm_up.h"
#include "shell/graphics_setup.h"
#include "shell/main_window.h"
#include "shell/single_instance.h"
#include "shell/tooltip_timing.h"
#include "shell/vantor_application.h"

int main(int argc, char** argv) {
  // A second copy ends at once and silently; the running copy stays as it is.
  if (!vantor::shell::acquireSingleInstance("vantor")) return 0;
  vantor::shell::GraphicsSetup graphics;
  vantor::shell::VantorApplication app(argc, argv);
  graphics.applicationCreated();
  QApplication::setApplicationName(QStringLiteral("Vantor"));
  vantor::shell::installTooltipTiming(app);
  // The window may be a tool window (no taskbar button) or hidden in the tray: the program
  // ends when its close sequence has run, not when no window is left on screen.
  QApplication::setQuitOnLastWindowClosed(false);
  vantor::shell::TForm1 form(vantor::shell::ShellEnvironment::fromSystem());
  QObject::connect(&form, &vantor::shell::TForm1::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  if (form.StartupRefused()) return 0;  // the startup password was cancelled
  vantor::shell::warmUpAfterFirstPaint(form);
  form.show();
  return QApplication::exec();
}

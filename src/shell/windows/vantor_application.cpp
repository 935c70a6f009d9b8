#include "shell/windows/vantor_application.h"

#include "ui/ansi_text.h"
#include "ui/error_report.h"

namespace vantor::shell {

VantorApplication::VantorApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VantorApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    // Core errors carry ANSI text, as the user is meant to read it.
    ui::reportError(ui::fromAnsi(e.what()));
  } catch (...) {
    ui::reportError(QStringLiteral("An unexpected error ended the action."));
  }
  return false;
}

}  // namespace vantor::shell

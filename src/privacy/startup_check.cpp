// The main window's start-up step that asks for the startup password of a branded copy.

#include <QLineEdit>

#include "platform/codepage.h"
#include "privacy/startup_password.h"
#include "privacy/startup_password_dialog.h"
#include "shell/main_window.h"
#include "ui/ansi_text.h"

namespace vantor::shell {

// A fresh dialog for every attempt, with no message for a wrong entry and no limit on the
// attempts. Cancel (or closing the dialog) marks the start-up as refused: the window must
// then never be shown, and the program ends without its close sequence.
bool TForm1::StartupAccepted() {
  const std::string& expected = BrandingSettings.StartUpPassword;
  if (expected.empty()) return true;
  for (;;) {
    QString typed;
    {
      // Owned by the application, not by this window, which is not shown yet.
      privacy::Tstartpwfrm dialog;
      dialog.exec();
      if (!dialog.StartupAccepted) break;
      typed = dialog.edpw->text();
    }
    std::string entry;
    try {
      entry = ui::toAnsi(typed);
    } catch (const platform::CodepageError&) {
      continue;  // a character the settings can't hold: it can't be the password
    }
    if (privacy::startupPasswordMatches(expected, entry)) return true;
  }
  StartupRefused = true;
  return false;
}

}  // namespace vantor::shell

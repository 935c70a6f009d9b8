#include "privacy/windows/startup_check.h"

#include <QLineEdit>

#include "platform/codepage.h"
#include "privacy/startup_password.h"
#include "privacy/windows/startup_password_dialog.h"
#include "ui/ansi_text.h"

namespace vantor::privacy {

bool startupPasswordAccepted(const std::string& expected) {
  if (expected.empty()) return true;
  for (;;) {
    QString typed;
    {
      // Owned by the application, not by the main window, which is not shown yet.
      Tstartpwfrm dialog;
      dialog.exec();
      if (!dialog.StartupAccepted) return false;
      typed = dialog.edpw->text();
    }
    std::string entry;
    try {
      entry = ui::toAnsi(typed);
    } catch (const platform::CodepageError&) {
      continue;  // a character the settings can't hold: it can't be the password
    }
    if (startupPasswordMatches(expected, entry)) return true;
  }
}

}  // namespace vantor::privacy

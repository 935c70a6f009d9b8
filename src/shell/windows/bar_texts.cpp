/*
 * Holds the tooltip, accessible name and shortcut of the bar's seventeen other buttons in one
 * fixed table, and makes the site buttons' shortcuts and names from their number instead of a
 * table.
 */
#include "shell/windows/bar_texts.h"

#include <array>

namespace vantor::shell {
namespace {

// The shortcuts follow desktop habits where one exists (F5, Escape, Alt+Left, F1 for help,
// Alt+F7/F9/F10 for the window's move, minimise and maximise); the others take the initial
// of what they do.
const std::array<BarButtonText, 17> kTexts{{
    {"btnmin", "Minimize to System Tray", "Minimize to the system tray", "Alt+F9"},
    {"btnfree",
     "Click to Connect to the Free Software Page and See the Latest Software Available for "
     "Download",
     "Free software page", "Alt+F"},
    {"btnurl", "Set the Links of the Custom Websites 1 to 10", "Edit the site links", "Alt+E"},
    {"btnpassword",
     "Click here to see/change the userID, password or Notes on the site you are connected to "
     "right now",
     "Login vault: user ID, password and notes of this site", "Alt+K"},
    {"SpeedButton2",
     "Click here to copy the UserID for this site to the clipboard so you can paste it into the "
     "form",
     "Copy user ID", "Alt+U"},
    {"SpeedButton1",
     "Click here to copy the PASSWORD for this site to the clipboard so you can paste it into the "
     "form",
     "Copy password", "Alt+P"},
    {"btnwbback", "Go to the previous page", "Back", "Alt+Left"},
    {"btnwbfor", "Go to the next page", "Forward", "Alt+Right"},
    {"btnwbstop", "Stop browsing the webpage", "Stop", "Escape"},
    {"btnwbrefresh", "Refresh the current webpage", "Reload", "F5"},
    {"btnpanic", "Panic Button", "Panic button", "F12"},
    {"btnnotes", "Notes Database", "Notes", "Alt+N"},
    {"btncamera", "Click here to connect to Video and More help on using this software",
     "Videos and help", "F1"},
    {"btnmove", "Move the Window", "Move the window", "Alt+F7"},
    {"btnmax", "Maximize/Restore", "Maximize or restore", "Alt+F10"},
    {"btnabout", "About", "About", "Alt+A"},
    {"btnexit", "Exit", "Exit", "Ctrl+Q"},
}};

}  // namespace

// The span views the static table, so it stays valid for the whole run and nothing is copied.
std::span<const BarButtonText> barButtonTexts() { return kTexts; }

// The remainder maps site 10 to Alt+0 and sites 1 to 9 to Alt+1 to Alt+9.
QKeySequence siteButtonKeys(int n) { return QKeySequence(QStringLiteral("Alt+%1").arg(n % 10)); }

QString siteButtonName(int n, const QString& siteText) {
  // Text that is only spaces counts as no text, giving plain "Site 3".
  const QString trimmed = siteText.trimmed();
  // The two-argument arg fills both places in one pass, so a "%1" inside the site's text stays as
  // typed. For n 3 and " Library catalogue " the name is "Site 3: Library catalogue".
  return trimmed.isEmpty() ? QStringLiteral("Site %1").arg(n)
                           : QStringLiteral("Site %1: %2").arg(QString::number(n), trimmed);
}

}  // namespace vantor::shell

#pragma once
// What the button bar's buttons say: tooltip, accessible name and keyboard shortcut, kept
// together so that the mouse, the screen reader and the keyboard describe the same action.

#include <QKeySequence>
#include <QString>
#include <span>

namespace vantor::shell {

struct BarButtonText {
  const char* objectName;
  const char* tooltip;
  const char* accessibleName;  // what a screen reader announces
  const char* keys;            // the shortcut in portable text, e.g. "Alt+Left"
};

// Every button of the bar but the ten site buttons, in the bar's order from the top.
std::span<const BarButtonText> barButtonTexts();

// Site button n (1 .. 10): its shortcut (Alt+1 .. Alt+9, Alt+0) and its name after the
// site's text from the settings ("Site 3: Library catalogue", or "Site 3" without a text).
QKeySequence siteButtonKeys(int n);
QString siteButtonName(int n, const QString& siteText);

// Shortcuts that belong to no button.
inline constexpr const char* kLockVaultKeys = "Ctrl+L";
inline constexpr const char* kBarFocusKeys = "F6";

}  // namespace vantor::shell

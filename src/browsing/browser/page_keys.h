#pragma once
// The keys a site browser answers while its page has the focus. None of them is a key of
// the main window's bar (shell/windows/bar_texts.h), whose keys use Alt, F-keys other than F3, and
// Ctrl+L / Ctrl+Q.

namespace vantor::browsing {

inline constexpr const char* kPrintKeys = "Ctrl+P";
inline constexpr const char* kFindKeys = "Ctrl+F";
inline constexpr const char* kFindNextKeys = "F3";
inline constexpr const char* kFindPreviousKeys = "Shift+F3";
// Ctrl+plus is Ctrl+Shift+= on many keyboards, so Ctrl+= zooms in as well.
inline constexpr const char* kZoomInKeys[] = {"Ctrl++", "Ctrl+="};
inline constexpr const char* kZoomOutKeys = "Ctrl+-";
inline constexpr const char* kZoomResetKeys = "Ctrl+0";

}  // namespace vantor::browsing

#pragma once
// The desktop shortcut of "Add Me To Desktop": an XDG desktop launcher named
// "Shortcut to <executable's file name>.desktop" in the user's desktop folder, pointing at the
// running executable, with the program's icon installed into the user's icon theme folder.

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantor::shell {

// The launcher can't be made at all (a program path that a launcher can't hold).
class ShortcutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The icon theme name the launcher asks for; the icon files are installed under it.
inline constexpr const char* kProgramIconName = "vantor-connector";

// What the launcher starts and how it is described.
struct ShortcutProperties {
  std::string executablePath;  // full path of the executable: the launcher's target
  std::string programFolder;   // the working folder of the started program
  std::string mainTitle;       // ANSI bytes: the launcher's name and description
};

// The program's icon in the sizes it comes in, as files to install.
struct ProgramIcon {
  std::vector<std::pair<int, std::string>> pngBySize;  // edge length in pixels, PNG bytes
  std::string svg;                                     // scalable form; empty for none
};

// Where the launcher and the icon go, and how the desktop is told to trust the launcher.
struct ShortcutPlace {
  std::string desktopFolder;
  // The user's hicolor icon theme folder ($XDG_DATA_HOME/icons/hicolor).
  std::string iconThemeFolder;
  // Marks the written launcher as trusted by the desktop; must not block. Failures are
  // ignored: the launcher works without the mark, the desktop only asks once more.
  std::function<void(const std::string& launcherPath)> markTrusted;

  // The user's own folders, and `gio set ... metadata::trusted true` when gio is installed.
  static ShortcutPlace fromSystem();
};

struct ShortcutResult {
  std::string launcherPath;
  bool saved = false;
  // Why the launcher could not be saved, in words for the user; empty when it was saved.
  // UTF-8, since it names the folder as the file system does.
  std::string problem;
};

// "Shortcut to <file name of executablePath>.desktop".
std::string launcherFileName(const std::string& executablePath);

// The launcher's text (UTF-8, LF line ends). Throws ShortcutError when the executable's
// path or the program folder is not UTF-8 or holds a control character a launcher can't
// carry.
std::string desktopEntryText(const ShortcutProperties& properties);

// Writes (or replaces) the launcher and installs the icon. The launcher is written
// atomically and made executable; a launcher that can't be saved is reported in the
// result, not thrown, so the window can still go on. The icon is best effort: a launcher
// without its icon still starts the program. Throws ShortcutError as desktopEntryText does.
ShortcutResult writeDesktopShortcut(const ShortcutProperties& properties,
                                    const ShortcutPlace& place, const ProgramIcon& icon);

// Value encodings of desktop entry files.
// A string value: backslash, newline, tab and carriage return escaped, and blanks at either
// end written as \s so that readers don't trim them.
std::string escapeDesktopString(std::string_view value);
// One argument of an Exec line: double-quoted with ", `, $ and \ escaped, and every % doubled;
// the result still needs escapeDesktopString as part of the Exec value.
std::string quoteExecArgument(std::string_view argument);

}  // namespace vantor::shell

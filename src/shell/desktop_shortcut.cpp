#include "shell/desktop_shortcut.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/codepage.h"
#include "platform/file_io.h"
#include "platform/user_folders.h"

extern char** environ;

namespace vantor::shell {
namespace {

// Control characters other than newline, tab and carriage return have no escape in a
// desktop entry value.
bool isUnescapableControl(unsigned char c) {
  return (c < 0x20 && c != '\n' && c != '\t' && c != '\r') || c == 0x7F;
}

// A path written into the launcher must come back byte for byte, so one that a desktop
// entry can't carry is refused rather than altered.
std::string checkedPath(const std::string& path, const char* what) {
  try {
    platform::convertText(path, "UTF-8", "UTF-8");
  } catch (const platform::CodepageError&) {
    throw ShortcutError(std::string("The desktop shortcut can't be made: ") + what +
                        " is not a UTF-8 name, which a desktop launcher can't hold.");
  }
  for (unsigned char c : path) {
    if (isUnescapableControl(c))
      throw ShortcutError(std::string("The desktop shortcut can't be made: ") + what +
                          " holds a control character, which a desktop launcher can't hold.");
  }
  return path;
}

// MainTitle in UTF-8. Bytes the ANSI code page leaves undefined become U+FFFD, control
// characters a launcher can't carry become blanks: a title is shown, never refused.
std::string titleInUtf8(const std::string& ansi) {
  std::string out;
  std::string_view rest(ansi);
  while (!rest.empty()) {
    try {
      out += platform::ansiToUtf8(rest);
      break;
    } catch (const platform::CodepageError& e) {
      const std::size_t bad = std::min(e.offset(), rest.size() - 1);
      out += platform::ansiToUtf8(rest.substr(0, bad));
      out += "\xEF\xBF\xBD";
      rest.remove_prefix(bad + 1);
    }
  }
  for (char& c : out) {
    if (isUnescapableControl(static_cast<unsigned char>(c))) c = ' ';
  }
  return out;
}

std::string fileNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t currentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

void writeFileAtomically(const std::string& path, std::string_view bytes, mode_t mode) {
  platform::AtomicFile file(path);
  platform::writeAll(file.fd(), bytes);
  if (::fchmod(file.fd(), mode) != 0)
    throw std::system_error(errno, std::generic_category(), "chmod");
  file.commit();
}

std::string whyNotSaved(const std::string& folder, const std::error_code& code) {
  std::string reason;
  switch (code.value()) {
    case ENOENT:
      reason = "the folder does not exist";
      break;
    case ENOTDIR:
      reason = "it is not a folder";
      break;
    case EACCES:
    case EPERM:
      reason = "you are not allowed to write to it";
      break;
    case EROFS:
      reason = "it is on a read-only disk";
      break;
    case ENOSPC:
    case EDQUOT:
      reason = "the disk is full";
      break;
    default:
      reason = code.message();
      break;
  }
  return "The shortcut could not be saved in the desktop folder \"" + folder + "\": " + reason +
         ".";
}

// Best effort: a launcher without its icon still starts the program.
void installIcon(const std::string& themeFolder, const ProgramIcon& icon) {
  if (themeFolder.empty()) return;
  const mode_t mode = 0644 & ~currentUmask();
  auto install = [&](const std::string& sizeFolder, const char* extension,
                     const std::string& bytes) {
    try {
      const std::string folder = themeFolder + "/" + sizeFolder + "/apps";
      platform::ensureFolder(folder);
      writeFileAtomically(folder + "/" + kProgramIconName + extension, bytes, mode);
    } catch (const std::system_error&) {
    }
  };
  for (const auto& [size, png] : icon.pngBySize) {
    install(std::to_string(size) + "x" + std::to_string(size), ".png", png);
  }
  if (!icon.svg.empty()) install("scalable", ".svg", icon.svg);
}

std::string findInPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string_view rest(path && *path ? path : "/usr/local/bin:/usr/bin:/bin");
  while (true) {
    const std::size_t colon = rest.find(':');
    const std::string_view folder = rest.substr(0, colon);
    if (!folder.empty() && folder.front() == '/') {
      const std::string candidate = std::string(folder) + "/" + program;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    if (colon == std::string_view::npos) return {};
    rest.remove_prefix(colon + 1);
  }
}

// Runs `gio set FILE metadata::trusted true` detached: the grandchild is adopted by init, so
// the program neither waits for gio nor leaves a zombie behind. Output goes to /dev/null.
void markTrustedWithGio(const std::string& launcherPath) {
  const std::string gio = findInPath("gio");
  if (gio.empty()) return;
  std::string args[] = {gio, "set", launcherPath, "metadata::trusted", "true"};
  char* argv[] = {args[0].data(), args[1].data(), args[2].data(),
                  args[3].data(), args[4].data(), nullptr};
  // Only async-signal-safe calls between fork and exec: the program has other threads.
  const pid_t child = ::fork();
  if (child < 0) return;
  if (child == 0) {
    if (::fork() == 0) {
      const int null = ::open("/dev/null", O_RDWR);
      if (null >= 0) {
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
      }
      ::execve(argv[0], argv, environ);
    }
    ::_exit(0);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

std::string escapeDesktopString(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  const std::size_t first = value.find_first_not_of(' ');
  const std::size_t last = value.find_last_not_of(' ');
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case ' ':
        // Readers trim blanks around the value; escaped ones stay.
        out += (first == std::string_view::npos || i < first || i > last) ? "\\s" : " ";
        break;
      default:
        out += c;
        break;
    }
  }
  return out;
}

std::string quoteExecArgument(std::string_view argument) {
  std::string out = "\"";
  for (const char c : argument) {
    switch (c) {
      case '"':
      case '`':
      case '$':
      case '\\':
        out += '\\';
        out += c;
        break;
      case '%':
        out += "%%";
        break;
      default:
        out += c;
        break;
    }
  }
  out += '"';
  return out;
}

std::string launcherFileName(const std::string& executablePath) {
  return "Shortcut to " + fileNameOf(executablePath) + ".desktop";
}

std::string desktopEntryText(const ShortcutProperties& properties) {
  const std::string exe = checkedPath(properties.executablePath, "the program's path");
  const std::string folder = checkedPath(properties.programFolder, "the program's folder");
  std::string title = titleInUtf8(properties.mainTitle);
  // A launcher needs a name; before the settings are loaded there is no title yet.
  if (title.find_first_not_of(" \t\r\n") == std::string::npos) title = fileNameOf(exe);
  const std::string name = escapeDesktopString(title);

  std::string text = "[Desktop Entry]\n";
  text += "Type=Application\n";
  text += "Version=1.0\n";
  text += "Name=" + name + "\n";
  // No Comment: the shortcut has nothing to add to the title, and one that repeats it is
  // what desktop checkers warn about.
  text += "Exec=" + escapeDesktopString(quoteExecArgument(exe)) + "\n";
  text += "Path=" + escapeDesktopString(folder) + "\n";
  text += std::string("Icon=") + kProgramIconName + "\n";
  text += "Terminal=false\n";
  return text;
}

ShortcutResult writeDesktopShortcut(const ShortcutProperties& properties,
                                    const ShortcutPlace& place, const ProgramIcon& icon) {
  const std::string text = desktopEntryText(properties);
  ShortcutResult result;
  if (place.desktopFolder.empty()) {
    result.problem = "The shortcut could not be saved: there is no desktop folder.";
    return result;
  }
  result.launcherPath = place.desktopFolder + "/" + launcherFileName(properties.executablePath);

  // The icon first, so that a desktop that notices the new launcher finds its icon too.
  installIcon(place.iconThemeFolder, icon);

  try {
    // Executable for its owner, and as readable as the user's other new files.
    writeFileAtomically(result.launcherPath, text, (0755 & ~currentUmask()) | 0700);
  } catch (const std::system_error& e) {
    result.problem = whyNotSaved(place.desktopFolder, e.code());
    return result;
  }
  result.saved = true;
  if (place.markTrusted) place.markTrusted(result.launcherPath);
  return result;
}

ShortcutPlace ShortcutPlace::fromSystem() {
  ShortcutPlace place;
  place.desktopFolder = platform::desktopFolder();
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const std::string data = dataHome && dataHome[0] == '/'
                               ? std::string(dataHome)
                               : platform::homeFolder() + "/.local/share";
  place.iconThemeFolder = data + "/icons/hicolor";
  place.markTrusted = markTrustedWithGio;
  return place;
}

}  // namespace vantor::shell

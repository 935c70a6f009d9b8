/*
 * Scans the arguments for the first --help, -h or --version and returns the text to print for it;
 * when none is present it returns nothing and the program goes on to start.
 */
#include "shell/command_line.h"

#include <string_view>

#include "platform/version_text.h"

namespace vantor::shell {

std::optional<std::string> informationAsked(int argc, const char* const* argv,
                                            const std::string& program,
                                            const std::function<std::string()>& engineLine) {
  // Starting at 1 skips the program name, and the first matching argument wins: "--version --help"
  // prints the version.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--version")
      return platform::versionText(program) + (engineLine ? engineLine() + "\n" : "");
    if (arg == "--help" || arg == "-h")
      return "Usage: " + program +
             " [--help] [--version]\n\n"
             "Opens this copy's websites in one window, with its login vault, notes and privacy\n"
             "guards. Everything else the copy does comes from the settings archive appended to\n"
             "the program. Other arguments are ignored.\n\n"
             "  -h, --help   show this help\n"
             "  --version    show the version\n";
  }
  return std::nullopt;
}

}  // namespace vantor::shell

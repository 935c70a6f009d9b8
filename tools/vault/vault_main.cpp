// vantor-vault: the login vault from the command line, on the same core as the program's
// windows.

#include <cstring>
#include <iostream>
#include <map>
#include <stdexcept>

#include "platform/version_text.h"
#include "vault_commands.h"

namespace {

using namespace vantor::vaulttool;

// One row of the command table: the function to run, the exact number of operands it takes, and
// its usage line and help text.
struct Command {
  int (*run)(const Invocation&);
  std::size_t operands;
  const char* usage;
  const char* help;
};

const std::map<std::string, Command>& commands() {
  // A function-local static, built on first use, so main and printUsage share one table; std::map
  // keeps it sorted, so usage lists the commands alphabetically.
  static const std::map<std::string, Command> table = {
      {"create",
       {createCommand, 1, "create VAULT",
        "Gives VAULT its master password (made when missing). Refused when VAULT\n"
        "already has one.\n"}},
      {"check",
       {checkCommand, 1, "check VAULT",
        "Tells whether the master password opens VAULT. A vault whose master password\n"
        "is still stored in the older clear form is rewritten in the sealed form.\n"}},
      {"change",
       {changeCommand, 1, "change VAULT",
        "Asks for the master password, then for the new one. The site entries stay as\n"
        "they are.\n"}},
      {"get",
       {getCommand, 3, "get VAULT SITE id|pw|note",
        "Writes the user ID, password or notes of website SITE (1 to 10) to standard\n"
        "output, followed by a line break.\n"}},
      {"set",
       {setCommand, 3, "set VAULT SITE id|pw|note",
        "Stores the user ID, password or notes of website SITE (1 to 10), read from\n"
        "standard input after the master password. A user ID or password is one line\n"
        "of at most 80 characters.\n"}},
      {"list",
       {listCommand, 1, "list VAULT",
        "Tells which websites have which entries stored, never their contents.\n"
        "Needs no master password.\n"}},
  };
  return table;
}

constexpr char kPasswordHelp[] =
    "The master password is read from the terminal without echo or, when standard input is\n"
    "not a terminal, as its first line (for change, the new one as the second line). It is\n"
    "never taken from the command line. Text is UTF-8.\n"
    "Exit codes: 0 success, 1 wrong master password, 2 any other error.\n";

void printUsage(std::ostream& out) {
  out << "Usage: vantor-vault COMMAND VAULT ...\n\nCommands:\n";
  for (const auto& [name, cmd] : commands()) out << "  vantor-vault " << cmd.usage << "\n";
  out << "\n"
      << kPasswordHelp
      << "vantor-vault COMMAND --help describes one command; vantor-vault --version shows the\n"
      << "version.\n";
}

}  // namespace

int main(int argc, char** argv) {
  // --version is recognized only as the first argument.
  if (argc >= 2 && !std::strcmp(argv[1], "--version")) {
    std::cout << vantor::platform::versionText("vantor-vault");
    return kExitOk;
  }
  // Without any argument the usage goes to standard error with exit code 2; an explicit -h or
  // --help prints it to standard output with exit code 0.
  if (argc < 2 || !std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "--help")) {
    printUsage(argc < 2 ? std::cerr : std::cout);
    return argc < 2 ? kExitError : kExitOk;
  }
  const std::string name = argv[1];
  auto found = commands().find(name);
  if (found == commands().end()) {
    std::cerr << "vantor-vault: unknown command '" << name << "'\n";
    printUsage(std::cerr);
    return kExitError;
  }
  const Command& cmd = found->second;
  TerminalInput input;
  Invocation call{{}, &input, &std::cout, &std::cerr};
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    // A --help anywhere after the command wins, even after operands or before a wrong operand
    // count, and prints only that command's help.
    if (arg == "-h" || arg == "--help") {
      std::cout << "Usage: vantor-vault " << cmd.usage << "\n\n"
                << cmd.help << "\n"
                << kPasswordHelp;
      return kExitOk;
    }
    // A lone "-" is kept as an operand; any longer word that starts with '-' is refused.
    if (arg.size() > 1 && arg[0] == '-') {
      std::cerr << "vantor-vault " << name << ": unknown option " << arg << "\n";
      return kExitError;
    }
    call.operands.push_back(arg);
  }
  // The operand count must match exactly, so extra operands are refused rather than ignored.
  if (call.operands.size() != cmd.operands) {
    std::cerr << "Usage: vantor-vault " << cmd.usage << "\n";
    return kExitError;
  }
  // Any std::exception from a command, including std::invalid_argument from a bad SITE or FIELD,
  // becomes exit code 2 with the command's name in front.
  try {
    return cmd.run(call);
  } catch (const std::exception& e) {
    std::cerr << "vantor-vault " << name << ": " << e.what() << "\n";
    return kExitError;
  }
}

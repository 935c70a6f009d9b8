// vantor-brand: makes and inspects branded copies of the program.

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>

#include "archive/archive_error.h"
#include "brand_commands.h"
#include "build_config.h"
#include "fd_output.h"
#include "platform/version_text.h"

namespace {

using vantor::brand::Options;
using Handler = int (*)(const Options&, std::ostream&, std::ostream&);

// One row of the command table. main looks the row up by the first argument, checks the operand
// count and needsOutput against what was parsed, and only then calls run.
struct Command {
  Handler run;
  // The count must match exactly. It is compared after attach's missing executable has been filled
  // in, so attach always ends with two operands.
  std::size_t operands;  // how many operands; attach may leave out its first one
  // When true, a command run without -o or --output is a usage error with exit code 2.
  bool needsOutput;
  const char* usage;
  const char* help;
};

// The table is a function-local static, built on first use. Because std::map keeps its keys
// sorted, printUsage lists the commands alphabetically: attach, cat, deb, extract, hash-password,
// list, pack.
const std::map<std::string, Command>& commands() {
  static const std::map<std::string, Command> table = {
      {"pack",
       {vantor::brand::packCommand, 1, true, "pack DIR -o ARCHIVE [--all-files]",
        "Writes the files of DIR that the program reads as the entries of a new settings\n"
        "archive: branding.txt, siteinfo.txt, product.des, mainbanner.jpg, softart.jpg and\n"
        "the notes table seed that NotesDatabase names with its .dbt memo (with --vault:\n"
        "master.pwd and siteinfo1.id to siteinfo10.note). Files of other names are skipped\n"
        "with a note, unless --all-files is given. branding.txt, siteinfo.txt and\n"
        "product.des are read as UTF-8 and stored in the ANSI code page (a file that is\n"
        "not UTF-8 is taken to be in that code page already); other files are stored\n"
        "unchanged. Hidden files (.*), editor backups (*~) and folders are skipped with a\n"
        "note; symbolic links, FIFOs and other files that are not regular are refused, as\n"
        "are two files whose names differ only in letter case. An existing ARCHIVE is\n"
        "replaced whole.\n"}},
      {"attach",
       {vantor::brand::attachCommand, 2, true, "attach [EXECUTABLE] ARCHIVE -o OUTPUT",
        "Writes a runnable copy of EXECUTABLE with ARCHIVE appended, its offsets counted\n"
        "from the copy's first byte. Without EXECUTABLE, the unbranded program of the\n"
        "installed toolkit is used.\n"}},
      {"deb",
       {vantor::brand::debCommand, 1, true,
        "deb DIR -o OUT.deb [--package NAME] [--version V] [--program EXECUTABLE] [--maintainer M]",
        "Makes a Debian package of the copy branded from the settings folder DIR: the program\n"
        "as /usr/bin/NAME, a desktop entry (Name = MainTitle, Comment = SubTitle), the\n"
        "brand's icon.png or icon.svg when DIR has one (else the built-in icon) and AppStream\n"
        "metadata. NAME is BookID in lower case unless --package gives it; V is the\n"
        "toolkit's version unless given. The package depends on vantor-connector of this\n"
        "version, whose unbranded program is branded unless --program names another.\n"
        "--maintainer sets the package's maintainer (\"Name <address>\").\n"
        "A name the toolkit uses, an essential package's, or that of a package dpkg or\n"
        "apt-cache know (unless it is a branded copy too) is refused: installing the package\n"
        "would replace that one. So is a BookID starting with \"vantor\".\n"}},
      {"list",
       {vantor::brand::listCommand, 1, false, "list FILE",
        "Prints the size and name of every entry of an archive or a branded program, one\n"
        "entry a line; control characters in a name are shown escaped (\\n, \\x1B, ...)\n"
        "and a backslash doubled.\n"}},
      {"cat",
       {vantor::brand::catCommand, 2, false, "cat FILE ENTRY",
        "Writes the bytes of one entry of an archive or branded program to standard output.\n"
        "An entry is checked (size, CRC-32) once it has been read whole: one of up to 1 MiB\n"
        "is written only when it passes; of a larger one, the part before a failed check is\n"
        "on standard output already when the command fails.\n"}},
      {"extract",
       {vantor::brand::extractCommand, 1, true, "extract EXECUTABLE -o ARCHIVE",
        "Copies the archive appended to a branded program out into a stand-alone archive.\n"}},
      {"hash-password",
       {vantor::brand::hashPasswordCommand, 0, false, "hash-password",
        "Prints the value to give StartUpPassword in branding.txt so that the\n"
        "startup password is not kept readable in the settings archive\n"
        "(\"$argon2id$...\"). The password is read from the terminal, twice and\n"
        "without echo, or else from the first line of standard input; never from\n"
        "the command line.\n"}},
  };
  return table;
}

// This text is printed after the help of every command, whatever the command.
const char* kPasswordOptions =
    "Options:\n"
    "  -o, --output PATH      the file to write\n"
    "  --password-file FILE   take the archive password from the first line of FILE\n"
    "  --vault                use the build's login vault password\n"
    "  -h, --help             show this help\n"
    "Without a password option the build's settings archive password is used.\n";

// Used in three places: with no arguments (to stderr), with -h or --help (to stdout), and after an
// unknown command (to stderr).
void printUsage(std::ostream& out) {
  out << "Usage: vantor-brand COMMAND ...\n\nCommands:\n";
  for (const auto& [name, cmd] : commands()) out << "  vantor-brand " << cmd.usage << "\n";
  out << "\nvantor-brand COMMAND --help describes one command; vantor-brand --version shows the\n"
         "version.\n";
}

// Only the first line is kept. A trailing CR is dropped, so a file with CRLF line ends gives the
// same password, e.g. "secret\r\n" gives "secret". The result only tells whether the file could be
// opened, not whether a line was read.
bool readPasswordFile(const std::string& path, std::string& password) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::getline(in, password);
  if (!password.empty() && password.back() == '\r') password.pop_back();
  return true;
}

}  // namespace

// Exit codes: 0 for version, help and success; 2 for usage errors; 1 when a command throws or
// standard output cannot be written; otherwise the command's own result.
int main(int argc, char** argv) {
  // --version is recognised only as the first argument. After a command name it is deb's option,
  // or an unknown option for the other commands.
  if (argc >= 2 && !std::strcmp(argv[1], "--version")) {
    std::cout << vantor::platform::versionText("vantor-brand");
    return 0;
  }
  // With no arguments the usage goes to stderr with exit code 2; an explicit -h prints it to
  // stdout and exits 0.
  if (argc < 2 || !std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "--help")) {
    printUsage(argc < 2 ? std::cerr : std::cout);
    return argc < 2 ? 2 : 0;
  }
  const std::string name = argv[1];
  auto found = commands().find(name);
  if (found == commands().end()) {
    std::cerr << "vantor-brand: unknown command '" << name << "'\n";
    printUsage(std::cerr);
    return 2;
  }
  const Command& cmd = found->second;
  Options options;
  // The default is set before parsing so that --vault and --password-file can override it. Each of
  // them assigns the password, so the last one given wins.
  options.password = vantor::build::kSettingsPassword;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument as this option's value. If there is none, it prints why and leaves
    // the process through std::exit(2) at once.
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::cerr << name << ": " << arg << " needs " << what << "\n";
        std::exit(2);
      }
      return argv[++i];
    };
    // Options are handled in order: an error raised by an earlier argument returns before a later
    // --help is seen.
    if (arg == "-h" || arg == "--help") {
      std::cout << "Usage: vantor-brand " << cmd.usage << "\n\n"
                << cmd.help << "\n"
                << kPasswordOptions;
      return 0;
    } else if (arg == "-o" || arg == "--output") {
      options.output = value("a path");
    } else if (name == "deb" && arg == "--package") {
      options.packageName = value("a name");
    } else if (name == "deb" && arg == "--version") {
      options.packageVersion = value("a version");
    } else if (name == "deb" && arg == "--program") {
      options.program = value("a program");
    } else if (name == "deb" && arg == "--maintainer") {
      options.maintainer = value("a name and address");
    } else if (name == "pack" && arg == "--all-files") {
      options.allFiles = true;
    } else if (arg == "--vault") {
      options.password = vantor::build::kVaultPassword;
      options.vault = true;
    } else if (arg == "--password-file") {
      const std::string file = value("a file");
      if (!readPasswordFile(file, options.password)) {
        std::cerr << name << ": cannot read " << file << "\n";
        return 2;
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      std::cerr << name << ": unknown option " << arg << "\n";
      return 2;
    } else {
      options.operands.push_back(arg);
    }
  }
  // attach with a single operand means ARCHIVE only. The installed program's path is put in front,
  // so the operands become {EXECUTABLE, ARCHIVE} and pass the count of 2.
  if (name == "attach" && options.operands.size() == 1)
    options.operands.insert(options.operands.begin(), vantor::brand::installedProgramPath());
  // For example, "cat FILE" gives 1 operand where 2 are needed: the usage line is printed and the
  // exit code is 2.
  if (options.operands.size() != cmd.operands || (cmd.needsOutput && options.output.empty())) {
    std::cerr << "Usage: vantor-brand " << cmd.usage << "\n";
    return 2;
  }
  // The commands write standard output through a buffer of their own on the descriptor:
  // cat's large pieces go to the file straight from where they were inflated.
  vantor::brand::FdOutput outBuffer(STDOUT_FILENO);
  // outBuffer is declared before out, so it outlives the stream. Its destructor drains whatever is
  // still buffered.
  std::ostream out(&outBuffer);
  int result;
  try {
    // The command writes its results to out and its diagnostics to std::cerr, and returns its exit
    // code.
    result = cmd.run(options, out, std::cerr);
  } catch (const std::exception& e) {
    // Output the command already produced (such as cat's part before a failed check) is written
    // before the error message. The flush result is ignored because the exit code is 1 either way.
    out.flush();
    std::cerr << name << ": " << e.what() << "\n";
    return 1;
  }
  // This explicit flush brings out write errors, such as a full disk or a closed pipe, that the
  // destructor's drain would silently drop. Per FdOutput, errno tells why the write failed.
  if (!out.flush()) {
    std::cerr << name << ": cannot write to standard output: " << std::strerror(errno) << "\n";
    return 1;
  }
  return result;
}

#pragma once
// The commands of vantor-brand. Each returns the process exit code and reports to the
// given streams.

#include <iosfwd>
#include <string>
#include <vector>

namespace vantor::brand {

struct Options {
  std::vector<std::string> operands;
  std::string output;     // -o
  std::string password;   // the archive password in effect
  bool vault = false;     // --vault: a login vault archive
  bool allFiles = false;  // pack --all-files: also files the program does not read
  // deb only
  std::string packageName;     // --package
  std::string packageVersion;  // --version
  std::string program;         // --program: the unbranded program to brand
  std::string maintainer;      // --maintainer
};

// The unbranded program of the installed toolkit, which attach brands when given no program.
std::string installedProgramPath();

int packCommand(const Options& options, std::ostream& out, std::ostream& err);
int attachCommand(const Options& options, std::ostream& out, std::ostream& err);
int listCommand(const Options& options, std::ostream& out, std::ostream& err);
int catCommand(const Options& options, std::ostream& out, std::ostream& err);
int extractCommand(const Options& options, std::ostream& out, std::ostream& err);
// Reads a startup password from the terminal (twice, without echo) or from the first line of
// standard input, and prints its "$argon2id$..." value for StartUpPassword.
// Makes a Debian package of the copy branded from a settings folder (dpkg-deb).
int debCommand(const Options& options, std::ostream& out, std::ostream& err);
int hashPasswordCommand(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace vantor::brand

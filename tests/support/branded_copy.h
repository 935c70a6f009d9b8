#pragma once
// A copy of the program for window tests: a folder of its own with a stand-in executable,
// a settings archive appended to it (or not), and the panic password already chosen.

#include <QString>
#include <string>
#include <utility>
#include <vector>

#include "shell/windows/main_window.h"
#include "support/test_support.h"

namespace vantor::test {

using ArchiveEntries = std::vector<std::pair<std::string, std::string>>;

void writeSettingsArchive(const std::string& path, const ArchiveEntries& entries);

class BrandedCopy {
 public:
  BrandedCopy();
  std::string folder() const { return dir_.file("program"); }
  std::string program() const { return folder() + "/vantor-test"; }
  std::string appData() const { return dir_.file("appdata"); }
  std::string outside() const { return dir_.path(); }

  // Appends a settings archive with these entries to a stand-in executable.
  void brand(const ArchiveEntries& entries);
  // A stand-in executable with nothing appended.
  void plainProgram();

  // The environment of this copy; addresses opened outside are recorded in `openedOutside`.
  shell::ShellEnvironment environment();
  std::vector<QString> openedOutside;

 private:
  TempDir dir_;
};

// Collects what the application's error handler would show, while it lives.
class ErrorCapture {
 public:
  ErrorCapture();
  ~ErrorCapture();
  std::vector<std::string> messages;
};

}  // namespace vantor::test

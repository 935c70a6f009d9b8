#pragma once
// Helpers shared by the test programs: scratch folders, whole-file I/O, running tools.

#include <string>

namespace vantor::test {

// A fresh folder under the temporary folder, removed with everything in it at destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
bool fileExists(const std::string& path);
std::string fixture(const std::string& relative);

struct CommandResult {
  int exitCode = -1;
  std::string output;  // standard output and standard error together
};
// Runs a shell command line and returns its exit code and output.
CommandResult runCommand(const std::string& commandLine);
// Quotes a value for a shell command line.
std::string shellQuote(const std::string& value);

}  // namespace vantor::test

/*
 * Small POSIX helpers for the tests. There is a scratch folder that removes itself, whole-file
 * reading and writing that throw on failure, and a shell runner that merges standard error into
 * the captured output.
 */
#include "support/test_support.h"

#include <sys/wait.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace vantor::test {

TempDir::TempDir() {
  // mkdtemp replaces the six X's in place, so it needs a writable copy ending in NUL.
  std::string pattern = (std::filesystem::temp_directory_path() / "vantor-test-XXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
  path_ = name.data();
}

TempDir::~TempDir() {
  // Errors are ignored, since a destructor must not throw.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  // Reads to the end of the file; an empty file gives an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Checked after the write, which covers both a failed open and a failed write.
  if (!out) throw std::runtime_error("cannot write " + path);
}

bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

std::string fixture(const std::string& relative) {
  return std::string(VANTOR_FIXTURES_DIR) + "/" + relative;
}

CommandResult runCommand(const std::string& commandLine) {
  CommandResult result;
  FILE* pipe = ::popen((commandLine + " 2>&1").c_str(), "r");
  // When popen fails, the result keeps exit code -1 and empty output.
  if (!pipe) return result;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  int status = ::pclose(pipe);
  // A normal exit with status 3 gives 3; a command killed by a signal gives -1.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string shellQuote(const std::string& value) {
  std::string quoted = "'";
  // Each ' becomes '\'' (close, escaped quote, reopen): it's becomes 'it'\''s'.
  for (char c : value) quoted += (c == '\'') ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace vantor::test

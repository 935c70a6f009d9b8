/*
 * Gives the fuzz targets a scratch folder for the process, whole-file reads and writes, splitting
 * of one input into parts, and a stop on a broken check. The folder is made on the first call to
 * scratchFolder and removed by a function-local static's destructor when the process exits.
 */
#include "fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace vantor::fuzzing {
namespace {

std::string makeScratchFolder() {
  const char* tmp = std::getenv("TMPDIR");
  // /dev/shm wins over TMPDIR; an unset or empty TMPDIR falls back to /tmp.
  std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm"
                     : tmp && *tmp                             ? tmp
                                                               : "/tmp";
  std::string pattern = base + "/vantor-fuzz-XXXXXX";
  // mkdtemp fills in the X's in place, so pattern then names the folder it made.
  if (!::mkdtemp(pattern.data())) fail("cannot make a scratch folder under " + base);
  return pattern;
}

struct Scratch {
  std::string folder = makeScratchFolder();
  ~Scratch() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::filesystem::remove_all(folder, ec);
  }
};

}  // namespace

const std::string& scratchFolder() {
  static Scratch scratch;
  return scratch.folder;
}

void writeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) fail("cannot write " + path);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string_view> splitParts(std::string_view input, std::size_t minimum) {
  std::vector<std::string_view> parts;
  for (;;) {
    std::size_t at = input.find(kPartSeparator);
    parts.push_back(input.substr(0, at));
    // With no separator left, substr(0, npos) took the rest as the last part. For example, "a" +
    // separator + "b" gives "a" and "b", and an input ending in the separator gives an empty last
    // part.
    if (at == std::string_view::npos) break;
    input.remove_prefix(at + kPartSeparator.size());
  }
  while (parts.size() < minimum) parts.emplace_back();
  return parts;
}

void fail(const std::string& what) {
  std::fprintf(stderr, "fuzz target check failed: %s\n", what.c_str());
  std::abort();
}

}  // namespace vantor::fuzzing

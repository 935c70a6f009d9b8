#pragma once
// Helpers the fuzz targets share: a scratch folder of their own for the files a reader
// opens by name, and the splitting of one input into the several files or texts a reader
// takes together.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantor::fuzzing {

// Separates the parts of an input that holds more than one file ("table", then "memo").
// The dictionaries of such targets hold it, so mutations can add and remove parts.
inline constexpr std::string_view kPartSeparator = "\n--vantor-part--\n";

// A folder made once per process, in memory (/dev/shm) where the system has it, so the
// readers' files cost no disk writes. Removed when the process ends.
const std::string& scratchFolder();

// Replaces the file at `path` with `bytes`.
void writeFile(const std::string& path, std::string_view bytes);
std::string readFile(const std::string& path);

// The parts of `input` between separators; always at least `minimum` parts (missing ones
// empty).
std::vector<std::string_view> splitParts(std::string_view input, std::size_t minimum);

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Stops the run with a message: the reader broke a rule the target checks.
[[noreturn]] void fail(const std::string& what);

}  // namespace vantor::fuzzing

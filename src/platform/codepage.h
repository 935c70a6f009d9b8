#pragma once
// Conversion between the ANSI code page (the core's text), the OEM code page (ZIP entry
// names, dBase records) and UTF-8 (the windows and the command-line tools). The code pages
// are build settings. A character the target cannot hold is reported, never replaced.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vantor::platform {

class CodepageError : public std::runtime_error {
 public:
  CodepageError(const std::string& what, std::size_t offset)
      : std::runtime_error(what), offset_(offset) {}
  // Byte offset in the input of the first character that could not be converted.
  std::size_t offset() const { return offset_; }

 private:
  std::size_t offset_;
};

// Converts between two iconv encodings; throws CodepageError on the first character that
// the source does not define or the target cannot hold.
std::string convertText(std::string_view text, const char* from, const char* to);

std::string ansiToOem(std::string_view ansi);
std::string oemToAnsi(std::string_view oem);
std::string ansiToUtf8(std::string_view ansi);
std::string utf8ToAnsi(std::string_view utf8);

// The configured code pages' iconv names.
const char* ansiCodepage();
const char* oemCodepage();

}  // namespace vantor::platform

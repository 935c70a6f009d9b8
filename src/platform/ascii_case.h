#pragma once
// Case folding of the ASCII letters A-Z only, the one way every part of the program compares
// names, schemes, hosts, keys and note titles without regard to case: a byte of any other
// character never changes (É and é stay different in the ANSI code page, a UTF-8 sequence
// stays whole), whatever the process's locale.

#include <cstddef>
#include <string>
#include <string_view>

namespace vantor::platform {

constexpr char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char upperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// `text` with A-Z lower-cased (a-z upper-cased), every other byte as it is.
std::string lowerAscii(std::string_view text);
std::string upperAscii(std::string_view text);
void lowerAsciiInPlace(char* text, std::size_t size);

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace vantor::platform

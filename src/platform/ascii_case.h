#pragma once
// Case folding of ASCII letters only, as the browsing rules compare schemes and host names:
// the engine gives hosts in their ASCII form, and a byte of another character must never
// change.

#include <string>
#include <string_view>

namespace vantor::browsing {

inline char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// `text` with A-Z lower-cased, every other byte as it is.
std::string lowerAscii(std::string_view text);

}  // namespace vantor::browsing

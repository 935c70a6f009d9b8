#pragma once
// Text output of vantor-notes: ANSI bytes shown as UTF-8, and JSON strings.

#include <string>
#include <string_view>

namespace vantor::notes::tool {

// ANSI to UTF-8 that never fails: a byte the ANSI code page leaves undefined (0x81 in
// Windows-1252) comes out as the Unicode character of the same number.
std::string toUtf8(std::string_view ansi);

// A JSON string literal (with its quotes) of UTF-8 text.
std::string jsonString(std::string_view utf8);

}  // namespace vantor::notes::tool

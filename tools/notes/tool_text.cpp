/*
 * Turns the table's ANSI bytes into UTF-8 without ever failing on an undefined byte, and wraps
 * UTF-8 text as a quoted JSON string literal.
 */
#include "tool_text.h"

#include <cstdio>

#include "platform/codepage.h"

namespace vantor::notes::tool {

std::string toUtf8(std::string_view ansi) {
  std::string out;
  while (!ansi.empty()) {
    try {
      out += platform::ansiToUtf8(ansi);
      return out;
    } catch (const platform::CodepageError& e) {
      // Converts everything before the refused byte, then writes that byte as the two-byte UTF-8
      // form of the same number (0x81 gives 0xC2 0x81), and the loop carries on with the bytes
      // after it.
      std::size_t bad = e.offset();
      if (bad >= ansi.size()) throw;
      out += platform::ansiToUtf8(ansi.substr(0, bad));
      auto byte = static_cast<unsigned char>(ansi[bad]);
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
      ansi.remove_prefix(bad + 1);
    }
  }
  return out;
}

std::string jsonString(std::string_view utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

}  // namespace vantor::notes::tool

/*
 * Rewrites text byte by byte so no control character reaches the terminal raw, while other bytes
 * pass through unchanged.
 */
#include "terminal_text.h"

#include <cstdio>

namespace vantor::brand {

std::string escapeControls(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    char escape[8];
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t' || c == '\n' || c == '\r') {
      out += c == '\t' ? "\\t" : c == '\n' ? "\\n" : "\\r";
    } else if (c < 0x20 || c == 0x7f) {
      // 0x1B becomes the four characters \x1B; eight bytes hold them and the terminating null.
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      out += escape;
    } else if (c == 0xC2 && i + 1 < utf8.size() &&
               static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
      // U+0080..U+009F in UTF-8: C2 followed by 80..9F.
      std::snprintf(escape, sizeof escape, "\\u00%02X", static_cast<unsigned char>(utf8[++i]));
      out += escape;
    } else {
      // Other bytes are copied; only the two-byte C1 form is checked, so C2 before a byte outside
      // 80..9F passes unchanged.
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace vantor::brand

/*
 * Converts the distributor's text settings files to the ANSI code page, deciding per file whether
 * its bytes are UTF-8 to convert or ANSI to keep.
 */
#include "text_entries.h"

#include <algorithm>
#include <stdexcept>

#include "platform/ascii_case.h"
#include "platform/codepage.h"

namespace vantor::brand {

// Asked of iconv so its rules are the ones the conversion itself applies.
bool isValidUtf8(std::string_view text) {
  try {
    platform::convertText(text, "UTF-8", "UTF-32LE");
    return true;
  } catch (const platform::CodepageError&) {
    return false;
  }
}

bool isTextEntry(std::string_view fileName) {
  // Compared ignoring ASCII case, so "Branding.TXT" counts.
  for (std::string_view text : {"branding.txt", "siteinfo.txt", "product.des"})
    if (platform::equalsIgnoringAsciiCase(fileName, text)) return true;
  return false;
}

TextEntry textEntryToAnsi(std::string_view fileName, std::string_view bytes) {
  // A byte-order mark declares UTF-8 and is dropped before conversion.
  const bool marked = bytes.substr(0, 3) == "\xEF\xBB\xBF";
  std::string_view utf8 = marked ? bytes.substr(3) : bytes;
  try {
    return {platform::utf8ToAnsi(utf8), false};
  } catch (const platform::CodepageError& e) {
    // Without a mark, bytes that are not valid UTF-8 are kept unchanged as ANSI; marked or valid
    // UTF-8 that the code page can't hold is an error.
    if (!marked && !isValidUtf8(utf8)) return {std::string(bytes), true};
    // The line is 1 plus the newlines before the failing offset in the text after any mark: a
    // failure in the third line gives 3.
    const auto line =
        1 + std::count(utf8.begin(), utf8.begin() + static_cast<long>(e.offset()), '\n');
    throw std::runtime_error(std::string(fileName) + " line " + std::to_string(line) +
                             ": a character that is not UTF-8 or that " + platform::ansiCodepage() +
                             " cannot hold");
  }
}

}  // namespace vantor::brand

#pragma once
// The settings files a distributor writes as text. They may be written in UTF-8 or already in
// the ANSI code page; the program reads them in the ANSI code page.

#include <string>
#include <string_view>

namespace vantor::brand {

bool isTextEntry(std::string_view fileName);

// Whether the bytes decode as UTF-8, by the rules the conversions apply.
bool isValidUtf8(std::string_view text);

struct TextEntry {
  std::string ansi;       // the text in the ANSI code page
  bool keptAsIs = false;  // the file was not UTF-8 and was taken to be ANSI already
};

// Converts a text file to the ANSI code page. UTF-8 is converted, a leading byte-order mark
// dropped; a file without that mark that is not valid UTF-8 is taken to be ANSI already and
// kept as it is. Throws std::runtime_error naming the file and the line of a character the
// code page can't hold, or of a byte that is not UTF-8 after a byte-order mark.
TextEntry textEntryToAnsi(std::string_view fileName, std::string_view bytes);

}  // namespace vantor::brand

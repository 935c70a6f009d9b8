#pragma once
// The settings files a distributor writes as text. They may be written in UTF-8; the
// program reads them in the ANSI code page.

#include <string>
#include <string_view>

namespace vantor::brand {

bool isTextEntry(std::string_view fileName);

// Converts UTF-8 text to the ANSI code page, dropping a leading byte-order mark. Throws
// std::runtime_error naming the file and the line of a character the code page can't hold.
std::string textEntryToAnsi(std::string_view fileName, std::string_view utf8);

}  // namespace vantor::brand

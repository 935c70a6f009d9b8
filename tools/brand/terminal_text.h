#pragma once
// Text from a file shown on a terminal: a name holding escape sequences could drive the
// terminal, and one holding a line break could forge a line of output.

#include <string>
#include <string_view>

namespace vantor::brand {

// `utf8` with every control character written as an escape: C0 controls and DEL as \xHH
// (\t, \n and \r by their letters), C1 controls (U+0080 to U+009F) as \u00HH, and a backslash
// doubled, so that each escape reads back to one character.
std::string escapeControls(std::string_view utf8);

}  // namespace vantor::brand

#pragma once
// A note's content as plain text in UTF-8: RTF through the RTF reader and the plain-text
// export, plain notes as they are.

#include <string>
#include <string_view>

namespace vantor::notes::tool {

// Throws std::runtime_error (RtfError for RTF the reader refuses).
std::string noteAsText(std::string_view content);

}  // namespace vantor::notes::tool

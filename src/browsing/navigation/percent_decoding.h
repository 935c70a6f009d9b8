#pragma once
// Decoding of %xx escapes in addresses, shared by the navigation rules and the mail-link
// rules so both read an address the same way.

#include <string>
#include <string_view>

namespace vantor::browsing {

// %xx escapes decoded; a '%' not followed by two hex digits stays as it is.
std::string percentDecoded(std::string_view text);

}  // namespace vantor::browsing

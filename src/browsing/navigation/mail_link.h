#pragma once
// A mail link as it may leave the program: the recipients, the subject and the text, nothing
// else. Mail programs take other fields of a mailto: address too (attachments, headers,
// blind copies), which a page could use to send the user's files or write in their name.

#include <cstddef>
#include <string>
#include <string_view>

namespace vantor::browsing {

// The longest mail link handed out, in bytes once encoded.
inline constexpr std::size_t kMaxMailLinkLength = 2000;

// `address` (mailto:..., scheme in any letter case) rebuilt with only its recipients and the
// fields to, cc, subject and body (names in any letter case; the first of each counts), in
// that order, every value percent-encoded again so that no value can end a field early. A
// body that makes the link longer than kMaxMailLinkLength is shortened; the empty text
// comes back when the link is no mailto: address or is too long without its body.
std::string safeMailLink(std::string_view address);

}  // namespace vantor::browsing

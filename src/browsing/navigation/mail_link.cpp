/*
 * Rebuilds a mailto: address from the fields in kFields. safeMailLink splits off the recipients
 * and the query, then keeps the first value given for each allowed name. It decodes every part and
 * encodes it again with percentEncoded, so an escaped '&' or '=' inside a value stays escaped. The
 * body goes last and is cut by cutBetweenEscapes to fit the length limit.
 */
#include "browsing/navigation/mail_link.h"

#include <array>
#include <optional>

#include "browsing/navigation/percent_decoding.h"
#include "platform/ascii_case.h"

namespace vantor::browsing {
namespace {

// The body must stay last: the rebuild loop skips the final entry and appends it on its own.
constexpr std::array<std::string_view, 4> kFields = {"to", "cc", "subject", "body"};

bool isUnreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// Every byte but letters, digits, "-._~" (and in addresses '@' and ',') as %XX.
std::string percentEncoded(std::string_view text, bool address) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (char c : text) {
    if (isUnreserved(c) || (address && (c == '@' || c == ','))) {
      encoded += c;
    } else {
      const auto byte = static_cast<unsigned char>(c);
      encoded += '%';
      // Each byte becomes two hex digits, high half first: a space, 0x20, gives "%20".
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0x0F];
    }
  }
  return encoded;
}

// The longest start of an encoded text that is at most `length` bytes and ends between escapes.
std::string_view cutBetweenEscapes(std::string_view encoded, std::size_t length) {
  if (encoded.size() <= length) return encoded;
  std::size_t end = length;
  // An escape is three bytes: don't end inside one.
  if (end >= 1 && encoded[end - 1] == '%')
    end -= 1;
  else if (end >= 2 && encoded[end - 2] == '%')
    end -= 2;
  return encoded.substr(0, end);
}

}  // namespace

std::string safeMailLink(std::string_view address) {
  constexpr std::string_view kScheme = "mailto:";
  if (!platform::equalsIgnoringAsciiCase(address.substr(0, kScheme.size()), kScheme)) return {};
  std::string_view rest = address.substr(kScheme.size());
  // The fragment goes first, so a '#' inside the query ends the query too.
  rest = rest.substr(0, rest.find('#'));
  const std::size_t question = rest.find('?');
  const std::string_view recipients = rest.substr(0, question);
  std::string_view query =
      question == std::string_view::npos ? std::string_view() : rest.substr(question + 1);

  std::array<std::optional<std::string>, kFields.size()> values;
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view field = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    const std::size_t equals = field.find('=');
    // A field without '=' has no value and is dropped.
    if (equals == std::string_view::npos) continue;
    // Names are decoded before they are matched, so an escaped field name still counts.
    const std::string name = percentDecoded(field.substr(0, equals));
    for (std::size_t i = 0; i < kFields.size(); ++i)
      if (!values[i] && platform::equalsIgnoringAsciiCase(name, kFields[i]))
        values[i] = percentDecoded(field.substr(equals + 1));
  }

  std::string link = std::string(kScheme) + percentEncoded(percentDecoded(recipients), true);
  char separator = '?';
  for (std::size_t i = 0; i + 1 < kFields.size(); ++i) {
    if (!values[i]) continue;
    const bool isAddress = kFields[i] == "to" || kFields[i] == "cc";
    link += separator + std::string(kFields[i]) + '=' + percentEncoded(*values[i], isAddress);
    separator = '&';
  }
  // This check comes before the body, so an over-long to, cc or subject gives the empty text
  // rather than a cut value.
  if (link.size() > kMaxMailLinkLength) return {};
  // The body comes last: a long one is cut to what fits.
  if (const auto& body = values.back()) {
    const std::string head = separator + std::string("body=");
    // The strict '<' leaves at least one byte for the body; when the link and "body=" exactly
    // reach the limit, no body field is added.
    if (link.size() + head.size() < kMaxMailLinkLength) {
      const std::string encoded = percentEncoded(*body, false);
      link += head;
      link += cutBetweenEscapes(encoded, kMaxMailLinkLength - link.size());
    }
  }
  return link;
}

}  // namespace vantor::browsing

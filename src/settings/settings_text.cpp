/*
 * Parses key=value text once into name and value pairs kept in file order, and answers lookups
 * with a linear scan. value, has and the switch, number and colour readers all share one
 * first-match search that ignores the case of A to Z. parseNumber reads the signed and hexadecimal
 * numbers used for font sizes and colours.
 */
#include "settings/settings_text.h"
#include "platform/ascii_case.h"

#include <limits>

namespace vantor::settings {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// value() returns a reference, so a missing key needs an empty string that outlives the call.
const std::string& emptyString() {
  static const std::string empty;
  return empty;
}

}  // namespace

SettingsText::SettingsText(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Each line runs up to the next CR or LF; a line without '=' gives no entry, so blank lines
    // add nothing.
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    const std::size_t eq = line.find('=');
    if (eq != std::string_view::npos)
      lines_.emplace_back(std::string(line.substr(0, eq)), std::string(line.substr(eq + 1)));
    pos = end;
    // A CR followed by LF is one line end; a lone CR or a lone LF also ends a line.
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n' && (pos == end || text[pos - 1] == '\r')) ++pos;
  }
}

const std::string& SettingsText::value(std::string_view key) const {
  for (const auto& [name, value] : lines_)
    if (platform::equalsIgnoringAsciiCase(name, key)) return value;
  return emptyString();
}

bool SettingsText::has(std::string_view key) const {
  for (const auto& line : lines_)
    if (platform::equalsIgnoringAsciiCase(line.first, key)) return true;
  return false;
}

bool SettingsText::isYes(std::string_view key) const { return value(key) == "YES"; }

bool SettingsText::isNotNo(std::string_view key) const { return value(key) != "NO"; }

std::int32_t SettingsText::number(std::string_view key, std::int32_t fallback) const {
  return parseNumber(value(key)).value_or(fallback);
}

std::uint32_t SettingsText::colour(std::string_view key, std::uint32_t fallback) const {
  const std::optional<std::int32_t> n = parseNumber(value(key));
  // The signed result is kept as its bit pattern, so "-1" or "$FFFFFFFF" gives 0xFFFFFFFF.
  return n ? static_cast<std::uint32_t>(*n) : fallback;
}

std::optional<std::int32_t> parseNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  // The sign comes before any hex prefix, so "-$10" reads as -16, while "$-10" is rejected because
  // '-' isn't a hex digit.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  bool hex = false;
  // A lone "$", "x" or "X" starts hex digits; "0x" is checked only when a character follows the
  // '0'.
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  // A text of only blanks, a sign or a prefix, such as "-" or "$", has no digits and gives
  // nothing.
  if (i == text.size()) return std::nullopt;  // no digits

  // Accumulate the magnitude in 64 bits; any digit beyond the limit is an overflow.
  const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 2147483648ull : 2147483647ull);
  std::uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const int digit =
        hex ? hexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (digit < 0) return std::nullopt;
    magnitude = magnitude * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
    if (magnitude > limit) return std::nullopt;
  }
  // Hexadecimal digits give the 32-bit pattern; a sign in front negates it.
  std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
  // Two's complement negation, so "-$1" gives the bits 0xFFFFFFFF, that is -1.
  if (negative) bits = ~bits + 1u;
  return static_cast<std::int32_t>(bits);
}

}  // namespace vantor::settings

#pragma once
// The key=value text of branding.txt and siteinfo.txt. The text is parsed once; lookups
// then follow the rules every reader of these entries shares:
// - bytes in the ANSI code page, no byte-order mark recognised (one becomes part of the
//   first line's name); lines end at CR, LF or CR LF;
// - a line's name is the text before its first '=', its value everything after it, blanks
//   included; a line without '=' is ignored;
// - the first line whose name equals the key, ignoring the case of A to Z, wins; no such
//   line reads as the empty value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantor::settings {

class SettingsText {
 public:
  SettingsText() = default;
  explicit SettingsText(std::string_view text);

  // The value of the first line named `key`; empty when there is none.
  const std::string& value(std::string_view key) const;
  bool has(std::string_view key) const;

  // A switch: on only for exactly "YES".
  bool isYes(std::string_view key) const;
  // The one switch that defaults to on: off only for exactly "NO".
  bool isNotNo(std::string_view key) const;
  // A signed 32-bit number (see parseNumber), or `fallback` when the value isn't one.
  std::int32_t number(std::string_view key, std::int32_t fallback) const;
  // A colour 0x00BBGGRR: a number whose lowest byte is red, then green, then blue.
  std::uint32_t colour(std::string_view key, std::uint32_t fallback) const;

  const std::vector<std::pair<std::string, std::string>>& lines() const { return lines_; }

 private:
  std::vector<std::pair<std::string, std::string>> lines_;  // name, value in file order
};

// Reads a signed 32-bit number: optional leading blanks, an optional sign, then decimal
// digits, or hexadecimal digits after "$", "x", "X", "0x" or "0X". Nothing may follow.
// Decimal values must lie in the signed 32-bit range; hexadecimal values may use all 32 bits
// and are read as the bit pattern ($FFFFFFFF is -1), as colour values are usually written.
// Anything else (empty, no digits, trailing characters, overflow) gives nothing.
std::optional<std::int32_t> parseNumber(std::string_view text);

}  // namespace vantor::settings

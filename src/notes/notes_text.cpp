/*
 * Text helpers for the notes windows, all working on ANSI bytes. Trimming treats any byte up to
 * 0x20 as blank, and contentText and isRtfContent both ignore everything from the first NUL on.
 * Category order rests on a two-part key taken from a 256-entry table that is built once, on first
 * use. Each byte's code point in the ANSI code page, lower-cased, gives the secondary key, and
 * that letter without its accent gives the primary key. compareCategories and sortedCategories
 * share that key, so they agree on which spellings are equal.
 */
#include "notes/notes_text.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>

#include "platform/ascii_case.h"
#include "platform/codepage.h"

namespace vantor::notes {
namespace {

bool isBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// Sort keys of one ANSI byte: the letter without case and accent (primary) and the letter
// without case (secondary).
struct ByteKeys {
  // One string per byte, because a single letter can expand to two, so the primary keys of texts
  // of the same length can differ in length.
  std::array<std::u32string, 256> primary;
  std::array<char32_t, 256> secondary{};
};

char32_t codePointOf(unsigned char byte) {
  if (byte < 0x80) return byte;
  try {
    std::string utf32 = platform::convertText(std::string(1, static_cast<char>(byte)),
                                              platform::ansiCodepage(), "UTF-32LE");
    if (utf32.size() == 4) {
      char32_t cp = 0;
      // UTF-32LE stores the lowest byte first, so the loop builds the number starting from the
      // last byte; a result of any other length, or a conversion error, falls through to the value
      // below.
      for (int i = 3; i >= 0; --i) cp = (cp << 8) | static_cast<unsigned char>(utf32[i]);
      return cp;
    }
  } catch (const platform::CodepageError&) {
  }
  return 0xF000 + byte;  // undefined in the code page: sorts after every letter
}

// Only the shown letters are lowered; every other code point comes back unchanged, and the first
// test leaves 0xD7 out of the range it shifts by 0x20.
char32_t lowerCase(char32_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  switch (c) {
    case 0x160:
      return 0x161;  // Š
    case 0x152:
      return 0x153;  // Œ
    case 0x17D:
      return 0x17E;  // Ž
    case 0x178:
      return 0xFF;  // Ÿ
    default:
      return c;
  }
}

// Expects a code point that is already lower-cased; a letter not in the table is its own base, and
// some entries expand to two letters.
std::u32string baseLetters(char32_t lower) {
  static const std::pair<char32_t, const char*> table[] = {
      {0xE0, "a"},  {0xE1, "a"},  {0xE2, "a"},  {0xE3, "a"},   {0xE4, "a"}, {0xE5, "a"},
      {0xE6, "ae"}, {0xE7, "c"},  {0xE8, "e"},  {0xE9, "e"},   {0xEA, "e"}, {0xEB, "e"},
      {0xEC, "i"},  {0xED, "i"},  {0xEE, "i"},  {0xEF, "i"},   {0xF0, "d"}, {0xF1, "n"},
      {0xF2, "o"},  {0xF3, "o"},  {0xF4, "o"},  {0xF5, "o"},   {0xF6, "o"}, {0xF8, "o"},
      {0xF9, "u"},  {0xFA, "u"},  {0xFB, "u"},  {0xFC, "u"},   {0xFD, "y"}, {0xFF, "y"},
      {0xFE, "th"}, {0xDF, "ss"}, {0x161, "s"}, {0x153, "oe"}, {0x17E, "z"}};
  for (const auto& [cp, base] : table)
    if (cp == lower) return std::u32string(base, base + std::char_traits<char>::length(base));
  return std::u32string(1, lower);
}

const ByteKeys& byteKeys() {
  // Built once, on the first call, and shared by every later key.
  static const ByteKeys keys = [] {
    ByteKeys k;
    for (int b = 0; b < 256; ++b) {
      char32_t lower = lowerCase(codePointOf(static_cast<unsigned char>(b)));
      k.secondary[b] = lower;
      k.primary[b] = baseLetters(lower);
    }
    return k;
  }();
  return keys;
}

// Example: "e" and "é" share the primary key "e" and differ only in the secondary one, where 'e'
// is lower, so "e" comes first; "é" against "f" is settled by the primary key, "e" before "f".
std::pair<std::u32string, std::u32string> sortKey(std::string_view text) {
  const ByteKeys& keys = byteKeys();
  std::pair<std::u32string, std::u32string> key;
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    key.first += keys.primary[b];
    key.second += keys.secondary[b];
  }
  return key;
}

}  // namespace

std::string_view trimRight(std::string_view text) {
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view trimBoth(std::string_view text) {
  text = trimRight(text);
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  return text;
}

std::string contentText(std::string_view content) {
  // find gives npos when there is no NUL, and substr then keeps the whole view.
  content = content.substr(0, content.find('\0'));
  std::string out;
  // Room for one added CR per 32 bytes plus a final CR LF; the string still grows if that is too
  // little.
  out.reserve(content.size() + content.size() / 32 + 2);
  std::size_t start = 0;
  for (std::size_t i = 0; i < content.size(); ++i) {
    if (content[i] != '\r' && content[i] != '\n') continue;
    out.append(content.substr(start, i - start));
    out += "\r\n";
    // A CR LF pair is a single break: "a\r\nb" gives "a\r\nb\r\n", while "a\n\nb" keeps the empty
    // line as "a\r\n\r\nb\r\n".
    if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Text after the last break also ends with CR LF; content that is empty or ends in a break gets
  // nothing more, so "" stays "".
  if (start < content.size()) {
    out.append(content.substr(start));
    out += "\r\n";
  }
  return out;
}

bool isRtfContent(std::string_view content) {
  // "{\rtf" holds no line break, so it lies within one line, and lines are the same in the
  // content text: searching the bytes before the first NUL gives the same answer without
  // copying the content twice.
  content = content.substr(0, content.find('\0'));
  // The size test keeps the four bytes after each brace inside the view.
  for (std::size_t at = content.find('{'); at != std::string_view::npos && content.size() - at >= 5;
       at = content.find('{', at + 1)) {
    if (content[at + 1] == '\\' && platform::lowerAscii(content[at + 2]) == 'r' &&
        platform::lowerAscii(content[at + 3]) == 't' &&
        platform::lowerAscii(content[at + 4]) == 'f')
      return true;
  }
  return false;
}

int compareCategories(std::string_view a, std::string_view b) {
  auto ka = sortKey(a), kb = sortKey(b);
  // The primary key decides first; the secondary key only breaks ties, so 0 means both keys match.
  if (ka.first != kb.first) return ka.first < kb.first ? -1 : 1;
  if (ka.second != kb.second) return ka.second < kb.second ? -1 : 1;
  return 0;
}

std::vector<std::string> sortedCategories(const std::vector<std::string>& inTableOrder) {
  std::map<std::pair<std::u32string, std::u32string>, std::string> sorted;
  // emplace leaves an existing entry alone, so of spellings with equal keys the first in table
  // order stays, and the map's order is compareCategories' order.
  for (const auto& category : inTableOrder) sorted.emplace(sortKey(category), category);
  std::vector<std::string> out;
  out.reserve(sorted.size());
  for (auto& [key, category] : sorted) out.push_back(std::move(category));
  return out;
}

}  // namespace vantor::notes

#include "rtf/rtf_codepage.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/codepage.h"

namespace vantor::notes {
namespace {

// Only these numbers are looked up, so a document cannot make the reader try iconv with
// arbitrary names; multi-byte code pages (932, 936, 949, 950) are not among them.
bool isSingleByte(int cp) {
  static const int known[] = {437,  737,  775,  850,  852,  855,   857,   860,   861,  862,
                              863,  864,  865,  866,  869,  874,   1250,  1251,  1252, 1253,
                              1254, 1255, 1256, 1257, 1258, 10000, 20866, 21866, 28605};
  if (cp >= 28591 && cp <= 28599) return true;
  return std::find(std::begin(known), std::end(known), cp) != std::end(known);
}

std::string iconvName(int cp) {
  if (cp == 10000) return "MACINTOSH";
  if (cp == 20866) return "KOI8-R";
  if (cp == 21866) return "KOI8-U";
  if (cp == 28605) return "ISO-8859-15";
  if (cp >= 28591 && cp <= 28599) return "ISO-8859-" + std::to_string(cp - 28590);
  return "CP" + std::to_string(cp);
}

std::unique_ptr<ByteTable> buildTable(const char* name) {
  auto table = std::make_unique<ByteTable>();
  for (int b = 0; b < 256; ++b) {
    (*table)[b] = b < 0x80 ? static_cast<char16_t>(b) : u'\uFFFD';
    if (b < 0x80) continue;
    try {
      std::string unit =
          platform::convertText(std::string(1, static_cast<char>(b)), name, "UTF-16LE");
      if (unit.size() == 2)
        (*table)[b] = static_cast<char16_t>(static_cast<unsigned char>(unit[0]) |
                                            static_cast<unsigned char>(unit[1]) << 8);
    } catch (const std::exception&) {
      // Undefined in this code page, or the code page is not available: U+FFFD.
    }
  }
  return table;
}

}  // namespace

const ByteTable* codepageTable(int codepage) {
  if (!isSingleByte(codepage)) return nullptr;
  static std::mutex mutex;
  static std::map<int, std::unique_ptr<ByteTable>> tables;
  std::lock_guard<std::mutex> lock(mutex);
  auto& table = tables[codepage];
  if (!table) table = buildTable(iconvName(codepage).c_str());
  return table.get();
}

const ByteTable& ansiTable() {
  static const std::unique_ptr<ByteTable> table = buildTable(platform::ansiCodepage());
  return *table;
}

int charsetCodepage(int charset) {
  switch (charset) {
    case 77:
      return 10000;
    case 161:
      return 1253;
    case 162:
      return 1254;
    case 163:
      return 1258;
    case 177:
      return 1255;
    case 178:
      return 1256;
    case 186:
      return 1257;
    case 204:
      return 1251;
    case 222:
      return 874;
    case 238:
      return 1250;
    case 255:
      return 850;
    default:
      return 0;
  }
}

std::optional<int> ansiCodepageNumber() {
  std::string name = platform::ansiCodepage();
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  auto numberAfter = [&](const std::string& prefix) -> std::optional<int> {
    if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size() ||
        name.size() > prefix.size() + 5)
      return std::nullopt;
    std::string digits = name.substr(prefix.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return std::stoi(digits);
  };
  if (auto n = numberAfter("WINDOWS-")) return n;
  if (auto n = numberAfter("CP")) return n;
  if (auto n = numberAfter("ISO-8859-")) return *n == 15 ? 28605 : 28590 + *n;
  if (name == "MACINTOSH") return 10000;
  if (name == "KOI8-R") return 20866;
  return std::nullopt;
}

std::optional<unsigned char> ansiByteOf(char16_t unit) {
  static const std::unordered_map<char16_t, unsigned char> bytes = [] {
    std::unordered_map<char16_t, unsigned char> map;
    const ByteTable& table = ansiTable();
    for (int b = 0; b < 256; ++b)
      if (table[b] != u'\uFFFD') map.emplace(table[b], static_cast<unsigned char>(b));
    return map;
  }();
  auto it = bytes.find(unit);
  if (it == bytes.end()) return std::nullopt;
  return it->second;
}

}  // namespace vantor::notes

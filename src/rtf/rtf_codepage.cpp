/*
 * Turns RTF bytes into UTF-16 for the reader, and UTF-16 back into ANSI bytes for the writer.
 * Single-byte code pages become whole 256-entry tables, built byte by byte through
 * platform::convertText on first request. Pairs of double-byte code pages, and their lone bytes,
 * are converted one at a time and remembered. Symbol and Wingdings bytes go through fixed tables
 * instead. Every cache is a function-local static, guarded by its own mutex or built once at first
 * use, so the functions can be called from several threads and in any order.
 */
#include "rtf/rtf_codepage.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/ascii_case.h"
#include "platform/codepage.h"

namespace vantor::notes {
namespace {

// Only these numbers are looked up, so a document cannot make the reader try iconv with
// arbitrary names; multi-byte code pages (932, 936, 949, 950) are not among them.
bool isSingleByte(int cp) {
  static const int known[] = {437,  737,  775,  850,  852,  855,   857,   860,   861,  862,
                              863,  864,  865,  866,  869,  874,   1250,  1251,  1252, 1253,
                              1254, 1255, 1256, 1257, 1258, 10000, 20866, 21866, 28605};
  // 28591..28599 become ISO-8859-1 to -9 in iconvName. 28605 is listed separately because it lies
  // outside that range.
  if (cp >= 28591 && cp <= 28599) return true;
  return std::find(std::begin(known), std::end(known), cp) != std::end(known);
}

// Maps Windows numbers to the names that convertText is given: 1251 gives CP1251 and 28592 gives
// ISO-8859-2. The few numbers that fit neither pattern are named one by one.
std::string iconvName(int cp) {
  if (cp == 10000) return "MACINTOSH";
  if (cp == 20866) return "KOI8-R";
  if (cp == 21866) return "KOI8-U";
  if (cp == 28605) return "ISO-8859-15";
  if (cp >= 28591 && cp <= 28599) return "ISO-8859-" + std::to_string(cp - 28590);
  return "CP" + std::to_string(cp);
}

// Bytes below 0x80 are taken as ASCII without conversion. Each higher byte is converted alone to
// UTF-16LE and kept only when exactly one code unit comes back, put together low byte first: the
// bytes 0x34 0x12 give U+1234. Any other result, or an exception, leaves U+FFFD.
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

// Bytes of a double-byte code page through iconv, as one UTF-16 unit (else U+FFFD).
char16_t decodeUnit(int codepage, std::string bytes) {
  // Mac Japanese, 10001, is converted as CP932; every other number is used as CPnnnn.
  const std::string name = "CP" + std::to_string(codepage == 10001 ? 932 : codepage);
  try {
    std::string unit = platform::convertText(bytes, name.c_str(), "UTF-16LE");
    if (unit.size() == 2)
      return static_cast<char16_t>(static_cast<unsigned char>(unit[0]) |
                                   static_cast<unsigned char>(unit[1]) << 8);
  } catch (const std::exception&) {
    // An undefined pair: U+FFFD.
  }
  return u'\uFFFD';
}

}  // namespace

SymbolFont symbolFontOf(std::string_view fontName) {
  const std::string name = platform::lowerAscii(fontName);
  if (name == "symbol" || name == "opensymbol") return SymbolFont::Symbol;
  if (name == "wingdings") return SymbolFont::Wingdings;
  return SymbolFont::None;
}

// A \cpg other than 42 gives None before the name is even looked at. \fcharset2 named Wingdings
// gives Wingdings, and \fcharset2 named Foo gives Other. No charset with the name Symbol gives
// Symbol, while \fcharset0 named Symbol gives None.
SymbolFont symbolFontOfEntry(std::string_view fontName, int charset, int cpg) {
  if (cpg >= 0 && cpg != 42) return SymbolFont::None;  // 42: the symbol "code page"
  const SymbolFont named = symbolFontOf(fontName);
  if (charset == 2 || cpg == 42) return named == SymbolFont::None ? SymbolFont::Other : named;
  if (charset < 0 || charset == 1) return named;
  return SymbolFont::None;
}

// The Symbol font's bytes as Unicode's mapping of it gives them; of Wingdings the bullets,
// boxes, ticks and arrows that lists and forms use.
char16_t symbolFontChar(SymbolFont font, unsigned char byte) {
  static constexpr char16_t kSymbol[256] = {
      0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD,
      0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD,
      0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x0020,
      0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B, 0x0028, 0x0029, 0x2217, 0x002B,
      0x002C, 0x2212, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036,
      0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x2245, 0x0391,
      0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399, 0x03D1, 0x039A, 0x039B,
      0x039C, 0x039D, 0x039F, 0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9,
      0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D, 0x22A5, 0x005F, 0x203E, 0x03B1, 0x03B2,
      0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, 0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC,
      0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE,
      0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD,
      0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD,
      0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD,
      0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044,
      0x221E, 0x0192, 0x2663, 0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193,
      0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, 0x00F7, 0x2260, 0x2261,
      0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5, 0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295,
      0x2205, 0x2229, 0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209, 0x2220,
      0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5, 0x00AC, 0x2227, 0x2228, 0x21D4,
      0x21D0, 0x21D1, 0x21D2, 0x21D3, 0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B,
      0x239C, 0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA, 0xFFFD, 0x232A,
      0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F, 0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB,
      0x23AC, 0x23AD, 0xFFFD,
  };
  static constexpr char16_t kWingdings[256] = {
      0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD,
      0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD,
      0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x0020,
      0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD,
      0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD,
      0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD,
      0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x263A, 0xFFFD, 0x2639,
      0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD,
      0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD,
      0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x25CF, 0xFFFD,
      0x25A0, 0x25A1, 0xFFFD, 0x2751, 0x2752, 0xFFFD, 0xFFFD, 0x25C6, 0x2756, 0x2B25, 0xFFFD,
      0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD,
      0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD,
      0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD,
      0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x2022, 0xFFFD, 0x25CB, 0xFFFD, 0xFFFD, 0xFFFD,
      0xFFFD, 0xFFFD, 0x25AA, 0x25FB, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD,
      0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD,
      0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD,
      0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD,
      0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x27A2, 0xFFFD, 0xFFFD, 0xFFFD,
      0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD,
      0xFFFD, 0x2794, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x21E8, 0xFFFD,
      0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x2717, 0x2713,
      0x2612, 0x2611, 0xFFFD,
  };
  const char16_t* table = font == SymbolFont::Symbol      ? kSymbol
                          : font == SymbolFont::Wingdings ? kWingdings
                                                          : nullptr;
  // The checks run in order: space always maps to a space, control bytes never map, the font's
  // table comes next, and only then the fallbacks.
  if (byte == 0x20) return u' ';
  if (byte < 0x20) return u'\uFFFD';
  if (table && table[byte] != 0xFFFD) return table[byte];
  // A font that is not a symbol font keeps the byte's own value, so 0x41 gives U+0041. Symbol,
  // Wingdings and Other bytes with no table entry go to the private-use area: 0x41 in an Other
  // font gives U+F041.
  if (font == SymbolFont::None) return byte;
  return static_cast<char16_t>(0xF000 + byte);
}

bool isDoubleByte(int codepage) {
  return codepage == 932 || codepage == 936 || codepage == 949 || codepage == 950 ||
         codepage == 10001;
}

// 932 and 10001 have two lead-byte ranges, 0x81-0x9F and 0xE0-0xFC, so the bytes between them
// stand alone. The other double-byte code pages lead with any byte from 0x81 to 0xFE. Code pages
// that are not double-byte have no lead bytes.
bool isLeadByte(int codepage, unsigned char byte) {
  if (codepage == 932 || codepage == 10001)
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
  return isDoubleByte(codepage) && byte >= 0x81 && byte <= 0xFE;
}

char16_t doubleByteChar(int codepage, unsigned char lead, unsigned char trail) {
  // Each pair is converted once; a document holds a few thousand different ones at most.
  static std::mutex mutex;
  static std::unordered_map<std::uint32_t, char16_t> known;
  // The code page goes in the high 16 bits, with lead then trail below it: 936 with 0xB0 0xA1
  // gives (936 << 16) | 0xB0A1. Every number isDoubleByte accepts fits in 16 bits, so keys cannot
  // collide.
  const std::uint32_t key = std::uint32_t(codepage) << 16 | lead << 8 | trail;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = known.find(key);
  if (it != known.end()) return it->second;
  const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  // U+FFFD results are stored too, so an undefined pair is converted only once. The cache is never
  // emptied.
  return known[key] = decodeUnit(codepage, std::string(pair, 2));
}

char16_t singleByteChar(int codepage, unsigned char byte) {
  if (byte < 0x80) return byte;
  static std::mutex mutex;
  static std::unordered_map<std::uint32_t, char16_t> known;
  // This cache is separate from the pair cache and keyed by code page times 256 plus the byte: 932
  // with 0xB1 gives 238769.
  const std::uint32_t key = std::uint32_t(codepage) << 8 | byte;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = known.find(key);
  if (it != known.end()) return it->second;
  return known[key] = decodeUnit(codepage, std::string(1, static_cast<char>(byte)));
}

// Only numbers that isSingleByte lists get a table; anything else returns nullptr without calling
// convertText. A table is built under the lock on its first request and then owned by the static
// map for the rest of the program. The returned pointer therefore stays valid, and later requests
// get the same table.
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
  // Built once, on first call, from the ANSI build setting's own name, without the isSingleByte
  // check. ansiByteOf builds its reverse map from it.
  static const std::unique_ptr<ByteTable> table = buildTable(platform::ansiCodepage());
  return *table;
}

// Charsets that are not listed, the symbol charset 2 among them, give 0, so the document's code
// page applies. Mac Roman has two numbers, and both give 10000.
int charsetCodepage(int charset) {
  switch (charset) {
    case 0:  // ANSI: Western, whatever code page the document names
      return 1252;
    case 128:  // Japanese
      return 932;
    case 129:  // Korean
      return 949;
    case 134:  // Simplified Chinese
      return 936;
    case 136:  // Traditional Chinese
      return 950;
    case 77:   // Mac Roman
    case 256:  // Mac Roman as some Mac writers number it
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

// The ANSI setting's name is upper-cased and matched against three numbered forms: WINDOWS-1252
// gives 1252, CP850 gives 850, ISO-8859-2 gives 28592 and ISO-8859-15 gives 28605. Two more names
// are mapped one by one, and anything else, such as UTF-8, gives nothing.
std::optional<int> ansiCodepageNumber() {
  const std::string name = platform::upperAscii(platform::ansiCodepage());
  auto numberAfter = [&](const std::string& prefix) -> std::optional<int> {
    // A tail that is empty, longer than five characters or not all digits is refused, so std::stoi
    // can neither fail to parse nor overflow.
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
  // Builds the reverse of ansiTable once. Bytes the table leaves undefined are skipped, and when
  // two bytes give the same unit emplace keeps the lower one. ASCII units map to themselves.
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

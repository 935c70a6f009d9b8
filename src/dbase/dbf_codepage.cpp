#include "dbase/dbf_codepage.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/codepage.h"

namespace vantor::notes {
namespace {

struct ByteTables {
  std::array<unsigned char, 256> ansiToOem{};
  std::array<unsigned char, 256> oemToAnsi{};
  bool asciiKept = false;  // both maps leave bytes below 0x80 as they are
};

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kTops = 0x80 * kOnes;

std::uint64_t load8(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, 8);
  return word;
}

// Maps bytes through `map`. Memo text is mostly ASCII, which both code pages share: when the
// map keeps ASCII, eight bytes without a top bit set are passed over at once.
void mapBytes(char* text, std::size_t size, const std::array<unsigned char, 256>& map,
              bool asciiKept) {
  std::size_t i = 0;
  if (asciiKept)
    for (; i + 8 <= size; i += 8)
      if ((load8(text + i) & kTops) != 0)
        for (std::size_t k = i; k < i + 8; ++k)
          text[k] = static_cast<char>(map[static_cast<unsigned char>(text[k])]);
  for (; i < size; ++i) text[i] = static_cast<char>(map[static_cast<unsigned char>(text[i])]);
}

// Converts one byte between the code pages; -1 when the target does not hold it.
int convertByte(unsigned char byte, const char* from, const char* to) {
  try {
    std::string out = platform::convertText(std::string(1, static_cast<char>(byte)), from, to);
    if (out.size() == 1) return static_cast<unsigned char>(out[0]);
  } catch (const platform::CodepageError&) {
  }
  return -1;
}

ByteTables buildTables() {
  ByteTables t;
  std::array<bool, 256> ansiDone{}, oemTaken{};
  for (int b = 0; b < 256; ++b) {
    int oem = b < 0x80 ? b
                       : convertByte(static_cast<unsigned char>(b), platform::ansiCodepage(),
                                     platform::oemCodepage());
    // Only pairs that convert back the same way are kept, so the table stays one to one.
    if (oem < 0 || oemTaken[oem]) continue;
    if (b >= 0x80 && convertByte(static_cast<unsigned char>(oem), platform::oemCodepage(),
                                 platform::ansiCodepage()) != b)
      continue;
    t.ansiToOem[b] = static_cast<unsigned char>(oem);
    t.oemToAnsi[oem] = static_cast<unsigned char>(b);
    ansiDone[b] = oemTaken[oem] = true;
  }
  std::vector<int> ansiLeft, oemLeft;
  for (int b = 0; b < 256; ++b) {
    if (!ansiDone[b]) ansiLeft.push_back(b);
    if (!oemTaken[b]) oemLeft.push_back(b);
  }
  for (std::size_t i = 0; i < ansiLeft.size(); ++i) {
    t.ansiToOem[ansiLeft[i]] = static_cast<unsigned char>(oemLeft[i]);
    t.oemToAnsi[oemLeft[i]] = static_cast<unsigned char>(ansiLeft[i]);
  }
  t.asciiKept = true;
  for (int b = 0; b < 0x80; ++b)
    t.asciiKept = t.asciiKept && t.ansiToOem[b] == b && t.oemToAnsi[b] == b;
  return t;
}

const ByteTables& tables() {
  static const ByteTables instance = buildTables();
  return instance;
}

}  // namespace

void ansiToOemInPlace(char* text, std::size_t size) {
  mapBytes(text, size, tables().ansiToOem, tables().asciiKept);
}

void oemToAnsiInPlace(char* text, std::size_t size) {
  mapBytes(text, size, tables().oemToAnsi, tables().asciiKept);
}

bool isTextMemo(std::string_view content) {
  const std::size_t n = content.size() < kMemoProbeSize ? content.size() : kMemoProbeSize;
  // Bits of the bytes below 32 that text may hold: tab, LF, CR, 15, 20 and 21.
  constexpr std::uint32_t kTextControls =
      1u << 9 | 1u << 10 | 1u << 13 | 1u << 15 | 1u << 20 | 1u << 21;
  std::size_t i = 0;
  // Eight bytes at a time. A byte's top bit in `low` marks it as below 0x20: its low seven
  // bits plus 0x60 stay below 0x80 and its own top bit is clear (the sums never carry into
  // the next byte). Only the marked bytes, the line breaks and tabs of text, are looked at.
  for (; i + 8 <= n; i += 8) {
    const std::uint64_t word = load8(content.data() + i);
    for (std::uint64_t low = ~(((word & ~kTops) + 0x60 * kOnes) | word) & kTops; low != 0;
         low &= low - 1) {
      const auto c = static_cast<unsigned>(word >> (std::countr_zero(low) & ~7)) & 0xff;
      if (!((kTextControls >> c) & 1)) return false;
    }
  }
  for (; i < n; ++i) {
    const auto c = static_cast<unsigned char>(content[i]);
    if (c < 32 && !((kTextControls >> c) & 1)) return false;
  }
  return true;
}

}  // namespace vantor::notes

#include "dbase/dbf_codepage.h"

#include <array>
#include <cstdint>
#include <vector>

#include "platform/codepage.h"

namespace vantor::notes {
namespace {

struct ByteTables {
  std::array<unsigned char, 256> ansiToOem{};
  std::array<unsigned char, 256> oemToAnsi{};
};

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
  return t;
}

const ByteTables& tables() {
  static const ByteTables instance = buildTables();
  return instance;
}

}  // namespace

void ansiToOemInPlace(char* text, std::size_t size) {
  const auto& map = tables().ansiToOem;
  for (std::size_t i = 0; i < size; ++i)
    text[i] = static_cast<char>(map[static_cast<unsigned char>(text[i])]);
}

void oemToAnsiInPlace(char* text, std::size_t size) {
  const auto& map = tables().oemToAnsi;
  for (std::size_t i = 0; i < size; ++i)
    text[i] = static_cast<char>(map[static_cast<unsigned char>(text[i])]);
}

bool isTextMemo(std::string_view content) {
  std::size_t n = content.size() < kMemoProbeSize ? content.size() : kMemoProbeSize;
  for (std::size_t i = 0; i < n; ++i) {
    auto c = static_cast<unsigned char>(content[i]);
    if (c < 32 && c != 9 && c != 10 && c != 13 && c != 15 && c != 20 && c != 21) return false;
  }
  return true;
}

}  // namespace vantor::notes

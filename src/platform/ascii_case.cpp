#include "platform/ascii_case.h"

#include <cstdint>
#include <cstring>

namespace vantor::platform {

std::string lowerAscii(std::string_view text) {
  std::string lower(text);
  lowerAsciiInPlace(lower.data(), lower.size());
  return lower;
}

std::string upperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = upperAscii(c);
  return upper;
}

void lowerAsciiInPlace(char* text, std::size_t size) {
  // Eight bytes at a time (searching every note folds megabytes): a byte's top bit marks it
  // as A to Z when its low seven bits lie in 'A'..'Z' and its own top bit is clear (bytes
  // 0xC1..0xDA are letters of the code page, not A to Z). The additions stay inside each
  // byte, so no byte disturbs its neighbour.
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kTops = 0x80 * kOnes;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text + i, 8);
    const std::uint64_t low7 = word & ~kTops;
    const std::uint64_t atLeastA = low7 + (0x80 - 'A') * kOnes;
    const std::uint64_t pastZ = low7 + (0x80 - 'Z' - 1) * kOnes;
    const std::uint64_t upper = atLeastA & ~pastZ & ~word & kTops;
    if (upper == 0) continue;
    word |= upper >> 2;  // 0x20: the lower-case letter
    std::memcpy(text + i, &word, 8);
  }
  for (; i < size; ++i) text[i] = lowerAscii(text[i]);
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

}  // namespace vantor::platform

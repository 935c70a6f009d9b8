// The table's OEM conversion and text-memo test, which pass over ASCII eight bytes at a
// time: every byte value at every position within those eight must come out as it would
// one byte at a time.

#include <gtest/gtest.h>

#include <string>

#include "dbase/dbf_codepage.h"

namespace vantor::notes::testing {
namespace {

// Each byte converted alone, so no eight-byte step is involved.
std::string oneByOne(std::string text, void (*convert)(char*, std::size_t)) {
  for (char& c : text) convert(&c, 1);
  return text;
}

TEST(DbfCodepage, ConversionOfEveryByteAtEveryPositionMatchesTheByteTable) {
  for (auto convert : {oemToAnsiInPlace, ansiToOemInPlace}) {
    for (int value = 0; value < 256; ++value) {
      for (std::size_t at = 0; at < 19; ++at) {
        std::string text(19, 'a');
        text[at] = static_cast<char>(value);
        std::string fast = text;
        convert(fast.data(), fast.size());
        ASSERT_EQ(fast, oneByOne(text, convert)) << "byte " << value << " at " << at;
      }
    }
  }
  // And every byte survives the round trip in a long mixed text.
  std::string all;
  for (int round = 0; round < 3; ++round)
    for (int value = 0; value < 256; ++value) all += static_cast<char>(value);
  std::string back = all;
  ansiToOemInPlace(back.data(), back.size());
  oemToAnsiInPlace(back.data(), back.size());
  EXPECT_EQ(back, all);
}

TEST(DbfCodepage, ABinaryByteAnywhereInTheProbeMakesAMemoBinary) {
  const std::string allowed = "\t\n\r\x0F\x14\x15";
  for (int value = 0; value < 256; ++value) {
    const bool text = value >= 32 || allowed.find(static_cast<char>(value)) != std::string::npos;
    for (std::size_t at = 0; at < 19; ++at) {
      std::string memo(19, 'x');
      memo[at] = static_cast<char>(value);
      ASSERT_EQ(isTextMemo(memo), text) << "byte " << value << " at " << at;
    }
  }
  // A line break beside a binary byte in the same eight: both are looked at.
  EXPECT_FALSE(
      isTextMemo(std::string("ab\r\n\x01"
                             "cdefgh",
                             11)));
  // Only the probe counts.
  std::string longMemo(kMemoProbeSize, 'x');
  longMemo += '\x01';
  EXPECT_TRUE(isTextMemo(longMemo));
  longMemo[kMemoProbeSize - 1] = '\x02';
  EXPECT_FALSE(isTextMemo(longMemo));
}

}  // namespace
}  // namespace vantor::notes::testing

#include "platform/ascii_case.h"

#include <gtest/gtest.h>

using namespace vantor::platform;

TEST(AsciiCase, OnlyAToZChange) {
  EXPECT_EQ(lowerAscii("Home \xC9T\xC9"), "home \xC9t\xC9");
  EXPECT_EQ(upperAscii("home \xE9t\xE9"), "HOME \xE9T\xE9");
  // Every byte value at every position of an eight-byte step: only A to Z change, never
  // the code page's letters whose low seven bits spell one (0xC1 to 0xDA).
  for (int value = 0; value < 256; ++value) {
    for (std::size_t at = 0; at < 19; ++at) {
      std::string text(19, 'Q');
      text[at] = static_cast<char>(value);
      std::string want(19, 'q');
      want[at] =
          value >= 'A' && value <= 'Z' ? static_cast<char>(value + 32) : static_cast<char>(value);
      ASSERT_EQ(lowerAscii(text), want) << "byte " << value << " at " << at;
    }
  }
}

TEST(AsciiCase, EqualsIgnoringCase) {
  struct Case {
    std::string_view a, b;
    bool equal;
  };
  for (const Case& c :
       {Case{"BookID", "bookid", true}, Case{"", "", true}, Case{"\xC9t\xC9", "\xE9t\xE9", false},
        Case{"abc", "abcd", false}, Case{"[", "{", false}}) {
    EXPECT_EQ(equalsIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
  }
}

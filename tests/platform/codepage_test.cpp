#include "platform/codepage.h"

#include <gtest/gtest.h>

using namespace vantor::platform;

// The defaults: Windows-1252 as ANSI, code page 850 as OEM.
TEST(Codepage, ConvertsBetweenAnsiOemAndUtf8) {
  struct Case {
    std::string ansi, oem, utf8;
  } cases[] = {
      {"plain ascii", "plain ascii", "plain ascii"},
      {"caf\xE9", "caf\x82", "caf\xC3\xA9"},  // e acute
      {"\xC4\xD6\xDC\xDF", "\x8E\x99\x9A\xE1", "\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ansiToOem(c.ansi), c.oem) << c.utf8;
    EXPECT_EQ(oemToAnsi(c.oem), c.ansi) << c.utf8;
    EXPECT_EQ(ansiToUtf8(c.ansi), c.utf8);
    EXPECT_EQ(utf8ToAnsi(c.utf8), c.ansi);
  }
}

TEST(Codepage, ReportsWhatTheTargetCannotHold) {
  // The euro sign exists in Windows-1252 (0x80) but not in code page 850.
  try {
    ansiToOem("ab\x80");
    FAIL() << "no error";
  } catch (const CodepageError& e) {
    EXPECT_EQ(e.offset(), 2u);
  }
  // A CJK character has no place in Windows-1252.
  EXPECT_THROW(utf8ToAnsi("x\xE4\xB8\xAD"), CodepageError);
  // Broken UTF-8 is refused too, not guessed at.
  EXPECT_THROW(utf8ToAnsi("\xC3"), CodepageError);
}

TEST(Codepage, LongTextGrowsTheOutput) {
  std::string ansi(100000, '\xE9');
  std::string utf8 = ansiToUtf8(ansi);
  ASSERT_EQ(utf8.size(), 200000u);
  EXPECT_EQ(utf8ToAnsi(utf8), ansi);
}

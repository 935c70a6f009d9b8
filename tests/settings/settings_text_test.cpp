/*
 * Table-driven checks of SettingsText lookups over name=value text: how lines are split and names
 * matched, and how switches, integers and colours are read. Each Case names the read to run.
 * lookUp turns every result into a string so one expected column serves all kinds, with booleans
 * as "1" or "0" and numbers in decimal.
 */
#include "settings/settings_text.h"

#include <gtest/gtest.h>

#include <string>

using vantor::settings::SettingsText;

namespace {

// Chooses which SettingsText accessor lookUp calls; Value returns the raw text and the others
// interpret it.
enum class Read { Value, Yes, NotNo, Number, Colour };

struct Case {
  const char* what;
  std::string text;
  const char* key;
  Read read;
  std::string expected;  // the value, "1"/"0" for switches, decimal for numbers and colours
};

std::string lookUp(const Case& c) {
  // A fresh SettingsText is built from each case's text, so the cases share no state.
  const SettingsText text(c.text);
  switch (c.read) {
    case Read::Value:
      return text.value(c.key);
    case Read::Yes:
      return text.isYes(c.key) ? "1" : "0";
    case Read::NotNo:
      return text.isNotNo(c.key) ? "1" : "0";
    case Read::Number:
      // 22 is the fallback for a missing or unreadable number, so a case expecting "22" means the
      // text was refused.
      return std::to_string(text.number(c.key, 22));
    case Read::Colour:
      // 8388608 is 0x800000, the fallback; the cases show colours taking the same decimal and $
      // hex forms as numbers.
      return std::to_string(text.colour(c.key, 8388608));
  }
  // Reached only for a value outside the enum; it keeps every path returning.
  return {};
}

}  // namespace

TEST(SettingsText, RulesOfLookupSwitchesNumbersAndColours) {
  // These cases pin down exact matching. Names compare without regard to letter case, but blanks
  // around a name count. Values keep their blanks and everything after the first '='. CR, LF and
  // CRLF each end a line, and a leading byte-order mark becomes part of the first name. Switches
  // need exactly YES, while isNotNo is true unless the value is exactly NO. Numbers accept a sign,
  // leading blanks and $, x, X, 0x or 0X hex. They reject trailing text and 32-bit overflow, but
  // hex may fill all 32 bits, so $FFFFFFFF reads as -1.
  const Case cases[] = {
      // Lines and names
      {"first line wins", "Key=1\r\nKey=2\r\n", "Key", Read::Value, "1"},
      {"name matches in any letter case", "maintitle=Mine\r\n", "MainTitle", Read::Value, "Mine"},
      {"blank before the name is part of it", " MainTitle=Mine\r\n", "MainTitle", Read::Value, ""},
      {"blank after the name is part of it", "MainTitle =Mine\r\n", "MainTitle", Read::Value, ""},
      {"blanks stay in the value", "MainTitle= My Title \r\n", "MainTitle", Read::Value,
       " My Title "},
      {"value runs past a second '='", "Hidden1=http://a.example/?q=1\r\n", "Hidden1", Read::Value,
       "http://a.example/?q=1"},
      {"line without '=' is ignored", "Key\r\nKey=2\r\n", "Key", Read::Value, "2"},
      {"missing key is empty", "Other=1\r\n", "Key", Read::Value, ""},
      {"empty text", "", "Key", Read::Value, ""},
      {"lines end at CR", "A=1\rKey=2\rB=3", "Key", Read::Value, "2"},
      {"lines end at LF", "A=1\nKey=2\nB=3", "Key", Read::Value, "2"},
      {"mixed line ends, last line unterminated", "A=1\r\nB=2\rC=3\nKey=4", "Key", Read::Value,
       "4"},
      {"empty lines between", "\r\n\r\n\n\rKey=5\r\n", "Key", Read::Value, "5"},
      {"byte-order mark stays on the first name",
       "\xEF\xBB\xBF"
       "BookID=demo\r\n",
       "BookID", Read::Value, ""},
      {"byte-order mark does not hide the second line",
       "\xEF\xBB\xBF"
       "A=1\r\nBookID=demo\r\n",
       "BookID", Read::Value, "demo"},
      // Switches
      {"YES is on", "CleanCache=YES", "CleanCache", Read::Yes, "1"},
      {"yes in small letters is off", "CleanCache=yes", "CleanCache", Read::Yes, "0"},
      {"YES with a blank is off", "CleanCache=YES ", "CleanCache", Read::Yes, "0"},
      {"missing switch is off", "", "CleanCache", Read::Yes, "0"},
      {"start button on when missing", "", "EnableStartButton", Read::NotNo, "1"},
      {"start button on for small no", "EnableStartButton=no", "EnableStartButton", Read::NotNo,
       "1"},
      {"start button off for NO", "EnableStartButton=NO", "EnableStartButton", Read::NotNo, "0"},
      // Numbers (default 22)
      {"decimal", "FontSize=12", "FontSize", Read::Number, "12"},
      {"leading blank", "FontSize= 12", "FontSize", Read::Number, "12"},
      {"trailing blank", "FontSize=12 ", "FontSize", Read::Number, "22"},
      {"letters after digits", "FontSize=12pt", "FontSize", Read::Number, "22"},
      {"plus sign", "FontSize=+12", "FontSize", Read::Number, "12"},
      {"minus sign", "FontSize=-12", "FontSize", Read::Number, "-12"},
      {"blank after sign", "FontSize=- 12", "FontSize", Read::Number, "22"},
      {"sign alone", "FontSize=-", "FontSize", Read::Number, "22"},
      {"empty", "FontSize=", "FontSize", Read::Number, "22"},
      {"largest", "FontSize=2147483647", "FontSize", Read::Number, "2147483647"},
      {"overflow", "FontSize=2147483648", "FontSize", Read::Number, "22"},
      {"smallest", "FontSize=-2147483648", "FontSize", Read::Number, "-2147483648"},
      {"negative overflow", "FontSize=-2147483649", "FontSize", Read::Number, "22"},
      {"long overflow", "FontSize=99999999999999999999", "FontSize", Read::Number, "22"},
      {"leading zeros", "FontSize=000000000000014", "FontSize", Read::Number, "14"},
      {"hex after $", "FontSize=$1A", "FontSize", Read::Number, "26"},
      {"hex after x", "FontSize=x1a", "FontSize", Read::Number, "26"},
      {"hex after X", "FontSize=X1a", "FontSize", Read::Number, "26"},
      {"hex after 0x", "FontSize=0x1A", "FontSize", Read::Number, "26"},
      {"hex after 0X", "FontSize=0X1a", "FontSize", Read::Number, "26"},
      {"negative hex", "FontSize=-$10", "FontSize", Read::Number, "-16"},
      {"hex prefix alone", "FontSize=$", "FontSize", Read::Number, "22"},
      {"0x alone", "FontSize=0x", "FontSize", Read::Number, "22"},
      {"bad hex digit", "FontSize=$1G", "FontSize", Read::Number, "22"},
      {"hex uses all 32 bits", "FontSize=$FFFFFFFF", "FontSize", Read::Number, "-1"},
      {"hex overflow", "FontSize=$100000000", "FontSize", Read::Number, "22"},
      // Colours (default navy)
      {"$FF is red", "FontColor=$FF", "FontColor", Read::Colour, "255"},
      {"$FF00 is green", "FontColor=$FF00", "FontColor", Read::Colour, "65280"},
      {"decimal navy", "FontColor=8388608", "FontColor", Read::Colour, "8388608"},
      {"a word gives the default", "FontColor=red", "FontColor", Read::Colour, "8388608"},
  };
  for (const Case& c : cases) {
    // SCOPED_TRACE adds the case name to any failure inside this iteration.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(lookUp(c), c.expected);
  }
}

/*
 * Tests the startup password check from three sides: startupPasswordMatches against plain and
 * hashed settings, dialogOrigin's placement of the dialog on the work area, and the brand tool's
 * hash-password command, run as its own process. A setting is treated as a hash only when
 * isStartupPasswordHash accepts it; any other value is compared byte for byte as plain text. The
 * tool's output is fed back into startupPasswordMatches, so the tool and the program must agree on
 * the hash form and on ANSI bytes as the compared text.
 */
#include "privacy/startup_password.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

using namespace vantor::privacy;
using vantor::test::CommandResult;
using vantor::test::runCommand;
using vantor::test::shellQuote;
using vantor::test::TempDir;
using vantor::test::writeFile;

// Nothing is trimmed or case-folded on either side: each failing case differs from its setting by
// one blank, one letter's case or missing letters.
TEST(StartupPassword, EntryIsComparedExactlyWithAPlainOrHashedSetting) {
  const std::string hashed = hashStartupPassword(" Open Sesame");
  struct Case {
    const char* what;
    std::string setting;
    std::string typed;
    bool opens;
  };
  const Case cases[] = {
      {"plain, same text", "secret", "secret", true},
      {"plain, other letter case", "secret", "Secret", false},
      {"plain, blank added", "secret", "secret ", false},
      {"plain, blanks are part of it", " secret ", " secret ", true},
      {"plain, blanks not trimmed", " secret ", "secret", false},
      {"plain, part of it", "secret", "secre", false},
      {"plain, ANSI byte", "caf\xE9", "caf\xE9", true},
      {"hashed, same text", hashed, " Open Sesame", true},
      {"hashed, other letter case", hashed, " open sesame", false},
      {"hashed, blank trimmed", hashed, "Open Sesame", false},
      {"hashed, the hash itself typed", hashed, hashed, false},
      {"malformed hash matches nothing", "$argon2id$v=19$broken", "$argon2id$v=19$broken", false},
      {"hash of another kind is a plain value", "$argon2i$v=19$x", "$argon2i$v=19$x", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(startupPasswordMatches(c.setting, c.typed), c.opens);
  }
  EXPECT_TRUE(isStartupPasswordHash(hashed));
  // rfind with start 0 only looks at position 0, so this checks that the value begins with the
  // argon2id prefix.
  EXPECT_EQ(hashed.rfind("$argon2id$", 0), 0u);
  EXPECT_EQ(hashed.find("Sesame"), std::string::npos);
  // Two hashes of the same text differ, so a match can't come from hashing the entry again and
  // comparing strings.
  EXPECT_NE(hashStartupPassword(" Open Sesame"), hashed) << "each hash has its own salt";
  // An empty password is rejected with std::invalid_argument rather than hashed.
  EXPECT_THROW(hashStartupPassword(""), std::invalid_argument);
}

// Worked cases: (800-240)/2 = 280; with 801 the integer division drops the odd pixel, still 280;
// an area starting at 30 gives 30+(600-91)/2 = 284; a dialog longer than the area goes to 0 even
// when the area starts at 50.
TEST(StartupPassword, DialogIsCentredOnTheWorkAreaOrAtItsEdge) {
  struct Case {
    int areaStart, areaLength, length, origin;
  };
  const Case cases[] = {
      {0, 800, 240, 280},  // centred
      {0, 801, 240, 280},  // the odd pixel is dropped
      {30, 600, 91, 284},  // a work area that starts below a panel
      {0, 240, 240, 0},    // just fits
      {0, 239, 240, 0},    // too small: at the edge
      {50, 100, 240, 0},   // too small: at the screen's edge, not the work area's
  };
  for (const Case& c : cases)
    EXPECT_EQ(dialogOrigin(c.areaStart, c.areaLength, c.length), c.origin)
        << c.areaStart << " " << c.areaLength << " " << c.length;
}

// The distributor's command makes a value the program accepts; the password never appears
// on the command line.
TEST(StartupPassword, BrandToolHashesThePasswordFromStandardInput) {
  TempDir dir;
  const std::string tool = VANTOR_BRAND_TOOL;
  writeFile(dir.file("in"), "Caf\xC3\xA9 au lait\n");  // UTF-8, as typed in a terminal
  // The password reaches the tool only through standard input, here a UTF-8 file the shell
  // redirects.
  const CommandResult made = runCommand(tool + " hash-password < " + shellQuote(dir.file("in")));
  ASSERT_EQ(made.exitCode, 0) << made.output;
  ASSERT_EQ(made.output.back(), '\n');
  // The printed hash ends in one newline, which is cut off before checking it.
  const std::string value = made.output.substr(0, made.output.size() - 1);
  EXPECT_TRUE(isStartupPasswordHash(value)) << value;
  // Only the ANSI bytes of the text match, not the UTF-8 bytes the tool was given, so the tool
  // converts its input before hashing.
  EXPECT_TRUE(startupPasswordMatches(value, "Caf\xE9 au lait"));  // what the program compares: ANSI
  EXPECT_FALSE(startupPasswordMatches(value, "Caf\xC3\xA9 au lait"));

  struct Refused {
    const char* input;
    const char* message;
  };
  // Each refused input exits 1, names its reason and prints no hash.
  for (const Refused& r :
       {Refused{"\n", "the password is empty"}, Refused{"", "standard input ended"},
        Refused{"\xE4\xB8\xAD\n", "can't hold"}}) {
    writeFile(dir.file("in"), r.input);
    const CommandResult refused =
        runCommand(tool + " hash-password < " + shellQuote(dir.file("in")));
    EXPECT_EQ(refused.exitCode, 1) << r.message;
    EXPECT_NE(refused.output.find(r.message), std::string::npos) << refused.output;
    EXPECT_EQ(refused.output.find("$argon2id$"), std::string::npos);
  }
  // Exit code 2 marks a misuse: a password given as an operand is refused even with empty input.
  EXPECT_EQ(runCommand(tool + " hash-password secret < /dev/null").exitCode, 2)
      << "no password operand";
}

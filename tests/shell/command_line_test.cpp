// The program answers --help and --version and ignores every other argument.

#include "shell/command_line.h"

#include <gtest/gtest.h>

#include "build_config.h"

using vantor::shell::informationAsked;

TEST(CommandLine, AnswersHelpAndVersionIgnoresTheRest) {
  struct Case {
    const char* what;
    std::vector<const char*> argv;
    // An unknown option such as "--versions" must not count as "--version", and "-h" is still
    // found after other arguments.
    const char* answerHas;  // nullptr: the program starts
  } cases[] = {
      {"no arguments", {"acme"}, nullptr},
      {"unknown arguments", {"acme", "-x", "file.txt", "--versions"}, nullptr},
      {"version", {"acme", "--version"}, "acme "},
      {"help", {"acme", "--help"}, "Usage: acme"},
      {"short help after others", {"acme", "-platform", "xcb", "-h"}, "Usage: acme"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // argc comes from the vector's size; the vector holds no closing null pointer.
    const auto answer = informationAsked(static_cast<int>(c.argv.size()), c.argv.data(), "acme");
    if (!c.answerHas) {
      EXPECT_FALSE(answer.has_value());
      continue;
    }
    ASSERT_TRUE(answer.has_value());
    EXPECT_NE(answer->find(c.answerHas), std::string::npos) << *answer;
  }
  EXPECT_NE(informationAsked(2, std::vector<const char*>{"acme", "--version"}.data(), "acme")
                ->find(vantor::build::kVersion),
            std::string::npos);
}

TEST(CommandLine, VersionEndsWithTheEngineLinesOnlyWhenAsked) {
  int asked = 0;
  // Counts its calls, so the test can tell when the engine line is built.
  const auto engine = [&] {
    ++asked;
    return std::string("Web engine: Qt WebEngine 6.4.2");
  };
  const std::vector<const char*> version = {"acme", "--version"};
  const auto answer = informationAsked(2, version.data(), "acme", engine);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->substr(0, 5), "acme ");
  EXPECT_TRUE(answer->ends_with("\nWeb engine: Qt WebEngine 6.4.2\n")) << *answer;
  const std::vector<const char*> help = {"acme", "--help"};
  informationAsked(2, help.data(), "acme", engine);
  // With argc 1 only the program name is read, so "--help" is never seen.
  informationAsked(1, help.data(), "acme", engine);
  // Of the three calls, only the --version call may build the engine line.
  EXPECT_EQ(asked, 1) << "the engine's libraries are loaded for --version only";
}

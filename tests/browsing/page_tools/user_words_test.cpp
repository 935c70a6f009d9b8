#include "browsing/page_tools/user_words.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <system_error>

#include "support/test_support.h"

using namespace vantor::browsing;
using vantor::test::readFile;
using vantor::test::TempDir;
using vantor::test::writeFile;

TEST(UserWords, TakesOnlySingleWordsOfValidUtf8) {
  const std::string longest(kMaxUserWordBytes, 'a');
  for (const std::string& word :
       {std::string("colour"), std::string("na\xC3\xAFve"), std::string("Z\xC3\xBCrich"),
        std::string("\xF0\x9F\x98\x80"), std::string("e-mail"), longest})
    EXPECT_TRUE(isUserWord(word)) << word;
  const std::string bad[] = {
      "",
      "two words",
      "tab\tbed",
      "line\nbreak",
      std::string("nul\0l", 5),
      "bell\x07",
      "del\x7F",
      longest + "a",
      "cut\xC3",           // a sequence cut short
      "\xC0\xAF",          // an overlong '/'
      "\xED\xA0\x80",      // a surrogate
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "caf\xE9",           // Windows-1252, not UTF-8
  };
  for (const std::string& word : bad) EXPECT_FALSE(isUserWord(word)) << word;
}

// The engine writes the list itself when it drops words it can't take, with a checksum line
// at the end; the list may also have been edited by hand.
TEST(UserWords, ReadsTheEnginesFileAndSkipsWhatIsNoWord) {
  EXPECT_EQ(UserWords::parse("Helo\nzorbleflux\nchecksum_v1 = 0123456789abcdef0123456789abcdef"),
            (std::set<std::string>{"Helo", "zorbleflux"}));
  EXPECT_EQ(UserWords::parse("  Vantor \r\n\r\n\nJotlets\ntwo words\ncaf\xE9\nJotlets"),
            (std::set<std::string>{"Jotlets", "Vantor"}));
  EXPECT_TRUE(UserWords::parse("").empty());
  EXPECT_EQ(UserWords::text({"b", "a"}), "a\nb\n");
}

TEST(UserWords, AddedWordIsKeptWithThoseAlreadyInTheFile) {
  TempDir dir;
  const std::string path = dir.file("Custom Dictionary.txt");
  UserWords words(path);
  EXPECT_FALSE(words.contains("Helo"));
  ASSERT_TRUE(words.add("Helo"));
  EXPECT_TRUE(words.contains("Helo"));
  EXPECT_FALSE(words.contains("helo"));  // spelled exactly so
  EXPECT_EQ(readFile(path), "Helo\n");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Meanwhile the engine rewrote the file (or another run added a word): both stay.
  writeFile(path, "Helo\nJotlets\nchecksum_v1 = 00000000000000000000000000000000");
  ASSERT_TRUE(words.add("Vantor"));
  EXPECT_EQ(readFile(path), "Helo\nJotlets\nVantor\n");
  EXPECT_TRUE(words.contains("Jotlets"));

  // A list of an earlier run is read when first needed.
  UserWords later(path);
  EXPECT_TRUE(later.contains("Vantor"));

  EXPECT_FALSE(words.add("two words"));
  EXPECT_EQ(readFile(path), "Helo\nJotlets\nVantor\n");
}

// A list that can't be saved says so; the word still counts for this run.
TEST(UserWords, ListThatCantBeSavedFailsLoudly) {
  TempDir dir;
  writeFile(dir.file("not-a-folder"), "x");
  UserWords words(dir.file("not-a-folder/Custom Dictionary.txt"));
  EXPECT_THROW(words.add("Helo"), std::system_error);
  EXPECT_TRUE(words.contains("Helo"));
}

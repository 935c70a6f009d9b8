/*
 * Tests the steps that choose spell checking: whether branding wants it, the user's locale and its
 * language tag, the best available language, the ordered folders to search, and which dictionary
 * files may be used. Locale and folder listings reach the code through functions, so only the last
 * test needs real files.
 */
#include "browsing/engine_setup/spell_dictionaries.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "support/test_support.h"

using namespace vantor::browsing;
using vantor::test::TempDir;
using vantor::test::writeFile;

TEST(SpellDictionaries, BrandingTurnsSpellCheckingOffOnlyWithNo) {
  // Only "no" in any letter case turns spelling off; a trailing space, "0", "off" or an empty
  // value leave it on.
  for (const char* value : {"No", "NO", "no", "nO"}) EXPECT_FALSE(spellCheckWanted(value)) << value;
  for (const char* value : {"", "Yes", "YES", "off", "No ", "0"})
    EXPECT_TRUE(spellCheckWanted(value)) << value;
}

TEST(SpellDictionaries, LocaleComesFromTheVariablesInTheLibrarysOrder) {
  struct Case {
    std::map<std::string, std::string> environment;
    const char* locale;
  };
  // LC_ALL wins over LC_MESSAGES, then LANG; an empty LC_ALL counts as unset, LC_CTYPE is not
  // read, and nothing found gives an empty locale.
  const Case cases[] = {
      {{{"LC_ALL", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "en_GB"}}, "de_DE.UTF-8"},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "en_GB"}}, "fr_FR"},
      {{{"LANG", "pt_BR.UTF-8"}}, "pt_BR.UTF-8"},
      {{{"LC_CTYPE", "de_DE"}}, ""},
      {{}, ""},
  };
  for (const Case& c : cases) {
    const auto variable = [&](const char* name) -> const char* {
      const auto found = c.environment.find(name);
      return found == c.environment.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(userLocale(variable), c.locale);
  }
}

TEST(SpellDictionaries, LocaleNamesBecomeLanguageTags) {
  // The part after "." or "@" is dropped and the region upper-cased; C and POSIX give no tag. A
  // bad region is dropped alone ("de_D/E" gives "de"), while "../../etc" gives nothing.
  const std::pair<const char*, const char*> cases[] = {
      {"de_DE.UTF-8@euro", "de-DE"},
      {"en_US.UTF-8", "en-US"},
      {"pt_br", "pt-BR"},
      {"fr", "fr"},
      {"ast_ES", "ast-ES"},
      {"es_419", "es-419"},
      {"sr_RS@latin", "sr-RS"},
      {"C", ""},
      {"C.UTF-8", ""},
      {"POSIX", ""},
      {"", ""},
      {"../../etc", ""},
      {"de_D/E", "de"},
  };
  for (const auto& [locale, tag] : cases) EXPECT_EQ(languageTag(locale), tag) << locale;
}

TEST(SpellDictionaries, LanguageFollowsTheLocaleWithEnglishAsFallback) {
  const std::vector<std::string> shipped = {"de-AT", "de-DE", "en-GB", "en-US", "fr"};
  struct Case {
    const char* locale;
    std::vector<std::string> available;
    const char* language;  // "" for none
  };
  // The exact tag wins, then the first of the same language in list order, so de_CH gives de-AT;
  // then en-US, then another English such as en-GB; otherwise none.
  const Case cases[] = {
      {"de_DE.UTF-8", shipped, "de-DE"},
      {"de_AT", shipped, "de-AT"},
      {"de_CH.UTF-8", shipped, "de-AT"},  // another of its language: the first in order
      {"en_GB", shipped, "en-GB"},
      {"fr_CA", shipped, "fr"},
      {"ja_JP.UTF-8", shipped, "en-US"},  // none of its language
      {"C", shipped, "en-US"},
      {"", shipped, "en-US"},
      {"DE_de", shipped, "de-DE"},  // letter case aside
      {"ja_JP", {"en-GB", "fr"}, "en-GB"},
      {"ja_JP", {"fr"}, ""},
      {"en_US", {}, ""},
  };
  for (const Case& c : cases) {
    const auto language = spellLanguageFor(c.locale, c.available);
    EXPECT_EQ(language.value_or(""), c.language) << c.locale;
  }
}

TEST(SpellDictionaries, PlacesInOrderOnlyAbsoluteOnce) {
  // The first and third folders are taken as they stand, the second and fourth get
  // /qtwebengine_dictionaries appended; relative or empty ones are dropped and a repeated path
  // appears once.
  EXPECT_EQ(dictionaryPlaces("/home/u/dicts", "/opt/copy",
                             "/usr/share/vantor/qtwebengine_dictionaries", "/usr/share/qt6"),
            (std::vector<std::string>{"/home/u/dicts", "/opt/copy/qtwebengine_dictionaries",
                                      "/usr/share/vantor/qtwebengine_dictionaries",
                                      "/usr/share/qt6/qtwebengine_dictionaries"}));
  EXPECT_EQ(
      dictionaryPlaces("dicts", "", "/usr/share/qt6/qtwebengine_dictionaries", "/usr/share/qt6"),
      (std::vector<std::string>{"/usr/share/qt6/qtwebengine_dictionaries"}));
}

// The first place with the user's language wins, even after a place with English only; with
// none of the user's language anywhere, the first English one.
TEST(SpellDictionaries, FolderWithTheUsersLanguageComesFirst) {
  const std::map<std::string, std::vector<std::string>> folders = {
      {"/a", {"en-US"}}, {"/b", {"de-DE", "en-US"}}, {"/c", {"fr"}}, {"/d", {}}};
  // at throws for an unknown folder, so each place listed must be /a to /d.
  const auto list = [&](const std::string& folder) { return folders.at(folder); };
  struct Case {
    std::vector<std::string> places;
    const char* locale;
    const char* folder;  // "" for none
    const char* language;
  };
  // ja_JP has no match anywhere, so English decides: /a first, but /b when /d is empty and /c
  // holds only fr.
  const Case cases[] = {
      {{"/a", "/b", "/c"}, "de_DE.UTF-8", "/b", "de-DE"},
      {{"/a", "/b", "/c"}, "fr_FR", "/c", "fr"},
      {{"/a", "/b", "/c"}, "ja_JP", "/a", "en-US"},
      {{"/d", "/c", "/b"}, "ja_JP", "/b", "en-US"},
      {{"/d", "/c"}, "ja_JP", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    const auto found = findSpellDictionary(c.places, c.locale, list);
    EXPECT_EQ(found ? found->folder : "", c.folder);
    EXPECT_EQ(found ? found->language : "", c.language);
  }
}

// Dictionaries are data the engine parses: only files and folders that no one but root or
// the user can change are used.
TEST(SpellDictionaries, OnlyTrustedDictionariesAreUsable) {
  TempDir dir;
  const std::string good = dir.file("good");
  ASSERT_EQ(::mkdir(good.c_str(), 0755), 0);
  // Only en-US and de-DE are language tags; x, an empty name and notes.txt must be left out.
  for (const char* name :
       {"en-US.bdic", "de-DE.bdic", "open-to-all.bdic", "x.bdic", "notes.txt", ".bdic"})
    writeFile(good + "/" + name, "dictionary");
  ::chmod((good + "/open-to-all.bdic").c_str(), 0666);  // and its tag is no language either
  // fr-FR is a real language, but its group may write the file, so it is not used.
  const std::string groupWritable = good + "/fr-FR.bdic";
  writeFile(groupWritable, "dictionary");
  ::chmod(groupWritable.c_str(), 0664);
  // A link to a file in a folder others can change.
  const std::string shared = dir.file("shared");
  ASSERT_EQ(::mkdir(shared.c_str(), 0755), 0);
  ::chmod(shared.c_str(), 01777);
  writeFile(shared + "/it-IT.bdic", "dictionary");
  // The link lies in the good folder, yet it leads into a world-writable folder, so it-IT is not
  // used.
  ASSERT_EQ(::symlink((shared + "/it-IT.bdic").c_str(), (good + "/it-IT.bdic").c_str()), 0);
  EXPECT_EQ(usableDictionaries(good), (std::vector<std::string>{"de-DE", "en-US"}));

  // A folder others can write, or one inside such a folder, gives nothing.
  EXPECT_TRUE(usableDictionaries(shared).empty());
  const std::string inside = shared + "/dicts";
  // Mode 0755 alone isn't enough: its parent is world-writable, so this folder gives nothing.
  ASSERT_EQ(::mkdir(inside.c_str(), 0755), 0);
  writeFile(inside + "/en-US.bdic", "dictionary");
  EXPECT_TRUE(usableDictionaries(inside).empty());
  // A missing folder gives an empty list rather than an error.
  EXPECT_TRUE(usableDictionaries(dir.file("missing")).empty());
}

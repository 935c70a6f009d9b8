#pragma once
// Spell checking in the site browsers: the folder the engine reads its dictionaries from and
// the language it checks. The engine reads "<language>.bdic" files (Hunspell dictionaries
// converted by Qt's qwebengine_convert_dict) from the one folder QTWEBENGINE_DICTIONARIES_PATH
// names, and looks beside the program by itself when that is not set. A dictionary is data
// the engine parses, so like code it is taken only from where only root or the user could
// have put it (trusted_code_file.h), and the program always names the folder.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor::browsing {

// The name of a dictionary folder beside the program and in Qt's data folder.
inline constexpr const char* kDictionaryFolderName = "qtwebengine_dictionaries";
// The language checked when none fits the user's.
inline constexpr const char* kFallbackSpellLanguage = "en-US";

// The branding's SpellCheck value: "No" (any case) turns spell checking off; any other
// value, or none, leaves it on.
bool spellCheckWanted(std::string_view brandingValue);

// The user's locale for messages, as the C library finds it: LC_ALL, then LC_MESSAGES, then
// LANG, the first one set and not empty. `variable` reads the environment.
std::string userLocale(const std::function<const char*(const char*)>& variable);

// A locale name as a language tag: "de_DE.UTF-8@euro" -> "de-DE", "fr" -> "fr"; empty for
// "C", "POSIX" and anything else that names no language.
std::string languageTag(std::string_view locale);

// The dictionary for `locale` among `available` (language tags, as the files are named),
// letter case aside: the locale's own, else another one of its language (the first in
// sorted order), else en-US, else another English one; nothing when none fits.
std::optional<std::string> spellLanguageFor(std::string_view locale,
                                            const std::vector<std::string>& available);

// The languages of the dictionaries in `folder` that may be used: "<tag>.bdic" files that
// root or the user owns and no one else can change, in a folder (and a folder above it)
// of which the same holds. Empty when the folder is missing or fails that test.
std::vector<std::string> usableDictionaries(const std::string& folder);

// Where to look, in order: `fromEnvironment` (a folder the user named in
// QTWEBENGINE_DICTIONARIES_PATH), the program's own dictionary folder (a carried copy, the
// build), the installed toolkit's and Qt's own. Empty and relative folders are left out.
std::vector<std::string> dictionaryPlaces(const std::string& fromEnvironment,
                                          const std::string& programFolder,
                                          const std::string& installedFolder,
                                          const std::string& qtDataFolder);

struct SpellDictionary {
  std::string folder;
  std::string language;
};

// The folder and language to check with: the first of `places` with a dictionary of the
// locale's language, else the first with an English one; nothing when none has either.
// `list` gives a folder's usable dictionaries.
std::optional<SpellDictionary> findSpellDictionary(
    const std::vector<std::string>& places, std::string_view locale,
    const std::function<std::vector<std::string>(const std::string&)>& list = usableDictionaries);

}  // namespace vantor::browsing

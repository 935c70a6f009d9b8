/*
 * Chooses the folder and language for spell checking. Locale variables become a language tag,
 * candidate folders are listed by priority, and each folder is resolved and vetted before its
 * ".bdic" names become tags. findSpellDictionary then walks the folders twice, first for the
 * locale's language, then for English, so the user's language in a later folder beats English in
 * an earlier one.
 */
#include "browsing/engine_setup/spell_dictionaries.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/ascii_case.h"
#include "platform/trusted_code_file.h"

namespace vantor::browsing {

namespace {

constexpr std::string_view kDictionaryExtension = ".bdic";

// ASCII-only tests, so results don't depend on the current C locale as std::isalpha's do.
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAlnum(char c) { return isAlpha(c) || (c >= '0' && c <= '9'); }

// A language tag as dictionary files are named: two or three letters, then parts of two to
// eight letters or digits after a '-' ("en-US", "sr-Latn-RS").
bool plausibleTag(std::string_view tag) {
  // "sr-Latn-RS" checks "sr" (2 letters), then "Latn" and "RS" (2..8 letters or digits); an empty
  // tag or a trailing '-' leaves an empty part and fails.
  std::size_t start = 0;
  for (int part = 0;; ++part) {
    // find gives npos for the last part; min clamps it to the tag's end.
    const std::size_t end = std::min(tag.find('-', start), tag.size());
    const std::string_view piece = tag.substr(start, end - start);
    if (part == 0 &&
        (piece.size() < 2 || piece.size() > 3 || !std::all_of(piece.begin(), piece.end(), isAlpha)))
      return false;
    if (part > 0 &&
        (piece.size() < 2 || piece.size() > 8 || !std::all_of(piece.begin(), piece.end(), isAlnum)))
      return false;
    if (end == tag.size()) return true;
    start = end + 1;
  }
}

std::string primaryLanguage(std::string_view tag) {
  return platform::lowerAscii(tag.substr(0, tag.find('-')));
}

// The first (sorted) of `available` whose primary language is `language`.
std::optional<std::string> firstOfLanguage(const std::string& language,
                                           std::vector<std::string> available) {
  // Sorting a copy makes the pick independent of directory order: of "en-GB" and "en-AU", "en-AU"
  // wins.
  std::sort(available.begin(), available.end());
  for (const std::string& tag : available)
    if (primaryLanguage(tag) == language) return tag;
  return std::nullopt;
}

std::optional<std::string> ownLanguage(const std::string& wanted,
                                       const std::vector<std::string>& available) {
  // An empty tag (from "C") matches nothing, leaving the caller's English fallback.
  if (wanted.empty()) return std::nullopt;
  for (const std::string& tag : available)
    if (platform::lowerAscii(tag) == platform::lowerAscii(wanted)) return tag;
  return firstOfLanguage(primaryLanguage(wanted), available);
}

std::optional<std::string> english(const std::vector<std::string>& available) {
  return ownLanguage(kFallbackSpellLanguage, available);
}

std::string realFolder(const std::string& folder) {
  // realpath with a null buffer allocates the result, which std::free releases; a failed
  // resolution gives an empty string.
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(folder.c_str(), nullptr),
                                                       &std::free);
  return resolved ? std::string(resolved.get()) : std::string();
}

bool trustedFolder(const std::string& folder) {
  struct stat st {};
  // Passes only for an existing directory whose owner and mode get an empty reason from
  // folderDistrustReason for the real user.
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         platform::folderDistrustReason(st.st_uid, st.st_mode, ::getuid()).empty();
}

}  // namespace

bool spellCheckWanted(std::string_view brandingValue) {
  // A missing or empty value is not "no", so checking stays on.
  return platform::lowerAscii(brandingValue) != "no";
}

std::string userLocale(const std::function<const char*(const char*)>& variable) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* value = variable(name); value && *value) return value;
  return {};
}

std::string languageTag(std::string_view locale) {
  // language[_territory][.codeset][@modifier]
  locale = locale.substr(0, locale.find_first_of(".@"));
  const std::size_t underscore = locale.find('_');
  const std::string_view language = locale.substr(0, underscore);
  // "C" is too short and "POSIX" too long, so both give an empty tag.
  if (language.size() < 2 || language.size() > 3 ||
      !std::all_of(language.begin(), language.end(), isAlpha))
    return {};
  std::string tag = platform::lowerAscii(language);
  if (underscore != std::string_view::npos) {
    const std::string_view territory = locale.substr(underscore + 1);
    // An unfit territory drops only itself: "en_1" -> "en".
    if (territory.size() < 2 || territory.size() > 3 ||
        !std::all_of(territory.begin(), territory.end(), isAlnum))
      return tag;
    tag += '-';
    // "de_de" -> "de-DE".
    for (char c : territory) tag += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return tag;
}

std::optional<std::string> spellLanguageFor(std::string_view locale,
                                            const std::vector<std::string>& available) {
  if (auto own = ownLanguage(languageTag(locale), available)) return own;
  return english(available);
}

std::vector<std::string> usableDictionaries(const std::string& folder) {
  const std::string real = realFolder(folder);
  // The root folder has no folder above it to check.
  if (real.empty() || real == "/") return {};
  // "/usr/share/dicts" -> "/usr/share"; for "/dicts" the '/' at 0 is raised to 1 by max, giving
  // "/".
  const std::string above = real.substr(0, std::max<std::size_t>(real.rfind('/'), 1));
  if (!trustedFolder(real) || !trustedFolder(above)) return {};
  std::vector<std::string> languages;
  std::error_code error;
  // This overload doesn't throw; an unreadable folder yields no entries.
  for (const auto& entry : std::filesystem::directory_iterator(real, error)) {
    const std::string name = entry.path().filename().string();
    // A file named only ".bdic" would give an empty tag.
    if (name.size() <= kDictionaryExtension.size() || !name.ends_with(kDictionaryExtension))
      continue;
    const std::string tag = name.substr(0, name.size() - kDictionaryExtension.size());
    if (!plausibleTag(tag)) continue;
    // The engine opens the file by this name: the file it leads to, and its folder, must
    // pass the test code files pass.
    if (platform::TrustedCodeFile(entry.path().string()).usable()) languages.push_back(tag);
  }
  std::sort(languages.begin(), languages.end());
  return languages;
}

std::vector<std::string> dictionaryPlaces(const std::string& fromEnvironment,
                                          const std::string& programFolder,
                                          const std::string& installedFolder,
                                          const std::string& qtDataFolder) {
  // An empty folder stays empty so the filter below drops it rather than keeping
  // "/qtwebengine_dictionaries".
  const auto inside = [](const std::string& folder) {
    return folder.empty() ? folder : folder + "/" + kDictionaryFolderName;
  };
  std::vector<std::string> places;
  for (const std::string& place :
       {fromEnvironment, inside(programFolder), installedFolder, inside(qtDataFolder)}) {
    if (place.empty() || place.front() != '/') continue;
    // A folder named twice keeps its first, higher-priority position.
    if (std::find(places.begin(), places.end(), place) == places.end()) places.push_back(place);
  }
  return places;
}

std::optional<SpellDictionary> findSpellDictionary(
    const std::vector<std::string>& places, std::string_view locale,
    const std::function<std::vector<std::string>(const std::string&)>& list) {
  // Listings are kept so the English pass doesn't call `list` again; after the loop `found` holds
  // one per place.
  std::vector<std::vector<std::string>> found;
  for (const std::string& place : places) {
    found.push_back(list(place));
    if (auto own = ownLanguage(languageTag(locale), found.back()))
      return SpellDictionary{place, *own};
  }
  // Reached only when no place has the locale's language; the first place with any English
  // dictionary wins.
  for (std::size_t i = 0; i < places.size(); ++i)
    if (auto fallback = english(found[i])) return SpellDictionary{places[i], *fallback};
  return std::nullopt;
}

}  // namespace vantor::browsing

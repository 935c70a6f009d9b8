#pragma once
// The words the user added to the spelling dictionary ("Add to dictionary" in a site
// browser's menu). They are kept in the word list the engine reads when it starts, one word
// a line in UTF-8, in the web profile's storage folder: from the next start on, the engine
// no longer marks them. The engine has no call to take a word while it runs, so until then
// the menu only stops offering corrections for a word once it is added.

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace vantor::browsing {

// The longest word the engine's word list takes, in bytes.
inline constexpr std::size_t kMaxUserWordBytes = 99;

// Whether `word` is one the list can hold and the engine takes: 1 to 99 bytes of valid UTF-8
// without spaces or control characters.
bool isUserWord(std::string_view word);

class UserWords {
 public:
  // The list kept in `path` (the engine's file, "Custom Dictionary.txt" in the profile's
  // storage folder); read when first needed.
  explicit UserWords(std::string path);

  // Whether the user added `word` (spelled exactly so).
  bool contains(std::string_view word);
  // Adds `word` to the list and writes the file, which is read again first, so that words
  // the engine or another run wrote meanwhile are kept; the new file takes the old one's
  // place only once it is complete. False when `word` is not a word the list can hold.
  // Throws std::system_error when the file can't be read or written; the word then still
  // counts as added for this run.
  bool add(std::string_view word);

  // The words in a list file's bytes: one a line; the engine's checksum line at the end and
  // lines that hold no valid word are left out.
  static std::set<std::string> parse(std::string_view bytes);
  // The file's bytes for `words`. The engine reads a list without a checksum line as it
  // stands.
  static std::string text(const std::set<std::string>& words);

 private:
  std::set<std::string> read() const;

  std::string path_;
  std::optional<std::set<std::string>> words_;
};

}  // namespace vantor::browsing

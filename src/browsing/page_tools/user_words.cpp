#include "browsing/page_tools/user_words.h"

#include <fcntl.h>

#include <cerrno>
#include <system_error>

#include "platform/file_io.h"

namespace vantor::browsing {

namespace {

// The engine ends the file with this line when it writes the file itself.
constexpr std::string_view kChecksumPrefix = "checksum_v1 = ";
// Far more than anyone adds by hand; a larger file is not a word list.
constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;

// Length of the UTF-8 sequence starting at `s[i]`, 0 when it is not a valid one (overlong
// forms, surrogates and code points above U+10FFFF included).
std::size_t utf8SequenceLength(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    return 0;
  }
  if (i + length > s.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  return length;
}

std::string_view trimmed(std::string_view line) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!line.empty() && space(line.front())) line.remove_prefix(1);
  while (!line.empty() && space(line.back())) line.remove_suffix(1);
  return line;
}

}  // namespace

bool isUserWord(std::string_view word) {
  if (word.empty() || word.size() > kMaxUserWordBytes) return false;
  for (std::size_t i = 0; i < word.size();) {
    const auto c = static_cast<unsigned char>(word[i]);
    if (c <= 0x20 || c == 0x7F) return false;
    const std::size_t length = utf8SequenceLength(word, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

UserWords::UserWords(std::string path) : path_(std::move(path)) {}

bool UserWords::contains(std::string_view word) {
  if (!words_) {
    try {
      words_ = read();
    } catch (const std::system_error&) {
      words_.emplace();  // an unreadable list hides no correction
    }
  }
  return words_->count(std::string(word)) != 0;
}

bool UserWords::add(std::string_view word) {
  if (!isUserWord(word)) return false;
  if (!words_) words_.emplace();
  words_->emplace(word);
  // What is in the file now, with the word: the engine rewrites the file when it drops words
  // it can't take, and the list of this run may be older than the file.
  std::set<std::string> kept = read();
  kept.emplace(word);
  try {
    platform::AtomicFile file(path_);
    platform::writeAll(file.fd(), text(kept));
    file.commit();
  } catch (const std::system_error& e) {
    throw std::system_error(e.code(), "cannot save " + path_);
  }
  words_->insert(kept.begin(), kept.end());
  return true;
}

std::set<std::string> UserWords::read() const {
  platform::UniqueFd fd(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) {
    if (errno == ENOENT) return {};
    throw std::system_error(errno, platform::fileErrorCategory(), "cannot read " + path_);
  }
  std::string bytes;
  if (!platform::readToEnd(fd.get(), bytes, kMaxFileBytes))
    throw std::system_error(errno, platform::fileErrorCategory(), "cannot read " + path_);
  return parse(bytes);
}

std::set<std::string> UserWords::parse(std::string_view bytes) {
  if (const std::size_t at = bytes.rfind(kChecksumPrefix); at != std::string_view::npos)
    bytes = bytes.substr(0, at);
  std::set<std::string> words;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view word = trimmed(bytes.substr(0, end));
    if (isUserWord(word)) words.emplace(word);
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return words;
}

std::string UserWords::text(const std::set<std::string>& words) {
  std::string out;
  for (const std::string& word : words) out += word + '\n';
  return out;
}

}  // namespace vantor::browsing

#include "browsing/navigation/download_name.h"

namespace vantor::browsing {
namespace {

// The longest extension kept whole when a name is shortened; a longer one is cut like the rest.
constexpr std::size_t kMaxKeptExtension = 16;

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The length of the control character that starts `text`, or 0 when there is none.
std::size_t controlLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  if (byte(0) < 0x20 || byte(0) == 0x7F) return 1;
  // C1 controls U+0080..U+009F.
  if (text.size() >= 2 && byte(0) == 0xC2 && byte(1) >= 0x80 && byte(1) <= 0x9F) return 2;
  // Bidirectional embeddings and overrides U+202A..U+202E, isolates U+2066..U+2069.
  if (text.size() >= 3 && byte(0) == 0xE2) {
    if (byte(1) == 0x80 && byte(2) >= 0xAA && byte(2) <= 0xAE) return 3;
    if (byte(1) == 0x81 && byte(2) >= 0xA6 && byte(2) <= 0xA9) return 3;
  }
  return 0;
}

// The start of `text` of at most `length` bytes that ends between characters.
std::string_view cutBetweenCharacters(std::string_view text, std::size_t length) {
  if (text.size() <= length) return text;
  std::size_t end = length;
  while (end > 0 && isContinuationByte(text[end])) --end;
  // Bytes that are no UTF-8 at all are cut where they are.
  return text.substr(0, end > 0 ? end : length);
}

}  // namespace

std::string safeDownloadName(std::string_view suggested) {
  const std::size_t slash = suggested.find_last_of("/\\");
  if (slash != std::string_view::npos) suggested.remove_prefix(slash + 1);

  std::string name;
  while (!suggested.empty()) {
    if (const std::size_t control = controlLength(suggested)) {
      suggested.remove_prefix(control);
      continue;
    }
    name += suggested.front();
    suggested.remove_prefix(1);
  }
  // A leading dot hides the file (and ".." names the folder above); blanks before it too.
  const std::size_t start = name.find_first_not_of(". ");
  name.erase(0, start == std::string::npos ? name.size() : start);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty()) return std::string(kFallbackDownloadName);

  if (name.size() > kMaxDownloadNameLength) {
    const std::size_t dot = name.rfind('.');
    const std::size_t extension = dot == std::string::npos ? 0 : name.size() - dot;
    if (extension > 0 && extension <= kMaxKeptExtension) {
      const std::string_view stem = cutBetweenCharacters(std::string_view(name).substr(0, dot),
                                                         kMaxDownloadNameLength - extension);
      name = std::string(stem) + name.substr(dot);
    } else {
      name = std::string(cutBetweenCharacters(name, kMaxDownloadNameLength));
    }
  }
  return name;
}

}  // namespace vantor::browsing

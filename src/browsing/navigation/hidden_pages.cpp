#include "browsing/navigation/hidden_pages.h"

#include <fcntl.h>

#include <cerrno>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/file_io.h"
#include "settings/book_id.h"
#include "settings/branding_settings.h"
#include "settings/settings_text.h"

namespace vantor::browsing {

namespace {

constexpr std::string_view kShown = "TRUE";

std::string errorText(int error) { return std::generic_category().message(error); }

// The whole record file, or nothing when there is none.
std::optional<std::string> readRecordFile(const std::string& path) {
  platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) {
    if (errno == ENOENT) return std::nullopt;
    throw HiddenPagesError("Cannot open file \"" + path + "\". " + errorText(errno));
  }
  std::string text;
  if (!platform::readToEnd(fd.get(), text))
    throw HiddenPagesError("Cannot read file \"" + path + "\". " + errorText(errno));
  return text;
}

// The lines of `text` without their ends; a line ends at CR, LF or CR LF, and the text after
// the last end is a line of its own unless it is empty.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Whether the first line named `key` says the page was shown.
bool recordedAsShown(const std::vector<std::string_view>& lines, std::string_view key) {
  for (std::string_view line : lines) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    if (platform::equalsIgnoringAsciiCase(line.substr(0, equals), key)) {
      return line.substr(equals + 1) == kShown;
    }
  }
  return false;
}

void writeRecordFile(const std::string& path, const std::string& text) {
  try {
    platform::AtomicFile file(path);
    platform::writeAll(file.fd(), text);
    file.commit();
  } catch (const std::system_error& e) {
    throw HiddenPagesError("Cannot create file \"" + path + "\". " + e.code().message());
  }
}

}  // namespace

std::string hiddenRecordPath(const std::string& programFolder, std::string_view bookId) {
  return programFolder + "/" + std::string(bookId) + ".hid";
}

bool DoHiddenUrl(const std::string& programFolder, const std::string& bookId, int siteIndex,
                 const std::string& hiddenAddress) {
  if (siteIndex < 0 || siteIndex >= settings::kSiteCount) {
    throw std::invalid_argument("DoHiddenUrl: site index " + std::to_string(siteIndex));
  }
  if (hiddenAddress.empty()) return false;
  settings::checkBookId(bookId);

  const std::string path = hiddenRecordPath(programFolder, bookId);
  const std::string key = "Hidden" + std::to_string(siteIndex + 1);
  const std::optional<std::string> existing = readRecordFile(path);

  std::string text;
  if (existing) {
    const std::vector<std::string_view> lines = splitLines(*existing);
    if (recordedAsShown(lines, key)) return false;
    // Every line the program writes ends in CR LF; the lines' own bytes stay as they are.
    text.reserve(existing->size() + key.size() + 8);
    for (std::string_view line : lines) {
      text.append(line);
      text.append("\r\n");
    }
  }
  text.append(key).append("=").append(kShown).append("\r\n");
  writeRecordFile(path, text);
  return true;
}

}  // namespace vantor::browsing

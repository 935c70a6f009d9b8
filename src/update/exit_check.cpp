/*
 * Runs the exit-time check. runExitCheck clears any old download, fetches the update page to a
 * file, reads it back, turns it into text with pageText and screens it with pageQualifies. It then
 * compares the text's byte length with the stored one through changePercentage. At
 * kChangeThreshold percent or more it writes the new length and shows the news window; otherwise
 * it shows the no-changes message. CheckSession holds the busy cursor and the progress window for
 * the whole run, and its finish comes before either message so the progress window is gone by
 * then.
 */
#include "update/exit_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

#include "platform/ascii_case.h"
#include "platform/file_io.h"
#include "platform/private_temp_folder.h"
#include "platform/user_folders.h"

namespace vantor::update {
namespace {

// Every byte up to space counts as blank, so tabs, CR, LF and other control bytes are trimmed. The
// unsigned cast keeps bytes of 0x80 and above from counting.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string trimmed(std::string_view text) {
  std::size_t first = 0, last = text.size();
  while (first < last && isBlank(text[first])) ++first;
  while (last > first && isBlank(text[last - 1])) --last;
  return std::string(text.substr(first, last - first));
}

// Reads a whole file; nullopt when it is missing. A symbolic link or anything but a regular
// file counts as missing, since the temporary folder may be shared with other users. Any
// other failure throws.
std::optional<std::string> readWholeFile(const std::string& path) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer before fstat can turn it away;
  // O_NOFOLLOW makes a link fail with ELOOP.
  platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd) {
    if (errno == ENOENT || errno == ELOOP) return std::nullopt;
    throw std::system_error(errno, std::generic_category(), "cannot read " + path);
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0)
    throw std::system_error(errno, std::generic_category(), "cannot read " + path);
  if (!S_ISREG(st.st_mode)) return std::nullopt;
  std::string bytes;
  if (!platform::readToEnd(fd.get(), bytes))
    throw std::system_error(errno, std::generic_category(), "cannot read " + path);
  return bytes;
}

// A decimal integer in the range of a 32-bit signed integer, with an optional sign.
std::optional<std::int64_t> parseInteger(const std::string& text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return std::nullopt;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
    // One past the 32-bit maximum is let through so that -2147483648 parses, and a positive
    // 2147483648 is rejected after the sign; stopping early also keeps long digit strings from
    // overflowing.
    if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return value;
}

// Restores the cursor and closes the progress window however the check ends.
class CheckSession {
 public:
  explicit CheckSession(ExitCheckWindows& windows) : windows_(windows) {
    windows_.setBusyCursor(true);
  }
  ~CheckSession() {
    try {
      finish();
    } catch (...) {
      // Already leaving through an error, or the windows are going away: nothing to add.
    }
  }
  CheckSession(const CheckSession&) = delete;
  CheckSession& operator=(const CheckSession&) = delete;

  void showProgress() {
    progressOpen_ = true;
    windows_.showProgress();
  }
  void finish() {
    // Runs at most once: runExitCheck calls it before its message, and the destructor's call then
    // does nothing.
    if (finished_) return;
    finished_ = true;
    if (progressOpen_) windows_.closeProgress();
    windows_.setBusyCursor(false);
  }

 private:
  ExitCheckWindows& windows_;
  bool progressOpen_ = false;
  bool finished_ = false;
};

}  // namespace

std::string pageText(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\0'));
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 16);
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", i);
    if (end == std::string_view::npos) end = bytes.size();
    text.append(bytes.substr(i, end - i));
    text.append("\r\n");
    i = end;
    // A CR followed by LF is one break, so "a\rb\r\nc" becomes "a\r\nb\r\nc\r\n", which trimming
    // cuts back to end at c.
    if (i < bytes.size() && bytes[i] == '\r') ++i;
    if (i < bytes.size() && bytes[i] == '\n') ++i;
  }
  return trimmed(text);
}

bool pageQualifies(std::string_view text) {
  if (text.find("404") != std::string_view::npos) return false;
  std::string low = platform::lowerAscii(text);
  return low.find("<body") != std::string::npos && low.find("</body") != std::string::npos;
}

std::int64_t changePercentage(std::int64_t length, std::int64_t stored) {
  // A stored length below 1 is no measurement: the file is written only with real lengths.
  if (stored <= 0) return 100;
  double difference = static_cast<double>(length > stored ? length - stored : stored - length);
  double exact = 100.0 / static_cast<double>(stored) * difference;
  double whole = std::floor(exact);
  double fraction = exact - whole;
  // Stored 200, length 203: exact 1.5, whole 1 is odd, so the result is 2. Length 201 gives 0.5,
  // which stays 0 since 0 is even.
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  return static_cast<std::int64_t>(whole);
}

std::int64_t readStoredLength(const std::string& path) {
  auto bytes = readWholeFile(path);
  if (!bytes) return 0;
  // Text that isn't a whole integer reads as 0, and changePercentage treats 0 or a negative as no
  // measurement.
  return parseInteger(trimmed(*bytes)).value_or(0);
}

void writeStoredLength(const std::string& path, std::int64_t length) {
  auto folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) platform::ensureFolder(folder.string());
  platform::AtomicFile file(path);
  platform::writeAll(file.fd(), std::to_string(length) + "\r\n");
  file.commit();
}

ExitCheckFiles exitCheckFiles() {
  return {platform::privateTempFolder() + "/" + kDownloadFileName,
          platform::appDataFolder() + "/" + kStoredLengthFileName};
}

Placement progressPlacement(int mainLeft, int mainTop, int mainWidth, int mainHeight) {
  return {mainLeft + (mainWidth - kProgressWidth) / 2,
          mainTop + (mainHeight - kProgressHeight) / 2};
}

ExitCheckOutcome runExitCheck(const std::string& url, const ExitCheckFiles& files,
                              const NetworkAccess& net, ExitCheckWindows& windows) {
  if (url.empty()) return ExitCheckOutcome::NotRun;
  CheckSession session(windows);
  if (!net.internetConnected()) return ExitCheckOutcome::NotConnected;
  session.showProgress();

  auto noChanges = [&] {
    session.finish();
    windows.showNoChanges();
    return ExitCheckOutcome::NoChanges;
  };

  // A file left by an earlier run that was cut short must not be taken for today's page.
  ::unlink(files.download.c_str());
  // The return value is not used: the result is judged by whether a regular file exists
  // afterwards, and the earlier unlink makes any such file this run's.
  net.downloadToFile(url, files.download, [&] { windows.letMessagesRun(); });

  auto page = readWholeFile(files.download);
  if (!page) return noChanges();
  std::string text = pageText(*page);
  page.reset();
  ::unlink(files.download.c_str());
  if (!pageQualifies(text)) return noChanges();

  const auto length = static_cast<std::int64_t>(text.size());
  // A missing stored length reads as 0, giving 100 percent, so a qualifying page is shown on the
  // first run.
  if (changePercentage(length, readStoredLength(files.storedLength)) < kChangeThreshold)
    return noChanges();

  // The length is stored before the news opens; if storing throws, no news is shown and the
  // session closes the progress window.
  writeStoredLength(files.storedLength, length);
  session.finish();
  windows.showNews(url);
  return ExitCheckOutcome::NewsShown;
}

}  // namespace vantor::update

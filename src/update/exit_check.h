#pragma once
// The exit-time check for updates and news: download the update page, measure its text,
// and show it when its length has moved 10 percent or more away from the length at its last
// showing. The rules live here; the windows implement ExitCheckWindows.

#include <cstdint>
#include <string>
#include <string_view>

#include "update/server_online.h"

namespace vantor::update {

inline constexpr const char* kDownloadFileName = "~exitcheck.htm";
inline constexpr const char* kStoredLengthFileName = "norlix.update";
inline constexpr std::int64_t kChangeThreshold = 10;  // percent

inline constexpr const char* kNoChangesMessage = "No Changes or Information Found";
inline constexpr const char* kProgressCaption = "Checking for Updates and News";
inline constexpr const char* kProgressText = "Looking For Updates, News or Information";
inline constexpr const char* kNewsCaption = "Changes or Information Found";
inline constexpr int kProgressWidth = 303;  // client area
inline constexpr int kProgressHeight = 47;
inline constexpr int kNewsWidth = 790;
inline constexpr int kNewsHeight = 590;

// The page as text: lines end at CR, LF or CR LF and are joined again with CR LF after
// each, a NUL byte ends the text, and white space and control characters are trimmed from
// both ends. Bytes stay as they are.
std::string pageText(std::string_view bytes);

// A page worth measuring: no "404" anywhere, and both "<body" and "</body" in any letter case.
bool pageQualifies(std::string_view text);

// How far, in whole percent, the length L has moved from the stored length S: 100 when
// there is no stored length, else 100 / S * |L - S| rounded to the nearest integer, ties to
// the even one.
std::int64_t changePercentage(std::int64_t length, std::int64_t stored);

// The length stored at the last showing; 0 when the file is missing or holds no integer.
// Throws std::system_error when the file exists but can't be read.
std::int64_t readStoredLength(const std::string& path);
// Replaces the file with the length and CR LF, creating its folder when missing.
void writeStoredLength(const std::string& path, std::int64_t length);

struct ExitCheckFiles {
  std::string download;      // in this user's private temporary folder
  std::string storedLength;  // in the application-data folder
};
// The download file in this user's private temporary folder (platform/private_temp_folder.h)
// and the stored length in the application-data folder. The download is limited to
// kTransferTimeLimit and kTransferSizeCap like every transfer.
ExitCheckFiles exitCheckFiles();

struct Placement {
  int left = 0;
  int top = 0;
};
// The progress window's place: centred on the main window's rectangle.
Placement progressPlacement(int mainLeft, int mainTop, int mainWidth, int mainHeight);

// What the check needs of the windows.
class ExitCheckWindows {
 public:
  virtual ~ExitCheckWindows() = default;
  virtual void setBusyCursor(bool busy) = 0;
  // Shows the progress window, paints it and lets pending window messages run.
  virtual void showProgress() = 0;
  // Runs between download chunks.
  virtual void letMessagesRun() = 0;
  virtual void closeProgress() = 0;
  // The information message kNoChangesMessage.
  virtual void showNoChanges() = 0;
  // Hides the main window, lets messages run and shows the news window on the live page
  // modally; returns when the user has closed it.
  virtual void showNews(const std::string& url) = 0;
};

enum class ExitCheckOutcome {
  NotRun,        // no update page address
  NotConnected,  // no internet connection: nothing was shown
  NoChanges,     // the message was shown
  NewsShown,     // the news window was shown and the length stored
};

// The whole check. The progress window is closed and the cursor restored on every way out,
// errors included; file errors propagate to the caller.
ExitCheckOutcome runExitCheck(const std::string& url, const ExitCheckFiles& files,
                              const NetworkAccess& net, ExitCheckWindows& windows);

}  // namespace vantor::update

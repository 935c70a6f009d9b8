#pragma once
// A site's hidden page is an address its browser shows once per installation, on the first
// click on the site's button, instead of the site itself. The record file BookID + ".hid" in
// the program folder remembers which hidden pages were shown: one "HiddenN=TRUE" line per
// site (N counted from 1), lines ending in CR LF. The file may hold other lines; they are
// kept byte for byte.

#include <stdexcept>
#include <string>
#include <string_view>

namespace vantor::browsing {

class HiddenPagesError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// programFolder + "/" + bookId + ".hid"
std::string hiddenRecordPath(const std::string& programFolder, std::string_view bookId);

// Whether site `siteIndex` (0 .. 9) shall show its hidden address now. False, without
// touching the file, when `hiddenAddress` is empty or the record file says the page was
// shown: its first line whose name (the text before the first '=') is "HiddenN", in any
// letter case, has the value "TRUE" exactly. Otherwise "HiddenN=TRUE" is added after the
// file's last line (the file is created when missing), the file is replaced atomically, and
// the answer is true.
//
// Throws HiddenPagesError when the file can't be read or written (the file is then as it
// was), BookIdError when `bookId` can't name a file in the folder, and std::invalid_argument
// for an index outside 0 .. 9.
bool DoHiddenUrl(const std::string& programFolder, const std::string& bookId, int siteIndex,
                 const std::string& hiddenAddress);

}  // namespace vantor::browsing

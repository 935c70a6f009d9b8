#pragma once
// BookID names the per-copy files in the program folder (BookID.zip, pwsafe<BookID>.zip,
// BookID.hid), so a value that would reach outside that folder is refused.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vantor::archive {
class ArchiveStore;
}

namespace vantor::settings {

class BookIdError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Why `bookId` can't name a file in the program folder: it holds '/', '\' or NUL, or it is
// "." or "..". Nothing when it can; the empty value is allowed (the archive is then ".zip").
std::optional<std::string> bookIdProblem(std::string_view bookId);

// Throws BookIdError with the message the user is shown when `bookId` can't be used.
void checkBookId(std::string_view bookId);

// Opens the settings archive at `archivePath` with the settings password, reads branding.txt
// (a missing entry raises the store's not-found error), closes the archive and returns the
// value of BookID, checked with checkBookId.
std::string readBookId(archive::ArchiveStore& store, const std::string& archivePath);

// The settings archive of the copy: `programFolder` + "/" + bookId + ".zip".
std::string bookArchivePath(const std::string& programFolder, std::string_view bookId);

}  // namespace vantor::settings

/*
 * Formats archive errors: each helper pairs a code from the header with its text, and the
 * constructor builds the shown message from both.
 */
#include "archive/archive_error.h"

#include <cstdio>

namespace vantor::archive {
namespace {

std::string formatMessage(int code, const std::string& message) {
  char digits[16];
  // Pads to five digits, so code 15 gives "zip: File "a" not found - Native error: 00015".
  std::snprintf(digits, sizeof digits, "%05d", code);
  return "zip: " + message + " - Native error: " + digits;
}

}  // namespace

ArchiveError::ArchiveError(int code, const std::string& message)
    : std::runtime_error(formatMessage(code, message)), code_(code) {}

ArchiveError notFoundError(const std::string& entryName) {
  return ArchiveError(kErrorNotFound, "File \"" + entryName + "\" not found");
}

ArchiveError dataCheckError() {
  return ArchiveError(kErrorDataCheck,
                      "Invalid size or check sum of file or unsupported compression format");
}

ArchiveError readOnlyError() {
  return ArchiveError(kErrorReadOnly, "File is open in read-only mode");
}

ArchiveError zip64Error(const std::string& entryName) {
  return ArchiveError(kErrorNeedsZip64,
                      "Cannot compress file '" + entryName + "'. Zip64 mode is not enabled");
}

}  // namespace vantor::archive

#pragma once
// The archive store's errors. Their text is what the program shows the user:
//   zip: <message> - Native error: <code as five digits>

#include <stdexcept>
#include <string>

namespace vantor::archive {

enum ArchiveErrorCode : int {
  kErrorCannotOpen = 2,   // the archive file can't be opened or created
  kErrorCannotWrite = 5,  // the updated archive can't be written (disk full, no rights)
  kErrorDataCheck = 8,    // size or CRC-32 check failed, or unsupported method
  kErrorNotFound = 15,    // no entry matches the name
  kErrorReadOnly = 32,    // write to an archive opened for reading only
  kErrorNeedsZip64 = 41,  // the entry or archive would need Zip64 records
  kErrorNotOpen = 50,     // an operation on a store that has no archive open
};

class ArchiveError : public std::runtime_error {
 public:
  ArchiveError(int code, const std::string& message);
  int code() const { return code_; }

 private:
  int code_;
};

ArchiveError notFoundError(const std::string& entryName);
ArchiveError dataCheckError();
ArchiveError readOnlyError();
ArchiveError zip64Error(const std::string& entryName);

}  // namespace vantor::archive

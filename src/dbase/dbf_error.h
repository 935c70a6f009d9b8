#pragma once
// The one error type of the dBase table component. Every failure inside the component is
// fatal to the notes windows: they show "Program halted." with the number, the text and the
// context, and end with the number as exit code. The core only throws; it never exits.

#include <stdexcept>
#include <string>

namespace vantor::notes {

class DbfError : public std::runtime_error {
 public:
  DbfError(int number, std::string context);

  int number() const { return number_; }
  // The fixed text of the error number, e.g. "Invalid memo address".
  const std::string& text() const { return text_; }
  // Where it happened, e.g. "File must be locked to append: /path/notes.dbf [APPEND]".
  const std::string& context() const { return context_; }

 private:
  int number_;
  std::string text_;
  std::string context_;
};

// Error numbers the component raises.
namespace dbferr {
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kAccessDenied = 5;
inline constexpr int kWriteFault = 29;
inline constexpr int kReadFault = 30;
inline constexpr int kSharingViolation = 32;
inline constexpr int kLockViolation = 33;
inline constexpr int kDiskWriteError = 101;
inline constexpr int kNotDbase = 210;
inline constexpr int kInvalidFieldType = 211;
inline constexpr int kBeyondRange = 212;
inline constexpr int kUnexpectedEof = 213;
inline constexpr int kInvalidMemoAddress = 1003;
inline constexpr int kDiskFull = 1004;
inline constexpr int kMemoWriteError = 1005;
inline constexpr int kNoSpaceToPack = 1012;
inline constexpr int kCannotLockMemo = 1017;
inline constexpr int kRecordNotLocked = 1200;
}  // namespace dbferr

// The fixed text of an error number; "Unknown error" for numbers outside the table.
std::string dbfErrorText(int number);

// What a failed system call is doing, which decides the error number of its errno.
enum class IoKind { Open, Read, WriteTable, WriteMemo, Lock };

// Maps errno of a failed call to the component's error number.
int dbfErrorNumber(int err, IoKind kind, const std::string& path);

// Throws the DbfError for errno `err` with the context "<path> [<op>]: <reason>", the reason
// in platform::fileErrorReason's words.
[[noreturn]] void throwIoError(int err, IoKind kind, const std::string& path, const char* op);

}  // namespace vantor::notes

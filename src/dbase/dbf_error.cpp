/*
 * Turns failures into the component's numbered errors. dbfErrorText gives each number its fixed
 * text. dbfErrorNumber picks a number for a failed call's errno from the path and what the call
 * was doing. throwIoError joins both into a DbfError whose context names the path, the operation
 * and the system's reason.
 */
#include "dbase/dbf_error.h"

#include <cerrno>
#include <filesystem>

#include "platform/file_io.h"

namespace vantor::notes {

// The message reads "Error # 1003 (Invalid memo address)", then a newline and the context; the
// text is looked up once for the message and once more for text_.
DbfError::DbfError(int number, std::string context)
    : std::runtime_error("Error # " + std::to_string(number) + " (" + dbfErrorText(number) + ")\n" +
                         context),
      number_(number),
      text_(dbfErrorText(number)),
      context_(std::move(context)) {}

std::string dbfErrorText(int number) {
  switch (number) {
    case 2:
      return "File not found";
    case 3:
      return "Path not found";
    case 5:
      return "File access denied";
    case 29:
      return "Device write fault";
    case 30:
      return "Device read fault";
    case 32:
      return "File sharing violation";
    case 33:
      return "File lock violation";
    case 101:
      return "Disk write error (probable cause: Disk Full).";
    case 210:
      return "Not a dBASE data file";
    case 211:
      return "Invalid database field type encountered";
    case 212:
      return "Request beyond range";
    case 213:
      return "End of file found unexpectedly";
    case 1003:
      return "Invalid memo address";
    case 1004:
      return "Disk full";
    case 1005:
      return "Memo file write error";
    case 1012:
      return "Insufficient disk space to pack memo file";
    case 1017:
      return "Cannot lock memo file";
    case 1200:
      return "Record not locked";
    default:
      return "Unknown error";
  }
}

int dbfErrorNumber(int err, IoKind kind, const std::string& path) {
  switch (err) {
    case ENOENT: {
      // A missing folder is "Path not found", a missing file in an existing folder is not.
      std::error_code ec;
      auto parent = std::filesystem::path(path).parent_path();
      // With an error code the folder test never throws, and a failed test counts as no folder. A
      // bare file name has an empty parent, so it always gives File not found.
      if (!parent.empty() && !std::filesystem::is_directory(parent, ec))
        return dbferr::kPathNotFound;
      return dbferr::kFileNotFound;
    }
    case ENOTDIR:
      return dbferr::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      // EACCES with IoKind::Lock gives 33; the same errno with IoKind::Open gives 5.
      return kind == IoKind::Lock ? dbferr::kLockViolation : dbferr::kAccessDenied;
    case EWOULDBLOCK:
      return kind == IoKind::Lock ? dbferr::kLockViolation : dbferr::kSharingViolation;
    case ENOSPC:
    case EDQUOT:
      return kind == IoKind::WriteMemo ? dbferr::kDiskFull : dbferr::kDiskWriteError;
    default:
      break;
  }
  // An errno with no case of its own gets a number that depends only on the kind of call, e.g. EIO
  // while reading gives 30.
  switch (kind) {
    case IoKind::Open:
      return dbferr::kAccessDenied;
    case IoKind::Read:
      return dbferr::kReadFault;
    case IoKind::WriteTable:
      return dbferr::kWriteFault;
    case IoKind::WriteMemo:
      return dbferr::kMemoWriteError;
    case IoKind::Lock:
      return dbferr::kLockViolation;
  }
  return dbferr::kAccessDenied;
}

void throwIoError(int err, IoKind kind, const std::string& path, const char* op) {
  // The component's fixed text says what failed; the system's reason says why.
  throw DbfError(dbfErrorNumber(err, kind, path),
                 path + " [" + op + "]: " + platform::fileErrorReason(err));
}

}  // namespace vantor::notes

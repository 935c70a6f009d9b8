#pragma once
// Code the program loads at run time (the web engine module) must come from a file that only
// root or the running user could have put there: otherwise anyone who can write the file or
// its folder could make every start of the program run their code.

#include <sys/types.h>

#include <string>

namespace vantor::platform {

// What decides whether a file may be loaded as code: owners and permission bits of the file
// (already resolved, no symbolic link) and of the folder that holds it.
struct CodeFileFacts {
  uid_t fileOwner = 0;
  mode_t fileMode = 0;
  uid_t folderOwner = 0;
  mode_t folderMode = 0;
};

// Why the file may not be loaded by `user`, in words for an error message; empty when it may:
// a regular file in a folder, both owned by root or `user`, neither writable by group or
// others.
std::string distrustReason(const CodeFileFacts& facts, uid_t user);
// The part of that test for the folder alone: owned by root or `user`, writable by no group
// and no others. Files found in a folder that fails it are no more trusted than code.
std::string folderDistrustReason(uid_t owner, mode_t mode, uid_t user);

// A code file opened for loading: `descriptor` is the checked file (load it through
// `loadPath`, /proc/self/fd/N, so what was checked is what is loaded); -1 with `reason` when
// it is missing or may not be loaded.
class TrustedCodeFile {
 public:
  // Resolves symbolic links in `path`, opens the file and checks it and its folder for the
  // real user of the process.
  explicit TrustedCodeFile(const std::string& path);
  ~TrustedCodeFile();
  TrustedCodeFile(const TrustedCodeFile&) = delete;
  TrustedCodeFile& operator=(const TrustedCodeFile&) = delete;

  bool usable() const { return descriptor_ >= 0; }
  bool missing() const { return missing_; }
  const std::string& reason() const { return reason_; }
  std::string loadPath() const;

 private:
  int descriptor_ = -1;
  bool missing_ = false;
  std::string reason_;
};

}  // namespace vantor::platform

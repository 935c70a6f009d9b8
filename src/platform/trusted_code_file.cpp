/*
 * Decides whether a file may be loaded as code. distrustReason and folderDistrustReason apply
 * owner and write-bit tests to given facts. TrustedCodeFile gathers those facts: it resolves the
 * path, opens the file without following links, examines the file and its folder, and keeps the
 * descriptor only when the test passes.
 */
#include "platform/trusted_code_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace vantor::platform {

namespace {

std::string ownerAndModeReason(const char* what, uid_t owner, mode_t mode, uid_t user) {
  // Owner 0 is root. An owner other than root or the user fails before the mode is looked at.
  if (owner != 0 && owner != user)
    return std::string(what) + " belongs to user " + std::to_string(owner) +
           ", not to root or to the running user";
  if (mode & S_IWGRP) return std::string(what) + " is writable by its group";
  if (mode & S_IWOTH) return std::string(what) + " is writable by everyone";
  return {};
}

}  // namespace

std::string distrustReason(const CodeFileFacts& facts, uid_t user) {
  if (!S_ISREG(facts.fileMode)) return "it is not a regular file";
  if (std::string reason = ownerAndModeReason("the file", facts.fileOwner, facts.fileMode, user);
      !reason.empty())
    return reason;
  return folderDistrustReason(facts.folderOwner, facts.folderMode, user);
}

std::string folderDistrustReason(uid_t owner, mode_t mode, uid_t user) {
  return ownerAndModeReason("its folder", owner, mode, user);
}

TrustedCodeFile::TrustedCodeFile(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                       &std::free);
  if (!resolved) {
    // Only a missing file or a path component that is not a folder counts as missing; any other
    // failure is a refusal.
    missing_ = errno == ENOENT || errno == ENOTDIR;
    reason_ = std::strerror(errno);
    return;
  }
  const std::string real = resolved.get();
  // "/lib/m.so" gives "/lib", and "/m.so" gives "/" because a slash at 0 is raised to length 1.
  const std::string folder = real.substr(0, std::max<std::size_t>(real.rfind('/'), 1));
  const int fd = ::open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  struct stat file {};
  struct stat dir {};
  if (fd < 0 || ::fstat(fd, &file) != 0 || ::stat(folder.c_str(), &dir) != 0) {
    reason_ = std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return;
  }
  // The file's facts come from the open descriptor, so the file that is checked is the one that
  // will be loaded.
  reason_ = distrustReason({file.st_uid, file.st_mode, dir.st_uid, dir.st_mode}, ::getuid());
  if (!reason_.empty()) {
    ::close(fd);
    return;
  }
  descriptor_ = fd;
}

TrustedCodeFile::~TrustedCodeFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

std::string TrustedCodeFile::loadPath() const {
  return "/proc/self/fd/" + std::to_string(descriptor_);
}

}  // namespace vantor::platform

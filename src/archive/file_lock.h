#pragma once
// The write lock of an archive file. A lock on the open file description (so two stores in
// one process exclude each other too) is preferred; file systems without such record locks
// (some network and FUSE mounts) get a lock on the whole file instead. Only a lock held by
// another store means "in use": a file system that can't lock at all is written unlocked.

#include <fcntl.h>

#include <functional>
#include <string>

namespace vantor::archive {

enum class WriteLock {
  Record,         // an open-file-description record lock over the whole file
  WholeFile,      // flock: the file system has no record locks
  None,           // the file system has no locks at all
  HeldByAnother,  // another store holds the file for writing: open it for reading only
};

// Takes the write lock on `fd` without waiting. `fileName` names the file in the note
// written to standard error when a weaker lock than a record lock had to do.
WriteLock lockForWriting(int fd, const std::string& fileName);

// Test seam: the record lock call, fcntl(fd, F_OFD_SETLK, lock) unless replaced.
std::function<int(int fd, struct flock* lock)>& recordLockCall();

}  // namespace vantor::archive

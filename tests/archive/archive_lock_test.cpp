// The store's write lock and file mode: who counts as holding the archive, updates that race
// an open in another process, and archives that must stay private to their owner.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "archive/archive_error.h"
#include "archive/archive_store.h"
#include "archive/file_lock.h"
#include "support/test_support.h"

using namespace vantor::archive;
using namespace vantor::test;

namespace {

const std::string kPassword = "fixture-pass";

void writeEntries(const std::string& path,
                  const std::vector<std::pair<std::string, std::string>>& entries,
                  unsigned maxMode = 0666) {
  ArchiveStore store;
  store.FileName = path;
  store.Password = kPassword;
  store.maxFileMode = maxMode;
  store.OpenStore();
  for (const auto& [name, content] : entries) store.WriteEntryText(name, content);
}

std::set<std::string> entryNames(const std::string& path) {
  ArchiveStore store;
  store.FileName = path;
  store.OpenStore();
  std::set<std::string> names;
  for (const auto& e : store.entries()) names.insert(e.name);
  return names;
}

unsigned modeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// Makes the record lock fail with `error` while it lives, as on a file system without
// open-file-description locks; 0 keeps the real call.
class RecordLockFailure {
 public:
  explicit RecordLockFailure(int error) : saved_(recordLockCall()) {
    if (error == 0) return;
    recordLockCall() = [error](int, struct flock*) {
      errno = error;
      return -1;
    };
  }
  ~RecordLockFailure() { recordLockCall() = saved_; }

 private:
  std::function<int(int, struct flock*)> saved_;
};

}  // namespace

// Only a lock held by another store makes an archive read only; a file system that refuses
// record locks gets a whole-file lock, which still keeps a second store from writing.
TEST(ArchiveLock, OnlyAnotherHolderMeansInUse) {
  struct Case {
    const char* what;
    int recordError;
    bool writable;
    WriteLock lock;
  } cases[] = {
      {"record locks work", 0, true, WriteLock::Record},
      {"held by another (EAGAIN)", EAGAIN, false, WriteLock::None},
      {"held by another (EACCES)", EACCES, false, WriteLock::None},
      {"no record locks (EINVAL)", EINVAL, true, WriteLock::WholeFile},
      {"no record locks (ENOLCK)", ENOLCK, true, WriteLock::WholeFile},
      {"no record locks (EOPNOTSUPP)", EOPNOTSUPP, true, WriteLock::WholeFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.file("s.zip");
    writeEntries(path, {{"a.txt", "1"}});
    RecordLockFailure failure(c.recordError);
    ArchiveStore store;
    store.FileName = path;
    store.Password = kPassword;
    store.OpenStore();
    EXPECT_EQ(store.isReadOnly(), !c.writable);
    EXPECT_EQ(store.writeLock(), c.lock);
    if (!c.writable) {
      try {
        store.WriteEntryText("b.txt", "2");
        ADD_FAILURE() << "a read-only archive was written";
      } catch (const ArchiveError& e) {
        EXPECT_EQ(e.code(), kErrorReadOnly);
      }
      continue;
    }
    store.WriteEntryText("b.txt", "2");
    // A second store meanwhile gets the archive for reading only, whichever lock the first
    // one holds.
    ArchiveStore second;
    second.FileName = path;
    second.OpenStore();
    EXPECT_TRUE(second.isReadOnly());
    EXPECT_EQ(second.entries().size(), 2u);
  }
}

// A store opens the archive while another process's store is about to update it. The update
// renames a new file over the path and ends before the first store takes its lock: that
// store must then work on the new file, not lock the old, unlinked one and later rename its
// stale copy over the update.
TEST(ArchiveLock, UpdateRacingAnOpenIsNotLost) {
  TempDir dir;
  const std::string path = dir.file("pwsafe.zip");
  writeEntries(path, {{"site1.id", "first"}});

  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t other = ::fork();
  if (other == 0) {
    // The other program: holds the archive open, then updates it when told, and ends.
    int status = 0;
    try {
      ArchiveStore store;
      store.FileName = path;
      store.Password = kPassword;
      store.OpenStore();
      (void)!::write(ready[1], "r", 1);
      char c;
      (void)!::read(go[0], &c, 1);
      store.WriteEntryText("site2.id", "theirs");
    } catch (...) {
      status = 1;
    }
    ::_exit(status);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);

  // This process opens the archive; between its open and its lock the other one updates
  // the archive and ends.
  int lockCalls = 0;
  const auto realLock = recordLockCall();
  recordLockCall() = [&](int fd, struct flock* lock) {
    if (lockCalls++ == 0) {
      (void)!::write(go[1], "g", 1);
      int status = 0;
      ::waitpid(other, &status, 0);
      EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    return realLock(fd, lock);
  };
  {
    ArchiveStore store;
    store.FileName = path;
    store.Password = kPassword;
    store.OpenStore();
    recordLockCall() = realLock;
    EXPECT_FALSE(store.isReadOnly());
    store.WriteEntryText("site3.id", "mine");
  }
  recordLockCall() = realLock;
  EXPECT_EQ(entryNames(path), (std::set<std::string>{"site1.id", "site2.id", "site3.id"}));
}

// An archive that holds secrets is created private to its owner, whatever the umask, and
// no update leaves it with a wider mode; an ordinary archive keeps the mode it has.
TEST(ArchiveLock, PrivateArchiveStaysPrivate) {
  TempDir dir;
  const mode_t savedMask = ::umask(022);
  const std::string vault = dir.file("pwsafe.zip");
  writeEntries(vault, {{"master.pwd", "x"}}, 0600);
  EXPECT_EQ(modeOf(vault), 0600u) << "created";
  writeEntries(vault, {{"site1.id", "a"}}, 0600);
  EXPECT_EQ(modeOf(vault), 0600u) << "rewritten";

  struct Case {
    unsigned before;
    unsigned maxMode;
    unsigned after;
  } cases[] = {
      {0644, 0600, 0600},  // a vault an older copy left readable to all is narrowed
      {0640, 0600, 0600}, {0666, 0600, 0600},
      {0640, 0666, 0640},  // an ordinary archive keeps its mode
      {0600, 0666, 0600},
  };
  for (const Case& c : cases) {
    ::chmod(vault.c_str(), c.before);
    writeEntries(vault, {{"site2.id", "b"}}, c.maxMode);
    EXPECT_EQ(modeOf(vault), c.after) << std::oct << c.before << " " << c.maxMode;
  }

  // A new, empty archive closed at once is private as well.
  ArchiveStore store;
  store.FileName = dir.file("empty.zip");
  store.maxFileMode = 0600;
  store.OpenStore();
  store.CloseStore();
  EXPECT_EQ(modeOf(dir.file("empty.zip")), 0600u);
  ::umask(savedMask);
}

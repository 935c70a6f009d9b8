// A test-only preload library that makes one call that changes a file fail, as a full or
// failing disk would: the Nth write, flush, rename or truncation of a file under one folder
// returns -1 with a chosen errno. Other calls pass through untouched.
//
// A process arms it at start from its environment:
//   VANTOR_FAULT_CALL   write (write, pwrite, writev), sync (fsync, fdatasync),
//                       rename (rename, renameat, renameat2) or truncate (ftruncate)
//   VANTOR_FAULT_NTH    which matching call fails, from 1
//   VANTOR_FAULT_ERRNO  the errno it fails with (a number)
//   VANTOR_FAULT_UNDER  only files whose path starts with this folder count
//   VANTOR_FAULT_FIRED  a file created when the fault fires, so the test knows the Nth
//                       call happened
// or, in a test program that preloads it, through vantor_fault_arm().
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

static char armedCall[16];
static long armedNth;
static int armedErrno;
static char armedUnder[4096];
static char firedMarker[4096];
static long seen;
static int fired;

void vantor_fault_arm(const char* call, long nth, int err, const char* under, const char* marker) {
  snprintf(armedCall, sizeof armedCall, "%s", call ? call : "");
  snprintf(armedUnder, sizeof armedUnder, "%s", under ? under : "");
  snprintf(firedMarker, sizeof firedMarker, "%s", marker ? marker : "");
  armedNth = nth;
  armedErrno = err;
  seen = 0;
  fired = 0;
}

int vantor_fault_fired(void) { return fired; }

__attribute__((constructor)) static void armFromEnvironment(void) {
  const char* call = getenv("VANTOR_FAULT_CALL");
  const char* nth = getenv("VANTOR_FAULT_NTH");
  const char* err = getenv("VANTOR_FAULT_ERRNO");
  if (!call || !nth || !err) return;
  vantor_fault_arm(call, atol(nth), atoi(err), getenv("VANTOR_FAULT_UNDER"),
                   getenv("VANTOR_FAULT_FIRED"));
  // The fault is this program's: programs it starts count their own calls from nothing.
  unsetenv("VANTOR_FAULT_CALL");
  unsetenv("VANTOR_FAULT_NTH");
}

static int isUnder(const char* path) {
  size_t n = strlen(armedUnder);
  return n > 0 && strncmp(path, armedUnder, n) == 0;
}

static int fdIsUnder(int fd) {
  char link[64], path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return 0;
  path[n] = '\0';
  return isUnder(path);
}

static int atPathIsUnder(int dirfd, const char* path) {
  if (path[0] == '/' || dirfd == AT_FDCWD) {
    char full[4096];
    if (path[0] == '/') return isUnder(path);
    if (!getcwd(full, sizeof full)) return 0;
    size_t n = strlen(full);
    snprintf(full + n, sizeof full - n, "/%s", path);
    return isUnder(full);
  }
  return fdIsUnder(dirfd);
}

// Whether this call is the one to fail; counts the calls of the armed kind that match.
static int shouldFail(const char* call, int matches) {
  if (fired || armedNth <= 0 || strcmp(call, armedCall) != 0 || !matches) return 0;
  if (++seen != armedNth) return 0;
  fired = 1;
  if (firedMarker[0]) {
    int fd = open(firedMarker, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) close(fd);
  }
  errno = armedErrno;
  return 1;
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

ssize_t write(int fd, const void* buffer, size_t size) {
  if (armedNth && shouldFail("write", fdIsUnder(fd))) return -1;
  return NEXT(write)(fd, buffer, size);
}

ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset) {
  if (armedNth && shouldFail("write", fdIsUnder(fd))) return -1;
  return NEXT(pwrite)(fd, buffer, size, offset);
}

ssize_t pwrite64(int fd, const void* buffer, size_t size, off_t offset) {
  if (armedNth && shouldFail("write", fdIsUnder(fd))) return -1;
  return NEXT(pwrite64)(fd, buffer, size, offset);
}

ssize_t writev(int fd, const struct iovec* parts, int count) {
  if (armedNth && shouldFail("write", fdIsUnder(fd))) return -1;
  return NEXT(writev)(fd, parts, count);
}

int fsync(int fd) {
  if (armedNth && shouldFail("sync", fdIsUnder(fd))) return -1;
  return NEXT(fsync)(fd);
}

int fdatasync(int fd) {
  if (armedNth && shouldFail("sync", fdIsUnder(fd))) return -1;
  return NEXT(fdatasync)(fd);
}

int ftruncate(int fd, off_t size) {
  if (armedNth && shouldFail("truncate", fdIsUnder(fd))) return -1;
  return NEXT(ftruncate)(fd, size);
}

int ftruncate64(int fd, off_t size) {
  if (armedNth && shouldFail("truncate", fdIsUnder(fd))) return -1;
  return NEXT(ftruncate64)(fd, size);
}

int rename(const char* from, const char* to) {
  if (armedNth && shouldFail("rename", isUnder(to) || isUnder(from))) return -1;
  return NEXT(rename)(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
  if (armedNth && shouldFail("rename", atPathIsUnder(toDir, to) || atPathIsUnder(fromDir, from)))
    return -1;
  return NEXT(renameat)(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
  if (armedNth && shouldFail("rename", atPathIsUnder(toDir, to) || atPathIsUnder(fromDir, from)))
    return -1;
  return NEXT(renameat2)(fromDir, from, toDir, to, flags);
}

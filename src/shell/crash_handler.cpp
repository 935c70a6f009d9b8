// The fault signal handler of crash_report.h. Everything it needs is prepared at start-up;
// in the handler only async-signal-safe calls run: open, read, write, close, getdents64,
// backtrace (loaded once beforehand) and backtrace_symbols_fd.

#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>

#include "shell/crash_report.h"

namespace vantor::shell {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr std::size_t kMaxFrames = 64;

char reportPath[4096];
char headerText[4096];
// The engine's line, set once the engine is loaded; the handler reads whichever is whole.
char engineLines[2][512];
std::atomic<int> engineLine{-1};
std::atomic<bool> handling{false};

// A stack for the handler, so that a stack overflow can still be reported.
alignas(16) char alternateStack[64 * 1024];

void put(int fd, const char* text, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, text, size);
    if (n <= 0) return;
    text += n;
    size -= static_cast<std::size_t>(n);
  }
}

void put(int fd, const char* text) { put(fd, text, std::strlen(text)); }

void putNumber(int fd, unsigned long value, unsigned base = 10) {
  char digits[32];
  std::size_t at = sizeof digits;
  do {
    digits[--at] = "0123456789abcdef"[value % base];
    value /= base;
  } while (value > 0);
  if (base == 16) put(fd, "0x");
  put(fd, digits + at, sizeof digits - at);
}

const char* signalName(int signal) {
  switch (signal) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGBUS:
      return "SIGBUS";
    case SIGILL:
      return "SIGILL";
    case SIGFPE:
      return "SIGFPE";
    case SIGABRT:
      return "SIGABRT";
    default:
      return "signal";
  }
}

// Copies a small file such as /proc/self/task/<id>/comm, without its line end.
void putFileLine(int fd, const char* path) {
  const int in = ::open(path, O_RDONLY | O_CLOEXEC);
  if (in < 0) return;
  char text[64];
  const ssize_t n = ::read(in, text, sizeof text);
  ::close(in);
  if (n > 0) put(fd, text, static_cast<std::size_t>(text[n - 1] == '\n' ? n - 1 : n));
}

void putThreads(int fd) {
  put(fd, "Threads:\n");
  const int folder = ::open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  alignas(8) char entries[4096];
  for (;;) {
    const long n = ::syscall(SYS_getdents64, folder, entries, sizeof entries);
    if (n <= 0) break;
    for (long at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const struct dirent64*>(entries + at);
      at += entry->d_reclen;
      if (entry->d_name[0] == '.') continue;
      char path[64] = "/proc/self/task/";
      std::size_t end = std::strlen(path);
      for (const char* c = entry->d_name; *c && end < sizeof path - 6; ++c) path[end++] = *c;
      std::memcpy(path + end, "/comm", 6);
      put(fd, "  ");
      put(fd, entry->d_name);
      put(fd, " ");
      putFileLine(fd, path);
      put(fd, "\n");
    }
  }
  ::close(folder);
}

// The executable mappings of /proc/self/maps: what turns an address into a module and an
// offset in it.
void putModules(int fd) {
  put(fd, "Modules:\n");
  const int in = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (in < 0) return;
  char line[1024];
  std::size_t length = 0;
  char chunk[4096];
  for (ssize_t n; (n = ::read(in, chunk, sizeof chunk)) > 0;) {
    for (ssize_t i = 0; i < n; ++i) {
      if (chunk[i] != '\n') {
        if (length < sizeof line) line[length++] = chunk[i];
        continue;
      }
      // "start-end perms offset dev inode path": the third character of perms is 'x'.
      const char* space = static_cast<const char*>(std::memchr(line, ' ', length));
      if (space && space + 3 < line + length && space[3] == 'x') {
        put(fd, "  ");
        put(fd, line, length);
        put(fd, "\n");
      }
      length = 0;
    }
  }
  ::close(in);
}

void writeReport(int signal, const siginfo_t* info) {
  const int fd = ::open(reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  put(fd, headerText);
  const int engine = engineLine.load();
  put(fd, engine >= 0 ? engineLines[engine] : "Web engine: not loaded yet\n");
  put(fd, "Signal: ");
  putNumber(fd, static_cast<unsigned long>(signal));
  put(fd, " (");
  put(fd, signalName(signal));
  put(fd, "), code ");
  putNumber(fd, static_cast<unsigned long>(static_cast<unsigned>(info ? info->si_code : 0)));
  if (info && signal != SIGABRT) {
    put(fd, ", address ");
    putNumber(fd, reinterpret_cast<unsigned long>(info->si_addr), 16);
  }
  put(fd, "\nThread: ");
  putNumber(fd, static_cast<unsigned long>(::syscall(SYS_gettid)));
  put(fd, " ");
  putFileLine(fd, "/proc/thread-self/comm");
  put(fd, "\nStack of that thread:\n");
  void* frames[kMaxFrames];
  const int count = ::backtrace(frames, static_cast<int>(kMaxFrames));
  ::backtrace_symbols_fd(frames, count, fd);
  putThreads(fd);
  putModules(fd);
  ::fsync(fd);
  ::close(fd);
}

void onFault(int signal, siginfo_t* info, void*) {
  // A fault inside the handler ends the program at once: SA_RESETHAND restored the default.
  if (!handling.exchange(true)) writeReport(signal, info);
  // Ends the program by the same signal, with its default action (and core dump).
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void copyText(char* to, std::size_t room, const std::string& text) {
  const std::size_t n = std::min(room - 1, text.size());
  std::memcpy(to, text.data(), n);
  to[n] = '\0';
}

}  // namespace

std::string crashReportPath(const std::string& filesFolder, const std::string& copyName) {
  return filesFolder + "/" + copyName + "-crash.txt";
}

void installCrashHandler(const std::string& path, const std::string& header) {
  copyText(reportPath, sizeof reportPath, path);
  copyText(headerText, sizeof headerText, header);
  // backtrace loads its unwinder on first use, which allocates: done here, not in a handler.
  void* frame[1];
  ::backtrace(frame, 1);

  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  ::sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_sigaction = onFault;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int signal : kSignals) ::sigaction(signal, &action, nullptr);
}

void setCrashReportEngine(const std::string& line) {
  // Writes the slot the handler doesn't read, then points it there.
  const int next = engineLine.load() == 0 ? 1 : 0;
  copyText(engineLines[next], sizeof engineLines[next], line + "\n");
  engineLine.store(next);
}

}  // namespace vantor::shell

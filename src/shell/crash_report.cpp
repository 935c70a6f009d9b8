// The next start's part of crash_report.h: the raw report's addresses resolved with
// addr2line, outside any signal handler, and the report kept under a dated name.

#include "shell/crash_report.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <map>
#include <sstream>
#include <vector>

#include "build_config.h"
#include "platform/file_io.h"

// Handed to posix_spawn so that addr2line inherits this program's environment.
extern char** environ;

namespace vantor::shell {
namespace {

// A report is a few kilobytes; a larger file is not one the handler wrote.
constexpr std::size_t kMaxReportBytes = 1 << 20;
// An absolute path because posix_spawn does no PATH search; collectCrashReport checks it is
// executable before any spawn.
constexpr const char* kAddr2line = "/usr/bin/addr2line";

// One executable mapping: its address range [start, end), the file offset at which the mapping
// begins, and the mapped file.
struct Module {
  std::uint64_t start = 0, end = 0, offset = 0;
  std::string path;
};

struct Frame {
  std::uint64_t address = 0;
  const Module* module = nullptr;
};

std::vector<Module> modulesOf(const std::string& report) {
  std::vector<Module> modules;
  // Without the heading, find gives npos and npos + 1 wraps to 0, so the whole report is scanned;
  // lines that are not mappings fail the parse below and are skipped.
  std::istringstream lines(report.substr(report.find("\nModules:\n") + 1));
  std::string line;
  while (std::getline(lines, line)) {
    Module m;
    char perms[8];
    int pathAt = 0;
    // %n records where the path begins, after dev, inode and the spaces. Fewer than four
    // conversions means the line is no mapping; a mapping without a path leaves the path empty.
    if (std::sscanf(line.c_str(), " %" SCNx64 "-%" SCNx64 " %7s %" SCNx64 " %*s %*s %n", &m.start,
                    &m.end, perms, &m.offset, &pathAt) < 4 ||
        pathAt <= 0)
      continue;
    m.path = line.substr(static_cast<std::size_t>(pathAt));
    // Only file-backed mappings are kept, since addr2line needs a file; pseudo-names such as
    // "[vdso]" are dropped.
    if (!m.path.empty() && m.path[0] == '/') modules.push_back(m);
  }
  return modules;
}

// The stack's addresses: the "[0x...]" that ends each line backtrace_symbols_fd wrote.
std::vector<Frame> framesOf(const std::string& report, const std::vector<Module>& modules) {
  std::vector<Frame> frames;
  const std::size_t from = report.find("Stack of that thread:\n");
  const std::size_t to = report.find("Threads:\n");
  // The stack lies between its heading and the threads heading; a missing or misordered heading
  // gives no frames.
  if (from == std::string::npos || to == std::string::npos || to < from) return frames;
  std::istringstream lines(report.substr(from, to - from));
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    // rfind picks the last "[0x" on the line, the one at its end. strtoull with base 16 accepts
    // the 0x prefix.
    const std::size_t open = line.rfind("[0x");
    if (open == std::string::npos) continue;
    Frame frame;
    frame.address = std::strtoull(line.c_str() + open + 1, nullptr, 16);
    // Every module is tried, and a later match replaces an earlier one.
    for (const Module& m : modules)
      if (frame.address >= m.start && frame.address < m.end) frame.module = &m;
    frames.push_back(frame);
  }
  return frames;
}

// What a program wrote to its standard output; its errors are dropped.
std::string outputOf(const std::vector<std::string>& argv) {
  int pipe[2];
  // Both ends are close-on-exec; the dup2 action gives the child a stdout without that flag, so
  // the child inherits only that end.
  if (::pipe2(pipe, O_CLOEXEC) != 0) return "";
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
  ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t child = 0;
  const int started = ::posix_spawn(&child, args[0], &actions, nullptr, args.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(pipe[1]);
  std::string output;
  if (started == 0) platform::readToEnd(pipe[0], output, kMaxReportBytes);
  ::close(pipe[0]);
  // Waiting comes after reading, so a child with a full pipe is never left blocked on its write.
  if (started == 0) ::waitpid(child, nullptr, 0);
  return output;
}

// "#<n> <function> at <file>:<line> (<module>)" for each frame, in stack order.
std::string symbolisedStack(const std::vector<Frame>& frames) {
  // One addr2line per module, with every address that falls in it; a return address is
  // one past its call, so the call's line is one byte back.
  std::map<std::string, std::vector<std::size_t>> byModule;
  // Indexed by frame position, so the answers of several per-module runs fall back into stack
  // order.
  std::vector<std::string> names(frames.size());
  for (std::size_t i = 0; i < frames.size(); ++i)
    if (frames[i].module) byModule[frames[i].module->path].push_back(i);
  for (const auto& [path, indexes] : byModule) {
    std::vector<std::string> argv{kAddr2line, "-C", "-f", "-p", "-e", path};
    for (std::size_t i : indexes) {
      const Module& m = *frames[i].module;
      char hex[32];
      std::snprintf(hex, sizeof hex, "0x%" PRIx64,
                    frames[i].address - m.start + m.offset - (i > 0 ? 1 : 0));
      argv.push_back(hex);
    }
    std::istringstream lines(outputOf(argv));
    std::string line;
    for (std::size_t i : indexes)
      if (std::getline(lines, line)) names[i] = line;
  }
  std::string text;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    text += "#" + std::to_string(i) + " " + (names[i].empty() ? "??" : names[i]);
    if (frames[i].module) text += " (" + frames[i].module->path + ")";
    text += "\n";
  }
  return text;
}

// Inserts a "-YYYYMMDD-HHMMSS" stamp before ".txt", or appends it with ".txt" when the path lacks
// that ending; the size check keeps a bare ".txt" from becoming an empty stem.
std::string datedPath(const std::string& path, std::time_t when) {
  std::tm local{};
  ::localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string stem =
      path.size() > 4 && path.ends_with(".txt") ? path.substr(0, path.size() - 4) : path;
  return stem + "-" + stamp + ".txt";
}

}  // namespace

std::optional<std::string> collectCrashReport(const std::string& path) {
  // O_NOFOLLOW refuses a symbolic link and S_ISREG refuses anything but a regular file; either
  // case, or a failed read, counts as no report.
  platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  std::string report;
  if (!platform::readToEnd(fd.get(), report, kMaxReportBytes)) return std::nullopt;
  // Closed before the addr2line runs, which may take a while.
  fd.reset();

  const std::vector<Module> modules = modulesOf(report);
  const std::vector<Frame> frames = framesOf(report, modules);
  if (::access(kAddr2line, X_OK) == 0)
    report += "Stack with function names (addr2line):\n" + symbolisedStack(frames);
  else
    report +=
        "Function names: addr2line (binutils) is not installed; the modules above resolve the "
        "addresses.\n";

  // Stamped with the file's modification time, which is when the handler wrote it, not the time of
  // collection.
  const std::string target = datedPath(path, st.st_mtime);
  try {
    platform::AtomicFile out(target);
    platform::writeAll(out.fd(), report);
    out.commit();
  } catch (const std::system_error&) {
    return path;  // the raw report stays where it is, and is told again next time
  }
  ::unlink(path.c_str());
  return target;
}

std::optional<std::string> startCrashReporting(const std::string& filesFolder,
                                               const std::string& executablePath,
                                               const std::string& toolkitVersion) {
  // With no '/', rfind gives npos and npos + 1 is 0, so the whole path is taken as the name.
  const std::string copyName = executablePath.substr(executablePath.rfind('/') + 1);
  const std::string path = crashReportPath(filesFolder, copyName);
  // The previous run's report is collected before the handler is armed; the handler writes to the
  // same path and truncates it.
  auto collected = collectCrashReport(path);
  installCrashHandler(path, std::string("Crash report of ") + copyName + "\nProgram: " +
                                executablePath + "\nVersion: " + build::kVersion + " (package " +
                                build::kPackageVersion + ")\nQt: " + toolkitVersion + "\n");
  return collected;
}

// The notice names the dated report, or the raw one when that report could not be moved.
std::string crashNoticeText(const std::string& reportPath) {
  return "The program ended unexpectedly last time; a report you can send to its makers is in " +
         reportPath;
}

}  // namespace vantor::shell

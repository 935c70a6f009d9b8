/*
 * Starts a private CUPS scheduler with one cups-pdf queue for printing tests, or records in
 * unavailable_ why it cannot. start checks tools, packages, real root and AppArmor, then writes
 * settings into a TempDir. It launches cupsd through unshare so that cups-pdf's fixed settings
 * path can be bind-mounted to the test's file, polls lpstat until the scheduler answers, and adds
 * the queue. run and printed reach that scheduler through its socket. The destructor stops it and
 * unsets CUPS_SERVER if it still names the socket.
 */
#include "support/print_queue.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/test_support.h"

extern char** environ;

namespace vantor::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCupsPdfBackend = "/usr/lib/cups/backend/cups-pdf";
constexpr const char* kCupsPdfSettings = "/etc/cups/cups-pdf.conf";
constexpr const char* kCupsPdfPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

// Returns the first executable found in the four fixed system folders, or an empty string. PATH is
// not consulted.
std::string lookUp(const std::string& tool) {
  for (const char* folder : {"/usr/sbin", "/usr/bin", "/sbin", "/bin"}) {
    const std::string path = std::string(folder) + "/" + tool;
    if (::access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

// Real root, not root inside a user namespace: the scheduler runs its filters as lp and
// cups-pdf's backend as root, which only real root can do.
std::string notRealRoot() {
  if (::geteuid() != 0)
    return "the test runs as uid " + std::to_string(::geteuid()) +
           ", and cupsd runs its filters as lp and cups-pdf's backend as root, which needs root";
  // The first line gives the id inside the namespace, then the outside id it maps to; outside 0
  // means real root.
  std::ifstream map("/proc/self/uid_map");
  long inside = -1, outside = -1;
  map >> inside >> outside;
  // If the file can't be read, map is false and the check passes.
  if (map && outside != 0)
    return "root here is uid " + std::to_string(outside) +
           " in a user namespace, and cupsd can't become lp for its filters there";
  return {};
}

// AppArmor's profiles for cupsd and cups-pdf, where enforced, keep them to the system's
// folders: the scheduler can't read the test's settings nor cups-pdf write its output.
std::string confinedByAppArmor() {
  std::ifstream profiles("/sys/kernel/security/apparmor/profiles");
  std::string line;
  // rfind with position 0 is a prefix test. A line counts only if it is the cupsd binary's own
  // profile or names cups-pdf, and only when the profile is enforced.
  while (std::getline(profiles, line))
    if ((line.rfind("/usr/sbin/cupsd ", 0) == 0 || line.find("cups-pdf") != std::string::npos) &&
        line.find("(enforce)") != std::string::npos)
      return "AppArmor enforces its profile " + line +
             ", which keeps cupsd and cups-pdf to the system's own folders";
  return {};
}

// Trace for "a\nb\nc\n" with count 1: at goes 6, 5, 3, and substr(4) gives "c\n". With fewer lines
// than count, at reaches npos and the whole text comes back.
std::string lastLines(const std::string& text, std::size_t count) {
  std::size_t at = text.size();
  for (std::size_t n = 0; n <= count && at != std::string::npos && at > 0; ++n)
    at = text.rfind('\n', at - 1);
  return at == std::string::npos ? text : text.substr(at + 1);
}

}  // namespace

PrintQueue::PrintQueue() : dir_(std::make_unique<TempDir>()) {
  // Every failing path in start sets a reason, and this line covers any that did not. So
  // unavailable_ stays empty only after start returns true.
  if (!start() && unavailable_.empty()) unavailable_ = "the print queue did not start";
}

PrintQueue::~PrintQueue() {
  // SIGTERM comes first so the scheduler can shut down. If the process hasn't exited after 20 s,
  // it is killed and reaped.
  if (scheduler_ > 0) {
    ::kill(scheduler_, SIGTERM);
    int status = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (::waitpid(scheduler_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > until) {
        ::kill(scheduler_, SIGKILL);
        ::waitpid(scheduler_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  const char* server = ::getenv("CUPS_SERVER");
  // The comparison is by content, so a CUPS_SERVER pointing elsewhere is left alone.
  if (server && server == socket_) ::unsetenv("CUPS_SERVER");
}

bool PrintQueue::start() {
  const std::string cupsd = lookUp("cupsd");
  const std::string lpadmin = lookUp("lpadmin");
  // Each missing-dependency message names the Debian package that provides it.
  if (cupsd.empty() || lpadmin.empty() || lookUp("lpstat").empty()) {
    unavailable_ = "cupsd, lpadmin or lpstat is missing (Debian package cups)";
    return false;
  }
  for (const char* needed : {kCupsPdfBackend, kCupsPdfSettings, kCupsPdfPpd})
    if (!fs::exists(needed)) {
      unavailable_ = std::string(needed) + " is missing (Debian package printer-driver-cups-pdf)";
      return false;
    }
  if (lookUp("gs").empty() || lookUp("pdfinfo").empty() || lookUp("unshare").empty()) {
    unavailable_ = "gs, pdfinfo or unshare is missing (ghostscript, poppler-utils, util-linux)";
    return false;
  }
  // Real root is checked before AppArmor, and only the first reason found is kept.
  unavailable_ = notRealRoot();
  if (unavailable_.empty()) unavailable_ = confinedByAppArmor();
  if (!unavailable_.empty()) return false;

  // The filters run as lp: they must pass through the test's folder to the spool and
  // temporary folders (0711: through, not into its listing).
  const std::string root = dir_->path();
  ::chmod(root.c_str(), 0711);
  for (const char* sub : {"etc", "etc/ppd", "spool", "cache", "state", "log", "out", "pdf-spool"})
    fs::create_directories(root + "/" + sub);
  // Mode 01777 lets every user create files in tmp but remove only their own.
  fs::create_directories(root + "/tmp");
  ::chmod((root + "/tmp").c_str(), 01777);
  // The scheduler answers everyone who reaches its socket, with no password: only the test
  // (root) reaches the folder it is in.
  fs::create_directories(root + "/run");
  ::chmod((root + "/run").c_str(), 0700);
  // The same socket path goes into cupsd.conf and into CUPS_SERVER for every client command.
  socket_ = root + "/run/cups.sock";
  out_ = root + "/out";

  // Moves all of cupsd's writable state under root, keeping only its data and binaries in /usr.
  writeFile(root + "/cups-files.conf",
            "ServerRoot " + root + "/etc\nRequestRoot " + root + "/spool\nTempDir " + root +
                "/tmp\nCacheDir " + root + "/cache\nStateDir " + root +
                "/state\nDataDir /usr/share/cups\nServerBin /usr/lib/cups\nAccessLog " + root +
                "/log/access_log\nErrorLog " + root + "/log/error_log\nPageLog " + root +
                "/log/page_log\nPrintcap " + root + "/printcap\nSystemGroup root\n");
  // Only the socket, no network port.
  writeFile(root + "/cupsd.conf", "Listen " + socket_ +
                                      "\nBrowsing No\nWebInterface No\nLogLevel info\n"
                                      "DefaultAuthType None\n"
                                      "<Location />\n  Order allow,deny\n  Allow all\n"
                                      "</Location>\n<Policy default>\n  <Limit All>\n"
                                      "    Order deny,allow\n  </Limit>\n</Policy>\n");
  // cups-pdf writes each job's PDF into out_, the folder that printed() lists.
  writeFile(root + "/cups-pdf.conf", "Out " + out_ + "\nAnonDirName " + out_ + "\nSpool " + root +
                                         "/pdf-spool\nLog " + root +
                                         "/log\nLogType 3\nGrp root\nGSTmp " + root + "/tmp\n");

  // -t only checks the two files, so settings cupsd rejects are reported before anything is
  // started.
  const CommandResult check =
      runCommand(shellQuote(cupsd) + " -t -c " + shellQuote(root + "/cupsd.conf") + " -s " +
                 shellQuote(root + "/cups-files.conf"));
  if (check.exitCode != 0) {
    unavailable_ = "cupsd refused the test's settings: " + check.output;
    return false;
  }

  // Inside the private mount namespace, the test's cups-pdf.conf is bind-mounted over the system
  // path. exec then replaces the shell with cupsd in the foreground. $1 to $4 are settings, cupsd,
  // conf and files, passed after the "sh" that fills $0.
  const std::string script = "mount --bind \"$1\" " + std::string(kCupsPdfSettings) +
                             " && exec \"$2\" -f -c \"$3\" -s \"$4\"";
  const std::string settings = root + "/cups-pdf.conf", conf = root + "/cupsd.conf",
                    files = root + "/cups-files.conf", unshare = lookUp("unshare"),
                    log = root + "/log/cupsd.out";
  // Private propagation keeps the bind mount from reaching the host's mount namespace.
  std::vector<std::string> args = {unshare, "-m", "--propagation", "private", "sh", "-c",
                                   script,  "sh", settings,        cupsd,     conf, files};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input comes from /dev/null. Standard output and standard error both go to cupsd.out,
  // which is read back if cupsd exits early.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // argv[0] is unshare's full path from lookUp, because posix_spawn does not search PATH.
  const int spawned = posix_spawn(&scheduler_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    scheduler_ = -1;
    unavailable_ = "unshare could not be started";
    return false;
  }

  // Up once it answers; a busy machine may take its time.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // lpstat -r goes through run, so it asks this scheduler's socket rather than the system's.
  while (run("lpstat -r").find("scheduler is running") == std::string::npos) {
    int status = 0;
    // A child that exited before answering is reaped here, and its log goes into the reason.
    if (::waitpid(scheduler_, &status, WNOHANG) == scheduler_) {
      scheduler_ = -1;
      unavailable_ = "cupsd did not start in a mount namespace of its own: " + readFile(log);
      return false;
    }
    if (std::chrono::steady_clock::now() > until) {
      // On timeout the reason carries the tail of both logs from problems().
      unavailable_ = "cupsd did not answer in 60 s: " + problems();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // A job that fails is given up, and the queue stays open for the next. The PostScript the
  // backend reads is made with poppler's cairo renderer, as Debian advises for this queue:
  // Ghostscript's, the default, turns the fonts into pictures of letters with no text behind.
  const CommandResult added =
      runCommand("CUPS_SERVER=" + shellQuote(socket_) + " " + shellQuote(lpadmin) + " -p " + kName +
                 " -E -v cups-pdf:/ -P " + shellQuote(kCupsPdfPpd) +
                 " -o printer-error-policy=abort-job"
                 " -o pdftops-renderer-default=pdftocairo");
  if (added.exitCode != 0) {
    unavailable_ = "lpadmin could not add the cups-pdf queue: " + added.output;
    return false;
  }
  ::setenv("CUPS_SERVER", socket_.c_str(), 1);
  // From here on, CUPS clients started by this process get CUPS_SERVER and reach the private
  // scheduler.
  return true;
}

std::string PrintQueue::run(const std::string& commandLine) const {
  // Each command gets CUPS_SERVER in its own environment, so it reaches this scheduler. Only the
  // output is returned, not the exit code.
  return runCommand("CUPS_SERVER=" + shellQuote(socket_) + " " + commandLine).output;
}

std::vector<std::string> PrintQueue::printed() {
  std::vector<std::string> found;
  std::error_code error;
  // A missing out_ sets error and yields an empty listing instead of throwing.
  for (const auto& entry : fs::directory_iterator(out_, error))
    if (entry.path().extension() == ".pdf") found.push_back(entry.path().string());
  // Within one call, candidates are checked in name order. finished_ grows across calls in the
  // order files were first read whole.
  std::sort(found.begin(), found.end());
  // Ghostscript writes the file as it goes: it is done once pdfinfo reads it whole.
  for (const std::string& pdf : found)
    if (std::find(finished_.begin(), finished_.end(), pdf) == finished_.end() &&
        runCommand("pdfinfo " + shellQuote(pdf)).exitCode == 0)
      finished_.push_back(pdf);
  // A file counted as finished is never checked again, and the list also includes files from
  // earlier calls.
  return finished_;
}

std::string PrintQueue::problems() const {
  std::string text;
  // Covers cupsd's error log and cups-pdf's log for this queue, 30 lines of each. A log that
  // doesn't exist is skipped.
  for (const std::string& name :
       {std::string("error_log"), "cups-pdf-" + std::string(kName) + "_log"}) {
    const std::string path = dir_->path() + "/log/" + name;
    if (fs::exists(path)) text += path + ":\n" + lastLines(readFile(path), 30) + "\n";
  }
  return text;
}

}  // namespace vantor::test

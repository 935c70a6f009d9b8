// Crash reports: the real program sent a fault signal leaves a report in its copy's files
// folder, and the next start resolves it and names it in one line after the startup
// password.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "privacy/modal_answers.h"
#include "shell/windows/main_window.h"
#include "support/branded_copy.h"
#include "support/test_support.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// A copy of the real program in a folder of its own, started and stopped by the test.
class ProgramCopy {
 public:
  ProgramCopy() {
    runCommand("mkdir -m 700 " + dir_.file("runtime") + " " + dir_.file("program") + " " +
               dir_.file("home"));
    EXPECT_EQ(runCommand("cp " + std::string(VANTOR_PROGRAM) + " " + program()).exitCode, 0);
    writeFile(dir_.file("program/hiddenpassword.pwd"), "panic\r\n");
    writeSettingsArchive(
        dir_.file("program/siteinfo.zip"),
        {{"branding.txt", "BookID=crash\r\n"}, {"siteinfo.txt", "Site1url=http://127.0.0.1/\r\n"}});
  }
  std::string program() const { return dir_.file("program/vantor"); }
  std::string file(const std::string& name) const { return dir_.file("program/" + name); }

  // Starts the program and waits until it has its fault handlers; false if it never has.
  bool start() {
    pid_ = ::fork();
    if (pid_ == 0) {
      const std::string command =
          "exec env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=" + dir_.file("runtime") +
          " HOME=" + dir_.file("home") + " XDG_CONFIG_HOME=" + dir_.file("home") + " " + program() +
          " >/dev/null 2>&1";
      ::execl("/bin/sh", "sh", "-c", command.c_str(), nullptr);
      ::_exit(127);
    }
    for (int i = 0; i < 400; ++i) {
      if (catchesFaults()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }
  // Sends `signal` and returns the wait status.
  // The signal goes to the main thread, as a fault of the main thread would: a signal sent to
  // the process may be taken by any of its threads, whose stack holds no main().
  int stop(int signal) {
    if (::syscall(SYS_tgkill, pid_, pid_, signal) != 0) ::kill(pid_, signal);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    return status;
  }

 private:
  // SigCgt of /proc/<pid>/status has the bits of SIGSEGV and SIGABRT.
  bool catchesFaults() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("SigCgt:", 0) != 0) continue;
      const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
      const unsigned long long wanted = (1ull << (SIGSEGV - 1)) | (1ull << (SIGABRT - 1));
      return (caught & wanted) == wanted;
    }
    return false;
  }

  TempDir dir_;
  pid_t pid_ = -1;
};

mode_t modeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

}  // namespace

TEST(CrashReport, FaultSignalLeavesAReportTheNextStartResolves) {
  struct Case {
    int signal;
    const char* line;
  } cases[] = {{SIGSEGV, "Signal: 11 (SIGSEGV)"}, {SIGABRT, "Signal: 6 (SIGABRT)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ProgramCopy copy;
    ASSERT_TRUE(copy.start());
    const int status = copy.stop(c.signal);
    // The program still ends by the signal, as it would without a report.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;

    const std::string raw = copy.file("vantor-crash.txt");
    ASSERT_TRUE(fileExists(raw));
    EXPECT_EQ(modeOf(raw), 0600u);
    const std::string report = readFile(raw);
    for (const std::string& part :
         {std::string("Crash report of vantor\n"), std::string("\nVersion: "),
          std::string("\nQt: "), std::string(c.line), std::string("Stack of that thread:\n"),
          std::string("\nThreads:\n"), std::string("\nModules:\n"), copy.program() + "\n"})
      EXPECT_NE(report.find(part), std::string::npos) << part << " missing from\n" << report;

    // The next start keeps the report under the crash's time, with its functions named.
    ASSERT_TRUE(copy.start());
    copy.stop(SIGTERM);
    EXPECT_FALSE(fileExists(raw));
    std::vector<std::string> kept;
    for (const auto& item : std::filesystem::directory_iterator(copy.file("")))
      if (item.path().filename().string().rfind("vantor-crash-", 0) == 0)
        kept.push_back(item.path().string());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(modeOf(kept[0]), 0600u);
    const std::string resolved = readFile(kept[0]);
    EXPECT_EQ(resolved.rfind(report, 0), 0u) << "the raw report comes first";
    if (fileExists("/usr/bin/addr2line")) {
      const std::string names = resolved.substr(report.size());
      EXPECT_NE(names.find("onFault(int, siginfo_t*, void*) at "), std::string::npos) << names;
      // Some C libraries' backtrace() stops at the signal's frame (Debian 13's 2.41 does):
      // main() is there only where the stack goes on past it.
      if (names.find("\n#4 ") != std::string::npos) {
        EXPECT_NE(names.find(" main at "), std::string::npos) << names;
      } else {
        std::cout << "the stack ends at the signal's frame here:\n" << names;
      }
    }
  }
}

// One line that waits for no answer, and only once the startup password was given.
TEST(CrashReport, NextStartNamesTheReportAfterTheStartupPassword) {
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "Cancel" : "right password");
    BrandedCopy copy;
    copy.brand({{"branding.txt", "BookID=crash\r\nStartUpPassword=s3cret\r\n"},
                {"siteinfo.txt", "Site1url=http://127.0.0.1/one\r\n"}});
    bool noticeDuringPrompt = false;
    ModalAnswers answers;
    answers.then([&](QWidget* modal) {
      for (QWidget* shown : QApplication::topLevelWidgets())
        noticeDuringPrompt |=
            shown->objectName() == QStringLiteral("crashnotice") && shown->isVisible();
      return cancel ? ModalAnswers::click("SpeedButton2")(modal)
                    : ModalAnswers::typeAndClick(QStringLiteral("s3cret"), "SpeedButton1")(modal);
    });
    shell::ShellEnvironment environment = copy.environment();
    environment.lastCrashReport = copy.folder() + "/vantor-crash-20260101-120000.txt";
    shell::TForm1 form(std::move(environment));
    QTest::qWait(50);
    EXPECT_FALSE(noticeDuringPrompt);
    auto* notice = form.findChild<QMessageBox*>(QStringLiteral("crashnotice"));
    if (cancel) {
      EXPECT_EQ(notice, nullptr);
      continue;
    }
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->windowModality(), Qt::NonModal);
    EXPECT_FALSE(notice->text().contains(QLatin1Char('\n')));
    EXPECT_TRUE(notice->text().contains(
        QString::fromStdString(copy.folder() + "/vantor-crash-20260101-120000.txt")))
        << notice->text().toStdString();
  }
}

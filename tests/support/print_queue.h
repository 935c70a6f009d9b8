#pragma once
// A print queue of the test's own: a CUPS scheduler started in folders of the test, on a
// socket there, with one cups-pdf queue whose PDFs land in the test's output folder. Nothing
// of the machine's own printing is read or changed: cups-pdf reads its settings from a
// fixed file under /etc/cups, so the scheduler runs in a mount namespace of its own in which
// the test's settings file is mounted over that one.

#include <sys/types.h>
#include <memory>
#include <string>
#include <vector>

namespace vantor::test {

class TempDir;

class PrintQueue {
 public:
  static constexpr const char* kName = "vantor-pdf";

  // Starts the scheduler and adds the queue, and points this process's CUPS clients (Qt's
  // printing among them) at it through CUPS_SERVER. Give it the test's first moments: the
  // CUPS client library keeps the server it first finds.
  PrintQueue();
  ~PrintQueue();
  PrintQueue(const PrintQueue&) = delete;
  PrintQueue& operator=(const PrintQueue&) = delete;

  // Why there is no queue here (a missing package, no real root), or empty when it runs.
  const std::string& unavailable() const { return unavailable_; }
  // The scheduler's socket, CUPS_SERVER's value.
  const std::string& server() const { return socket_; }
  // The PDFs the queue has finished, oldest first (read whole: pdfinfo opens them).
  std::vector<std::string> printed();
  // The scheduler's and cups-pdf's complaints, for a failure message.
  std::string problems() const;
  // Runs a CUPS command (lpstat, lpoptions, ...) against this scheduler.
  std::string run(const std::string& commandLine) const;

 private:
  bool start();

  std::unique_ptr<TempDir> dir_;
  std::string socket_;
  std::string out_;
  std::string unavailable_;
  pid_t scheduler_ = -1;
  std::vector<std::string> finished_;
};

}  // namespace vantor::test

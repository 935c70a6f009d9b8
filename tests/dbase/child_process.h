#pragma once
// Runs a piece of a test in a second process: the child does its part (taking locks,
// opening files), tells the parent, and holds on until the parent lets it go.

#include <sys/wait.h>
#include <unistd.h>
#include <functional>

namespace vantor::notes::testing {

class ChildProcess {
 public:
  // Starts the child; returns once `work` has run in it. The child ends with exit code 0,
  // or 1 when `work` threw.
  explicit ChildProcess(const std::function<void()>& work) {
    int up[2], down[2];
    if (::pipe(up) != 0 || ::pipe(down) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(up[0]);
      ::close(down[1]);
      char status = 0;
      try {
        work();
      } catch (...) {
        status = 1;
      }
      (void)!::write(up[1], &status, 1);
      char go;
      (void)!::read(down[0], &go, 1);
      ::_exit(status);
    }
    ::close(up[1]);
    ::close(down[0]);
    release_ = down[1];
    char status = 1;
    ready_ = ::read(up[0], &status, 1) == 1 && status == 0;
    ::close(up[0]);
  }
  ~ChildProcess() { finish(); }

  bool ready() const { return ready_; }

  // Lets the child end (its files close and its locks go) and waits for it.
  int finish() {
    if (pid_ <= 0) return -1;
    ::close(release_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool ready_ = false;
};

}  // namespace vantor::notes::testing

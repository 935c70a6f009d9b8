/*
 * Starts a program through posix_spawnp with its working folder and its standard output and error
 * redirected to files, waits for it, and turns how it ended into an exit code. runOrThrow turns
 * the same result into exceptions. The thread-local lastStartError carries the spawn error from
 * runProgram to runOrThrow, so it is read right after runProgram on the same thread.
 */
#include "child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace vantor::brand {
namespace {

// Why the last runProgram could not start its program, for runOrThrow's message.
thread_local int lastStartError = 0;

}  // namespace

int runProgram(const std::vector<std::string>& argv, const std::filesystem::path& folder,
               const std::filesystem::path& outputFile, const std::filesystem::path& errorFile) {
  std::vector<char*> args;
  // The spawn call takes non-const char pointers. The strings stay alive for the call because the
  // caller holds argv.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The chdir action comes before the opens, so a relative outputFile or errorFile, and a relative
  // program path, resolve inside folder.
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (!errorFile.empty())
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  // posix_spawnp searches PATH for args[0] and returns an error number rather than setting errno.
  lastStartError = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (lastStartError) return -1;
  int status = 0;
  // Waiting is retried when a signal interrupts it.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A program ended by a signal also gives -1, the same as one that could not start;
  // lastStartError tells the two apart.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void runOrThrow(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                const std::filesystem::path& outputFile) {
  const int code = runProgram(argv, folder, outputFile);
  if (lastStartError)
    throw std::runtime_error("cannot run " + argv[0] + ": " + std::strerror(lastStartError));
  if (code != 0) throw std::runtime_error(argv[0] + " failed");
}

}  // namespace vantor::brand

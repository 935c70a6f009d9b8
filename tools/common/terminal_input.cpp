/*
 * Reads lines and the rest of standard input for the tools, keeping pending bytes in one buffer
 * that is wiped whenever it is replaced. readLine prompts and turns echo off only when standard
 * input is a terminal. EchoOff saves the terminal settings in file-level state that the signal
 * handler also reads, so an interrupt restores echo before the process ends. SecretText wipes its
 * string when destroyed and wipes the source of a move.
 */
#include "terminal_input.h"

#include <sodium.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <utility>

namespace vantor::tools {
namespace {

// While echo is off, an interrupt must give the terminal back as it was.
struct termios savedTerminal;
// Raised before tcsetattr, so a signal arriving during the switch still restores the terminal.
volatile std::sig_atomic_t echoIsOff = 0;

// After restoring, the default action is put back and the signal raised again, so the process ends
// as that signal would end it.
void restoreAndReraise(int signal) {
  if (echoIsOff) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

class EchoOff {
 public:
  EchoOff() {
    // When the settings can't be read, nothing changes, no handlers are installed and the
    // destructor does nothing.
    if (::tcgetattr(STDIN_FILENO, &savedTerminal) != 0) return;
    struct termios quiet = savedTerminal;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // ECHONL still echoes the newline, so the next output starts on a fresh line.
    quiet.c_lflag |= ECHONL;
    std::signal(SIGINT, restoreAndReraise);
    std::signal(SIGTERM, restoreAndReraise);
    std::signal(SIGHUP, restoreAndReraise);
    echoIsOff = 1;
    if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) != 0) echoIsOff = 0;
  }
  ~EchoOff() {
    if (echoIsOff) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    echoIsOff = 0;
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;
};

void wipe(std::string& s) {
  if (!s.empty()) sodium_memzero(s.data(), s.size());
  s.clear();
}

}  // namespace

SecretText::SecretText(SecretText&& other) noexcept : text(std::move(other.text)) {
  // Whatever the move left in other is wiped.
  wipe(other.text);
}

SecretText& SecretText::operator=(SecretText&& other) noexcept {
  if (this != &other) {
    wipe(text);
    text = std::move(other.text);
    wipe(other.text);
  }
  return *this;
}

SecretText::~SecretText() { wipe(text); }

TerminalInput::TerminalInput() : terminal_(::isatty(STDIN_FILENO) == 1) {}

// Reads more of standard input into the buffer; false at its end.
bool TerminalInput::fill() {
  if (eof_) return false;
  char chunk[4096];
  ssize_t n;
  do {
    n = ::read(STDIN_FILENO, chunk, sizeof chunk);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) {
    eof_ = true;
    sodium_memzero(chunk, sizeof chunk);
    return false;
  }
  // Grow in place by hand so no copy of a secret is left behind in a freed block.
  std::string grown;
  grown.reserve(buffer_.size() + static_cast<std::size_t>(n));
  grown.append(buffer_).append(chunk, static_cast<std::size_t>(n));
  wipe(buffer_);
  buffer_ = std::move(grown);
  sodium_memzero(chunk, sizeof chunk);
  return true;
}

SecretText TerminalInput::readLine(const char* prompt, const char* what, bool echo) {
  std::optional<EchoOff> quiet;
  if (terminal_) {
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    if (!echo) quiet.emplace();
  }
  std::size_t eol;
  // Reads until a newline is in the buffer or input ends.
  while ((eol = buffer_.find('\n')) == std::string::npos && fill()) {
  }
  // A last line without a newline is still returned; only an empty buffer at the end throws.
  if (eol == std::string::npos && buffer_.empty())
    throw std::runtime_error(std::string("standard input ended before the ") + what);
  // With no newline, substr from npos takes the whole buffer.
  SecretText line(buffer_.substr(0, eol));
  if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
  std::string rest = eol == std::string::npos ? std::string() : buffer_.substr(eol + 1);
  wipe(buffer_);
  buffer_ = std::move(rest);
  return line;
}

SecretText TerminalInput::readRest() {
  while (fill()) {
  }
  SecretText rest(std::move(buffer_));
  // Clearing leaves the buffer empty whatever the move left in it.
  buffer_.clear();
  return rest;
}

}  // namespace vantor::tools

#pragma once
// Reading what the user gives the command-line tools: secrets from the terminal without echo, or,
// when standard input is not a terminal, lines from it. Secrets never come from the command line,
// where every user of the machine can read them.

#include <string>

namespace vantor::tools {

// A string wiped when it goes out of scope.
struct SecretText {
  std::string text;
  SecretText() = default;
  explicit SecretText(std::string t) : text(std::move(t)) {}
  SecretText(SecretText&& other) noexcept;
  SecretText& operator=(SecretText&& other) noexcept;
  ~SecretText();
};

class TerminalInput {
 public:
  TerminalInput();
  bool isTerminal() const { return terminal_; }
  // On a terminal: shows `prompt` on standard error and reads a line with echo off (or on,
  // when `echo`). Otherwise: the next line of standard input, without its line break.
  // Throws std::runtime_error when standard input ends first; `what` names what was missing.
  SecretText readLine(const char* prompt, const char* what, bool echo = false);
  // Everything left on standard input.
  SecretText readRest();

 private:
  bool fill();
  bool terminal_;
  std::string buffer_;
  bool eof_ = false;
};

}  // namespace vantor::tools

#pragma once
// The commands of vantor-vault. Each returns the process exit code: 0 success, 1 wrong
// master password, 2 any other error.

#include <iosfwd>
#include <string>
#include <vector>

#include "terminal_input.h"

namespace vantor::vaulttool {

using tools::SecretText;
using tools::TerminalInput;

inline constexpr int kExitOk = 0;
inline constexpr int kExitWrongPassword = 1;
inline constexpr int kExitError = 2;

struct Invocation {
  std::vector<std::string> operands;  // VAULT [SITE FIELD]
  TerminalInput* input = nullptr;
  std::ostream* out = nullptr;
  std::ostream* err = nullptr;
};

int createCommand(const Invocation& call);
int checkCommand(const Invocation& call);
int changeCommand(const Invocation& call);
int getCommand(const Invocation& call);
int setCommand(const Invocation& call);
int listCommand(const Invocation& call);

}  // namespace vantor::vaulttool

#pragma once
// The commands of vantor-brand. Each returns the process exit code and reports to the
// given streams.

#include <iosfwd>
#include <string>
#include <vector>

namespace vantor::brand {

struct Options {
  std::vector<std::string> operands;
  std::string output;        // -o
  std::string password;      // the archive password in effect
};

int packCommand(const Options& options, std::ostream& out, std::ostream& err);
int attachCommand(const Options& options, std::ostream& out, std::ostream& err);
int listCommand(const Options& options, std::ostream& out, std::ostream& err);
int catCommand(const Options& options, std::ostream& out, std::ostream& err);
int extractCommand(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace vantor::brand

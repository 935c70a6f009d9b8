#pragma once
// The program's command line: it takes no arguments of its own beyond --help and --version,
// which are answered before anything else (no display, lock or program folder needed).

#include <optional>
#include <string>

namespace vantor::shell {

// The text to print and end with when an argument asks for help or the version; nothing when
// the program should start. Every other argument is ignored. `program` is the name it was
// started by, without its folder.
std::optional<std::string> informationAsked(int argc, const char* const* argv,
                                            const std::string& program);

}  // namespace vantor::shell

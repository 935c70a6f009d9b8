#pragma once
// The program's command line: it takes no arguments of its own beyond --help and --version,
// which are answered before anything else (no display, lock or program folder needed).

#include <functional>
#include <optional>
#include <string>

namespace vantor::shell {

// The text to print and end with when an argument asks for help or the version; nothing when
// the program should start. Every other argument is ignored. `program` is the name it was
// started by, without its folder. The version's answer ends with `engineLine`'s lines, when
// given (the web engine's versions and age: finding them loads the engine's libraries, so
// they are asked for only then).
std::optional<std::string> informationAsked(int argc, const char* const* argv,
                                            const std::string& program,
                                            const std::function<std::string()>& engineLine = {});

}  // namespace vantor::shell

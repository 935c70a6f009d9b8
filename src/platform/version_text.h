#pragma once
// What every program of the toolkit answers to --version.

#include <string>

namespace vantor::platform {

// "<program> <version>" and the licence line, ending with a line break.
std::string versionText(const std::string& program);

}  // namespace vantor::platform

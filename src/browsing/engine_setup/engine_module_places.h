#pragma once
// Where the program looks for its web engine module.

#include <string>
#include <vector>

namespace vantor::browsing {

// Full paths to try, in order: beside the executable (a copy carried with its own module,
// and the build tree), then the folder the toolkit is installed in. No other place: code is
// loaded only from where it was installed.
std::vector<std::string> engineModulePlaces(const std::string& programFolder,
                                            const std::string& installedFolder,
                                            const std::string& moduleName);

}  // namespace vantor::browsing

#pragma once
// Runs another program (no shell) the way the deb command needs: in a folder, its standard
// output into a file, and tells how it ended.

#include <filesystem>
#include <string>
#include <vector>

namespace vantor::brand {

// Runs `argv` in `folder` with standard output into `outputFile` and standard error into
// `errorFile`; returns its exit code, or -1 when it could not start or was killed.
int runProgram(const std::vector<std::string>& argv, const std::filesystem::path& folder,
               const std::filesystem::path& outputFile = "/dev/null",
               const std::filesystem::path& errorFile = "");
// As runProgram; throws std::runtime_error when it can't start or fails.
void runOrThrow(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                const std::filesystem::path& outputFile = "/dev/null");

}  // namespace vantor::brand

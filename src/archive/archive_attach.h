#pragma once
// Appending a settings archive to a program so that the result is a branded program: the
// archive's offsets are rebased to count from the output's first byte, the layout that the
// copy-out at start-up and every ZIP tool expect of a self-extracting archive.

#include <string>

namespace vantor::archive {

// Writes `program` followed by `archive` to `output` (atomically, runnable). Throws
// std::runtime_error with a message for the user when an input is unusable: the archive
// has a comment, other data before it, or damaged records; the program already carries an
// archive.
void attachArchive(const std::string& program, const std::string& archive,
                   const std::string& output);

}  // namespace vantor::archive

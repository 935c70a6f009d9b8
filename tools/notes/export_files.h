#pragma once
// Writes every note of a table into a folder, one file each, named
// "<category> - <title>.rtf" (RTF notes, their bytes as stored) or ".txt" (plain notes, in
// UTF-8). Names are made safe for the file system; a name already taken, by an earlier note
// or a file that was there before, gets " (2)", " (3)", ... before its extension. Existing
// files are never overwritten and nothing is written outside the folder.

#include <cstddef>
#include <string>

namespace vantor::notes::tool {

// The file name (UTF-8, no extension) for a note's category and title (ANSI).
std::string noteFileStem(const std::string& cat, const std::string& tit);

// Returns the number of files written; throws std::runtime_error naming what failed.
std::size_t exportNoteFiles(const std::string& table, const std::string& folder);

}  // namespace vantor::notes::tool

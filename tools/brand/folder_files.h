#pragma once
// Reads the files of a maker's settings folder. Only regular files are read: a symbolic link
// would put whatever it points at (another user's file, /etc/shadow for root) into an archive
// or package, and a FIFO would block the tool for good.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace vantor::brand {

// Reads `path` whole into `buffer` (room reused from file to file) and returns its bytes.
// Throws std::runtime_error naming the file when it is a symbolic link, not a regular file,
// larger than `maxBytes`, or can't be read.
std::string_view readRegularFile(const std::filesystem::path& path, std::string& buffer,
                                 std::size_t maxBytes = static_cast<std::size_t>(-1));

}  // namespace vantor::brand

#pragma once
// Small settings archives and JPEG pictures made inside the tests.

#include <string>
#include <utility>
#include <vector>

namespace vantor::test {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Writes a new archive at `path` (replacing any file there) with the settings password and the
// given entries.
void writeSettingsArchive(const std::string& path, const Entries& entries);

// A baseline JPEG picture of one colour.
std::string makeJpeg(int width, int height, unsigned char red = 200, unsigned char green = 30,
                     unsigned char blue = 40);

}  // namespace vantor::test

#pragma once
// Where the notes table lives: in the user's application-data folder, named like the
// executable with the extension .dbf; its memo file beside it with .dbt.

#include <string>
#include <string_view>

namespace vantor::settings {

// `path` with the extension of its last component replaced by `extension` (".dbf"), or
// `extension` appended when it has none. '/' and '\' both end a folder name.
std::string changeFileExt(std::string_view path, std::string_view extension);

// `appDataFolder` + "/" + the executable's file name with the extension ".dbf".
std::string notesTablePath(const std::string& appDataFolder, const std::string& executablePath);

// The notes table path of this process (application-data folder, running executable).
std::string notesTablePath();

// The memo file beside a notes table: the same path with the extension ".dbt".
std::string notesMemoPath(std::string_view tablePath);

}  // namespace vantor::settings

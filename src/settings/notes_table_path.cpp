/*
 * Derives the notes table path from the application-data folder and the executable's file name,
 * and the memo path from the table path, through one helper that replaces extensions.
 */
#include "settings/notes_table_path.h"

#include "platform/user_folders.h"

namespace vantor::settings {

std::string changeFileExt(std::string_view path, std::string_view extension) {
  // A dot counts only when no separator follows it, so "app.exe" gives "app.dbf" and "a.b/c" gives
  // "a.b/c.dbf".
  const std::size_t dot = path.find_last_of("./\\");
  const std::size_t keep = (dot != std::string_view::npos && path[dot] == '.') ? dot : path.size();
  return std::string(path.substr(0, keep)) + std::string(extension);
}

std::string notesTablePath(const std::string& appDataFolder, const std::string& executablePath) {
  // Only '/' separates folders here, unlike changeFileExt.
  const std::size_t slash = executablePath.rfind('/');
  const std::string name =
      slash == std::string::npos ? executablePath : executablePath.substr(slash + 1);
  return appDataFolder + "/" + changeFileExt(name, ".dbf");
}

std::string notesTablePath() {
  return notesTablePath(platform::appDataFolder(), platform::executablePath());
}

std::string notesMemoPath(std::string_view tablePath) { return changeFileExt(tablePath, ".dbt"); }

}  // namespace vantor::settings

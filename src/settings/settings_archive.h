#pragma once
// Opens the settings archive on a store for the length of one scope: the store gets the
// archive's path and the settings password, and is closed again even when a read fails.

#include <string>

namespace vantor::archive {
class ArchiveStore;
}

namespace vantor::settings {

class OpenSettingsArchive {
 public:
  OpenSettingsArchive(archive::ArchiveStore& store, const std::string& path);
  // Closes the store if close() wasn't reached; errors of that close are dropped, since
  // an error is already on its way.
  ~OpenSettingsArchive();
  OpenSettingsArchive(const OpenSettingsArchive&) = delete;
  OpenSettingsArchive& operator=(const OpenSettingsArchive&) = delete;

  // Closes the store, letting its errors through.
  void close();

 private:
  archive::ArchiveStore& store_;
  bool open_ = false;
};

}  // namespace vantor::settings

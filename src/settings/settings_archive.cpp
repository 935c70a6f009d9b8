#include "settings/settings_archive.h"

#include "archive/archive_store.h"
#include "build_config.h"

namespace vantor::settings {

OpenSettingsArchive::OpenSettingsArchive(archive::ArchiveStore& store, const std::string& path)
    : store_(store) {
  store_.FileName = path;
  store_.Password = build::kSettingsPassword;
  // The copy's own settings (site addresses, login notes) are its user's only, also when an
  // older copy left the file readable to others.
  store_.maxFileMode = 0600;
  store_.OpenStore();
  open_ = true;
}

OpenSettingsArchive::~OpenSettingsArchive() {
  if (!open_) return;
  try {
    store_.CloseStore();
  } catch (...) {
  }
}

void OpenSettingsArchive::close() {
  open_ = false;
  store_.CloseStore();
}

}  // namespace vantor::settings

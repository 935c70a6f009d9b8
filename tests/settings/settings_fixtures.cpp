/*
 * Builds test inputs: a settings archive holding the given entries under the build's settings
 * password, and a one-colour JPEG encoded with libjpeg-turbo.
 */
#include "settings_fixtures.h"

#include <turbojpeg.h>
#include <unistd.h>

#include <stdexcept>

#include "archive/archive_store.h"
#include "build_config.h"

namespace vantor::test {

void writeSettingsArchive(const std::string& path, const Entries& entries) {
  ::unlink(path.c_str());  // a new archive, not entries added to an earlier one
  archive::ArchiveStore store;
  store.FileName = path;
  store.Password = build::kSettingsPassword;
  store.OpenStore();
  // The views point into the caller's entries, which outlive the write.
  std::vector<std::pair<std::string, std::string_view>> views;
  for (const auto& [name, content] : entries) views.emplace_back(name, content);
  // For an empty list no write call is made; the store is only opened and closed.
  if (!views.empty()) store.WriteEntries(views);
  store.CloseStore();
}

std::string makeJpeg(int width, int height, unsigned char red, unsigned char green,
                     unsigned char blue) {
  std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
  for (std::size_t i = 0; i < rgb.size(); i += 3) {
    rgb[i] = red;
    rgb[i + 1] = green;
    rgb[i + 2] = blue;
  }
  tjhandle handle = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  // 4:4:4 sampling and quality 95 keep the decoded colour close to the input, which the decode
  // tests compare within a tolerance.
  const int rc = tjCompress2(handle, rgb.data(), width, width * 3, height, TJPF_RGB, &jpeg, &size,
                             TJSAMP_444, 95, 0);
  // The bytes are copied before tjFree, and the handle is destroyed before the throw, so a failed
  // compress still releases both.
  std::string bytes = rc == 0 ? std::string(reinterpret_cast<char*>(jpeg), size) : std::string();
  tjFree(jpeg);
  tjDestroy(handle);
  if (rc != 0) throw std::runtime_error("tjCompress2 failed");
  return bytes;
}

}  // namespace vantor::test

/*
 * Software compositing is chosen only when none of Qt's own backend variables is set to a
 * non-empty value and no usable render node exists.
 */
#include "browsing/engine_setup/graphics_choice.h"

#include <unistd.h>

#include <filesystem>

namespace vantor::browsing {

bool useSoftwareCompositing(const std::function<const char*(const char*)>& variable,
                            bool gpuRenderNodeUsable) {
  // Qt reads these itself; the user's choice stands.
  for (const char* name : {"QT_QUICK_BACKEND", "QMLSCENE_DEVICE", "QSG_RHI_BACKEND"}) {
    const char* value = variable(name);
    if (value && *value) return false;
  }
  return !gpuRenderNodeUsable;
}

bool gpuRenderNodeUsable(const std::string& driFolder) {
  std::error_code error;
  // The error_code overload does not throw: a missing or unreadable folder yields no entries, so
  // the answer is false.
  for (const auto& entry : std::filesystem::directory_iterator(driFolder, error)) {
    const std::string name = entry.path().filename().string();
    // rfind at position 0 tests the prefix; access checks read and write against the real user.
    if (name.rfind("renderD", 0) == 0 && access(entry.path().c_str(), R_OK | W_OK) == 0)
      return true;
  }
  return false;
}

}  // namespace vantor::browsing

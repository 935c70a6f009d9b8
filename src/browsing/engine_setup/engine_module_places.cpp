/*
 * Builds the ordered list of full paths to try for the engine module: the program folder, then the
 * installed folder, each stripped of trailing slashes, with empty or relative folders dropped and
 * the second left out when it gives the same path as the first.
 */
#include "browsing/engine_setup/engine_module_places.h"

namespace vantor::browsing {

namespace {

// "/opt/app///" -> "/opt/app"; the size check keeps "/" itself from becoming empty.
std::string withoutTrailingSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

std::vector<std::string> engineModulePlaces(const std::string& programFolder,
                                            const std::string& installedFolder,
                                            const std::string& moduleName) {
  std::vector<std::string> places;
  for (const std::string& given : {programFolder, installedFolder}) {
    const std::string folder = withoutTrailingSlash(given);
    // Only absolute folders: a relative one would depend on the working folder.
    if (folder.empty() || folder.front() != '/') continue;
    // The root folder gives "/module", not "//module".
    const std::string place = (folder == "/" ? "" : folder) + "/" + moduleName;
    if (places.empty() || places.front() != place) places.push_back(place);
  }
  return places;
}

}  // namespace vantor::browsing

/*
 * Builds the --version answer: program name, build version, then the licence line.
 */
#include "platform/version_text.h"

#include "build_config.h"

namespace vantor::platform {

std::string versionText(const std::string& program) {
  return program + " " + build::kVersion + "\nVantor Connector, released under the MIT licence.\n";
}

}  // namespace vantor::platform

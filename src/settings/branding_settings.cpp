/*
 * Supplies the values BrandingSettings holds before branding.txt is read: the maker's texts and
 * addresses, plus a version text built from the build's version.
 */
#include "settings/branding_settings.h"

#include "build_config.h"

namespace vantor::settings {

std::string defaultVersion() { return std::string("Version ") + build::kVersion; }

// Only these nine fields are reset; switches, slots and the other texts keep their values.
void applyDefaults(BrandingSettings& settings) {
  settings.FreeUrl = defaults::kFreeUrl;
  settings.CameraUrl = defaults::kCameraUrl;
  settings.StartButton = defaults::kStartButton;
  settings.MainTitle = defaults::kMainTitle;
  settings.SubTitle = defaults::kSubTitle;
  settings.Copyright = defaults::kCopyright;
  settings.Version = defaultVersion();
  settings.BannerURL = defaults::kBannerURL;
  settings.ExitupURL = defaults::kExitupURL;
}

}  // namespace vantor::settings

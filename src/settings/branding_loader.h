#pragma once
// The three loaders that fill BrandingSettings from the settings archive at start-up:
// GetSiteInfo (siteinfo.txt), GetBranding (branding.txt, the pictures, the notes seed) and
// GetMemoText (product.des). Each opens and closes the given store itself, with the settings
// password, and returns what the main window must apply to its controls.
//
// Errors are not caught here: the store's errors (a missing entry: "zip: File
// \"siteinfo.txt\" not found - Native error: 00015"), ImageError for a picture that can't be
// decoded and NotesSeedError for a seed that can't be written reach the caller.

#include <array>
#include <optional>
#include <stdexcept>
#include <string>

#include "settings/branding_settings.h"
#include "settings/jpeg_image.h"

namespace vantor::archive {
class ArchiveStore;
}

namespace vantor::settings {

inline constexpr const char* kBrandingEntry = "branding.txt";
inline constexpr const char* kSiteInfoEntry = "siteinfo.txt";
inline constexpr const char* kDescriptionEntry = "product.des";
inline constexpr const char* kBannerEntry = "mainbanner.jpg";
inline constexpr const char* kBackgroundEntry = "softart.jpg";
inline constexpr int kBannerWidth = 468;
inline constexpr int kBannerHeight = 60;

class NotesSeedError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What GetBranding found for the window. Unset members mean "leave the control as it is".
struct BrandingOutcome {
  bool brandingFound = false;                   // branding.txt was in the archive
  std::optional<FontDescription> subtitleFont;  // lblsubtitle
  std::optional<FontDescription> titleFont;     // lbltitle
  std::optional<bool> urlButtonVisible;         // btnurl
  std::optional<RgbImage> banner;               // mainbanner: only a 468 x 60 picture
  std::optional<RgbImage> background;           // bgimage, stretched over the start page
  bool notesTableSeeded = false;                // the notes table and memo were written
};

// Reads branding.txt of the archive at `settingsArchivePath` into `settings` and `outcome`.
// Does nothing when the path is empty. PWNote and Hidden of every slot are cleared first;
// without branding.txt nothing else changes. Empty values keep the defaults already in
// `settings` (see applyDefaults). When NotesDatabase names a seed whose table and memo
// entries both exist and no file is at `notesTablePath`, the seed is written there.
//
// `outcome` is filled step by step, so when an error is thrown it holds what the steps
// before the error produced, for the window to apply before it reports the error.
void GetBranding(archive::ArchiveStore& store, const std::string& settingsArchivePath,
                 BrandingSettings& settings, const std::string& notesTablePath,
                 BrandingOutcome& outcome);

// The tooltip of a site button, or empty (no tooltip) when the site has no name.
std::string siteTooltip(const std::string& siteText);

// Reads siteinfo.txt into the ten slots (addresses, names; Loaded cleared where an address
// changed, letter case counting) and returns the ten buttons' tooltips, slot 1 first. Does
// nothing and returns nothing when the path is empty. A missing siteinfo.txt raises the
// store's not-found error and leaves the slots as they were.
std::optional<std::array<std::string, kSiteCount>> GetSiteInfo(
    archive::ArchiveStore& store, const std::string& settingsArchivePath,
    BrandingSettings& settings);

// What to do with the start page's description memo.
struct MemoText {
  enum class Action { Keep, Show, Hide };
  Action action = Action::Keep;  // Keep: no settings archive; Hide: no product.des
  std::string text;              // for Show: product.des with every line end made "\n"
};

MemoText GetMemoText(archive::ArchiveStore& store, const std::string& settingsArchivePath);

}  // namespace vantor::settings

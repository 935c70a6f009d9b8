#pragma once
// The settings of one run, read from the settings archive and owned by the main window.
// Texts are bytes in the ANSI code page; the window converts them at its edge.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vantor::settings {

inline constexpr int kSiteCount = 10;

// One of the ten sites. Slot N (1 to 10) belongs to btnsiteN, page sN and browser wbsiteN.
struct SiteSlot {
  std::string SiteUrl;   // siteinfo.txt SiteNurl
  std::string SiteText;  // siteinfo.txt SiteNtext: the site's name, used in the tooltip
  bool Loaded = false;   // the browser was sent to SiteUrl; cleared when SiteUrl changes
  bool Inside = false;   // InsideN: the browser follows every link itself
  std::string PWNote;    // PWNoteN, each '|' turned into CR LF
  std::string Hidden;    // HiddenN: an address shown once in place of the site
};

struct BrandingSettings {
  std::string MainTitle;
  std::string SubTitle;
  std::string Version;
  std::string Copyright;
  std::string FreeUrl;
  std::string CameraUrl;
  std::string StartButton;
  std::string BannerURL;
  std::string ExitupURL;
  bool EnableStartButton = false;
  std::string StartUpPassword;  // empty: no startup password
  bool CleanCache = false;
  bool CleanCacheAuto = false;
  std::string ScriptJIT;      // "Yes"/"No" force V8's JIT on/off; else the engine's age decides
  std::string SpellCheck;     // "No" turns spell checking in the site browsers off
  std::string NotesDatabase;  // entry name of the notes table seed
  std::string BookID;         // names the settings archive and the per-copy files
  std::array<SiteSlot, kSiteCount> sites{};

  // Slot `n`, counted from 1 like the buttons.
  SiteSlot& site(int n) { return sites.at(static_cast<std::size_t>(n - 1)); }
  const SiteSlot& site(int n) const { return sites.at(static_cast<std::size_t>(n - 1)); }
};

// The font sizes the settings may give, in points; any other gives the built-in size.
inline constexpr std::int32_t kSmallestFontSize = 1;
inline constexpr std::int32_t kLargestFontSize = 200;

// A label's font as the settings describe it.
struct FontDescription {
  std::string name;             // ANSI bytes, e.g. "Arial"
  std::int32_t sizePoints = 0;  // kSmallestFontSize .. kLargestFontSize once loaded
  std::uint32_t colour = 0;     // 0x00BBGGRR: lowest byte red, then green, then blue
  bool bold = false;
  bool italic = false;
  bool underline = false;

  int red() const { return static_cast<int>(colour & 0xFF); }
  int green() const { return static_cast<int>((colour >> 8) & 0xFF); }
  int blue() const { return static_cast<int>((colour >> 16) & 0xFF); }
  bool operator==(const FontDescription&) const = default;
};

// The maker's default web addresses and texts, given to the settings before branding.txt
// is read; an empty value in branding.txt keeps them.
namespace defaults {
inline constexpr const char* kMainTitle = "Vantor Connector Software";
inline constexpr const char* kSubTitle = "Search Engine";
inline constexpr const char* kCopyright = "Copyright \xA9 Vantor Software";  // \xA9 is the
                                                                             // copyright sign
inline constexpr const char* kFreeUrl = "https://www.vantorsoft.example/freesoftware.htm";
inline constexpr const char* kCameraUrl =
    "https://www.vantorsoft.example/videos/vantoroverview.htm";
inline constexpr const char* kExitupURL = "https://www.vantorsoft.example/softup/vantornews.htm";
inline constexpr const char* kStartButton =
    "https://shop.vantorsoft.example/softup/vantor-start.htm";
inline constexpr const char* kBannerURL = "https://shop.vantorsoft.example/";
}  // namespace defaults

// "Version " followed by the program's version.
std::string defaultVersion();

// Sets FreeUrl, CameraUrl, StartButton, MainTitle, SubTitle, Copyright, Version, BannerURL
// and ExitupURL to their defaults; nothing else changes.
void applyDefaults(BrandingSettings& settings);

}  // namespace vantor::settings

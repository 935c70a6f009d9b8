/*
 * Holds the branding.txt key tables as function-local static vectors, each built once on its first
 * call. Each entry points to a member of BrandingSettings or SiteSlot, so a single loop can fill
 * the settings from the table. allBrandingKeyNames walks the tables in the same order as the steps
 * of GetBranding and adds the single-name keys between them.
 */
#include "settings/branding_keys.h"

namespace vantor::settings {

namespace {
using B = BrandingSettings;
// This is the default colour of both label fonts.
constexpr std::uint32_t kNavy = 8388608;  // 0x800000: blue 128
}  // namespace

const std::vector<TextOrSwitchKey>& leadingKeys() {
  static const std::vector<TextOrSwitchKey> keys = {
      {"MainTitle", KeyKind::KeepDefaultText, &B::MainTitle},
      {"SubTitle", KeyKind::KeepDefaultText, &B::SubTitle},
      {"Version", KeyKind::KeepDefaultText, &B::Version},
      {"Copyright", KeyKind::KeepDefaultText, &B::Copyright},
      {"FreeUrl", KeyKind::KeepDefaultText, &B::FreeUrl},
      {"CameraUrl", KeyKind::KeepDefaultText, &B::CameraUrl},
      {"ExitupURL", KeyKind::KeepDefaultText, &B::ExitupURL},
      {"StartButton", KeyKind::KeepDefaultText, &B::StartButton},
      {"EnableStartButton", KeyKind::SwitchUnlessNo, nullptr, &B::EnableStartButton},
      {"BannerURL", KeyKind::KeepDefaultText, &B::BannerURL},
      {"StartUpPassword", KeyKind::TakeText, &B::StartUpPassword},
  };
  return keys;
}

const std::vector<FontKeys>& fontKeys() {
  // Each prefix is put before the six font parts, so "" gives FontName and "T" gives TFontName.
  static const std::vector<FontKeys> keys = {
      {"", "Arial", kNavy, 22},   // lblsubtitle
      {"T", "Arial", kNavy, 28},  // lbltitle
  };
  return keys;
}

const std::vector<SlotKey>& slotKeys() {
  // Each prefix gets an unpadded number from 1 to kSiteCount; only PWNote turns '|' into line
  // breaks.
  static const std::vector<SlotKey> keys = {
      {"Inside", KeyKind::SwitchYes, nullptr, &SiteSlot::Inside},
      {"PWNote", KeyKind::KeepDefaultText, &SiteSlot::PWNote, nullptr, true},
      {"Hidden", KeyKind::TakeText, &SiteSlot::Hidden},
  };
  return keys;
}

const std::vector<TextOrSwitchKey>& closingKeys() {
  static const std::vector<TextOrSwitchKey> keys = {
      {"CleanCache", KeyKind::SwitchYes, nullptr, &B::CleanCache},
      {"CleanCacheAuto", KeyKind::SwitchYes, nullptr, &B::CleanCacheAuto},
      {"ScriptJIT", KeyKind::TakeText, &B::ScriptJIT},
      {"SpellCheck", KeyKind::TakeText, &B::SpellCheck},
  };
  return keys;
}

// This yields 11 leading keys, EnableURLChange, 12 font keys, 3 × kSiteCount slot keys,
// NotesDatabase, 4 closing keys and BookID, which comes to 30 + 3 × kSiteCount names.
std::vector<std::string> allBrandingKeyNames() {
  std::vector<std::string> names;
  for (const TextOrSwitchKey& key : leadingKeys()) names.emplace_back(key.name);
  names.emplace_back(kUrlChangeKey);
  for (const FontKeys& font : fontKeys())
    for (const char* part :
         {"FontName", "FontColor", "FontSize", "FontBold", "FontItalic", "FontUnderline"})
      names.push_back(std::string(font.prefix) + part);
  for (const SlotKey& slot : slotKeys())
    for (int n = 1; n <= kSiteCount; ++n) names.push_back(slot.prefix + std::to_string(n));
  names.emplace_back(kNotesDatabaseKey);
  for (const TextOrSwitchKey& key : closingKeys()) names.emplace_back(key.name);
  names.emplace_back(kBookIdKey);
  return names;
}

}  // namespace vantor::settings

#pragma once
// The keys of branding.txt as one table: each key's kind and the setting it fills, in the
// order GetBranding applies them. GetBranding walks these tables instead of spelling out
// forty lookups.

#include <cstdint>
#include <string>
#include <vector>

#include "settings/branding_settings.h"

namespace vantor::settings {

enum class KeyKind {
  KeepDefaultText,  // replaces the setting only when the value is not empty
  TakeText,         // the value as it stands, also when empty
  SwitchYes,        // on only for exactly "YES"
  SwitchUnlessNo,   // on unless exactly "NO"
};

struct TextOrSwitchKey {
  const char* name;
  KeyKind kind;
  std::string BrandingSettings::*text = nullptr;  // for the text kinds
  bool BrandingSettings::*flag = nullptr;         // for the switch kinds
};

// Keys of one label's font: FontName, FontColor, ... with a prefix ("" or "T").
struct FontKeys {
  const char* prefix;
  const char* defaultName;
  std::uint32_t defaultColour;
  std::int32_t defaultSize;
};

// Keys of the ten slots: Inside1 .. Inside10 and so on.
struct SlotKey {
  const char* prefix;
  KeyKind kind;  // SwitchYes, TakeText, or KeepDefaultText (set only when not empty)
  std::string SiteSlot::*text = nullptr;
  bool SiteSlot::*flag = nullptr;
  bool barsToLineBreaks = false;  // PWNote: each '|' becomes CR LF
};

// Steps of GetBranding, in order.
const std::vector<TextOrSwitchKey>& leadingKeys();  // titles, addresses, start button, password
inline constexpr const char* kUrlChangeKey = "EnableURLChange";
const std::vector<FontKeys>& fontKeys();  // subtitle font, then title font
const std::vector<SlotKey>& slotKeys();   // Inside, PWNote, Hidden
inline constexpr const char* kNotesDatabaseKey = "NotesDatabase";
const std::vector<TextOrSwitchKey>& closingKeys();  // CleanCache, CleanCacheAuto, ScriptJIT,
                                                    // SpellCheck
inline constexpr const char* kBookIdKey = "BookID";

// Every key name GetBranding and the start-up read, with N expanded to 1 .. 10.
std::vector<std::string> allBrandingKeyNames();

}  // namespace vantor::settings

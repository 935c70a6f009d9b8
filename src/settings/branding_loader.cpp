/*
 * Loads the branding, the site list and the description memo from the settings archive into
 * BrandingSettings and the records the window applies. Each public loader opens the archive
 * through OpenSettingsArchive on the caller's store, reads one entry and parses it with
 * SettingsText. It then calls close() itself so that close errors reach the caller; the guard
 * closes the store only when a read throws first. GetBranding works in a fixed order: leading
 * keys, the URL switch and both fonts, per-slot keys, the notes seed, closing keys, then the two
 * pictures. Key tables pair names with member pointers, so one applyValue can set either a text or
 * a switch.
 */
#include "settings/branding_loader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "archive/archive_store.h"
#include "platform/file_io.h"
#include "platform/user_folders.h"
#include "settings/branding_keys.h"
#include "settings/notes_table_path.h"
#include "settings/settings_archive.h"
#include "settings/settings_text.h"

namespace vantor::settings {

namespace {

// Turns each '|' into CR LF, so "a|b" becomes "a\r\nb"; applied only for slot keys whose
// barsToLineBreaks flag is set.
std::string barsToLineBreaks(const std::string& value) {
  std::string out;
  for (char c : value) {
    if (c == '|')
      out += "\r\n";
    else
      out += c;
  }
  return out;
}

// Sets a text or a switch from one key's value as its kind says.
void applyValue(KeyKind kind, const std::string& value, std::string* text, bool* flag,
                bool barsToBreaks = false) {
  // Text kinds write through `text` and switch kinds through `flag`; the key table must give the
  // matching member, because the other pointer arrives null.
  switch (kind) {
    // An empty or missing value leaves the text already there, such as the default applyDefaults
    // put in; TakeText below overwrites even with an empty value.
    case KeyKind::KeepDefaultText:
      if (!value.empty()) *text = barsToBreaks ? barsToLineBreaks(value) : value;
      break;
    case KeyKind::TakeText:
      *text = barsToBreaks ? barsToLineBreaks(value) : value;
      break;
    case KeyKind::SwitchYes:
      *flag = value == "YES";
      break;
    case KeyKind::SwitchUnlessNo:
      *flag = value != "NO";
      break;
  }
}

// Keys are applied in table order, each looked up without regard to the case of A to Z.
void applyKeys(const std::vector<TextOrSwitchKey>& keys, const SettingsText& text,
               BrandingSettings& settings) {
  for (const TextOrSwitchKey& key : keys)
    applyValue(key.kind, text.value(key.name), key.text ? &(settings.*key.text) : nullptr,
               key.flag ? &(settings.*key.flag) : nullptr);
}

void applySlotKeys(const SettingsText& text, BrandingSettings& settings) {
  for (const SlotKey& key : slotKeys()) {
    // A key's name is its prefix followed by the slot number, so prefix P read for slot 3 is "P3".
    for (int n = 1; n <= kSiteCount; ++n) {
      // site() uses at(), so n must stay within 1 to kSiteCount, as this loop does.
      SiteSlot& slot = settings.site(n);
      applyValue(key.kind, text.value(key.prefix + std::to_string(n)),
                 key.text ? &(slot.*key.text) : nullptr, key.flag ? &(slot.*key.flag) : nullptr,
                 key.barsToLineBreaks);
    }
  }
}

FontDescription readFont(const FontKeys& keys, const SettingsText& text) {
  const std::string prefix = keys.prefix;
  FontDescription font;
  // An empty or missing name falls back to the built-in font name.
  font.name = text.value(prefix + "FontName");
  if (font.name.empty()) font.name = keys.defaultName;
  // A value parseNumber rejects ("red", "12px") gives the built-in colour; the same holds for the
  // size below.
  font.colour = text.colour(prefix + "FontColor", keys.defaultColour);
  font.sizePoints = text.number(prefix + "FontSize", keys.defaultSize);
  // A size no label could show (zero, negative, or far beyond any screen) is a mistake in
  // the settings: the label keeps its built-in size.
  if (font.sizePoints < kSmallestFontSize || font.sizePoints > kLargestFontSize)
    font.sizePoints = keys.defaultSize;
  // Each style is on only for exactly "YES"; there is no built-in style to fall back on.
  font.bold = text.isYes(prefix + "FontBold");
  font.italic = text.isYes(prefix + "FontItalic");
  font.underline = text.isYes(prefix + "FontUnderline");
  return font;
}

// Uses lstat, so a link whose target is gone still counts as a file at the path.
bool pathExists(const std::string& path) {
  struct stat st {};
  // Anything but "no such file" counts as existing: a table we can't look at is never
  // replaced.
  return ::lstat(path.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

void writeSeedFile(const std::string& path, const std::string& bytes) {
  try {
    // Any system_error from creating, writing or committing becomes a NotesSeedError that names
    // the path and gives the system's message.
    platform::AtomicFile file(path);
    platform::writeAll(file.fd(), bytes);
    file.commit();
  } catch (const std::system_error& e) {
    throw NotesSeedError("Cannot create file \"" + path + "\". " + e.code().message());
  }
}

// Writes the seed table and its memo file when the table isn't there yet and both entries
// are. The memo goes first and each file appears whole, so a table file never exists
// without the memo that belongs to it.
bool seedNotesTable(archive::ArchiveStore& store, const std::string& seedEntry,
                    const std::string& tablePath) {
  // The memo entry is the seed's name with ".dbt", so seed "notes.dbf" needs an entry "notes.dbt".
  const std::string memoEntry = changeFileExt(seedEntry, ".dbt");
  // A file already at the table path is never overwritten, and a seed with only one of its two
  // entries writes nothing.
  if (pathExists(tablePath) || !store.HasEntry(seedEntry) || !store.HasEntry(memoEntry))
    return false;
  std::string table, memo;
  // A read the user cancelled at the password prompt gives nothing to write.
  if (!store.ReadEntry(seedEntry, table) || !store.ReadEntry(memoEntry, memo)) return false;
  // The parent folder is created first; a bare name, or a path whose only slash is the leading
  // one, has no folder to create.
  const std::size_t slash = tablePath.rfind('/');
  if (slash != std::string::npos && slash > 0) {
    try {
      platform::ensureFolder(tablePath.substr(0, slash));
    } catch (const std::system_error& e) {
      throw NotesSeedError("Cannot create file \"" + tablePath + "\". " + e.code().message());
    }
  }
  writeSeedFile(notesMemoPath(tablePath), memo);
  writeSeedFile(tablePath, table);
  return true;
}

// Reads and decodes a picture entry; nothing when the archive has no such entry or the
// user cancelled its password prompt.
std::optional<RgbImage> readPicture(archive::ArchiveStore& store, const char* entry) {
  if (!store.HasEntry(entry)) return std::nullopt;
  std::string bytes;
  if (!store.ReadEntry(entry, bytes)) return std::nullopt;
  // A picture that can't be decoded throws ImageError, which leaves GetBranding with outcome
  // filled only up to this point.
  return decodeJpeg(bytes, entry);
}

// CR LF and a lone CR each become one "\n"; a lone LF is kept, so "a\r\nb\rc\nd" gives
// "a\nb\nc\nd".
std::string withNewlines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

void GetBranding(archive::ArchiveStore& store, const std::string& settingsArchivePath,
                 BrandingSettings& settings, const std::string& notesTablePath,
                 BrandingOutcome& outcome) {
  if (settingsArchivePath.empty()) return;
  // Cleared before the archive is opened, so these fields are empty even when opening or reading
  // fails.
  for (SiteSlot& slot : settings.sites) {
    slot.PWNote.clear();
    slot.Hidden.clear();
  }
  OpenSettingsArchive archive(store, settingsArchivePath);
  // brandingFound stays false, and apart from the clearing above nothing in settings or outcome
  // changes.
  if (!store.HasEntry(kBrandingEntry)) {
    archive.close();
    return;
  }
  std::string bytes;
  // The read's result isn't checked; empty bytes make every key read as empty.
  store.ReadEntry(kBrandingEntry, bytes);
  const SettingsText text(bytes);
  outcome.brandingFound = true;

  applyKeys(leadingKeys(), text, settings);
  // Always set here, so the window's button is shown only for exactly "YES".
  outcome.urlButtonVisible = text.isYes(kUrlChangeKey);
  // The order of the font table decides the label: its first entry is the subtitle, its second the
  // title.
  outcome.subtitleFont = readFont(fontKeys()[0], text);
  outcome.titleFont = readFont(fontKeys()[1], text);
  applySlotKeys(text, settings);

  // Taken even when empty, replacing any earlier value.
  settings.NotesDatabase = text.value(kNotesDatabaseKey);
  if (!settings.NotesDatabase.empty())
    outcome.notesTableSeeded = seedNotesTable(store, settings.NotesDatabase, notesTablePath);

  // These keys come after the seed, so a NotesSeedError thrown above leaves them unapplied.
  applyKeys(closingKeys(), text, settings);
  // A picture of any other size leaves banner unset, and the control keeps its current picture.
  if (std::optional<RgbImage> banner = readPicture(store, kBannerEntry);
      banner && banner->width == kBannerWidth && banner->height == kBannerHeight)
    outcome.banner = std::move(banner);
  // The background is taken at any size.
  outcome.background = readPicture(store, kBackgroundEntry);
  archive.close();
}

// For the name "News" this gives "Click to Connect to News site and browse/use the site".
std::string siteTooltip(const std::string& siteText) {
  if (siteText.empty()) return {};
  return "Click to Connect to " + siteText + " site and browse/use the site";
}

std::optional<std::array<std::string, kSiteCount>> GetSiteInfo(
    archive::ArchiveStore& store, const std::string& settingsArchivePath,
    BrandingSettings& settings) {
  if (settingsArchivePath.empty()) return std::nullopt;
  OpenSettingsArchive archive(store, settingsArchivePath);
  std::string bytes;
  // The store raises its not-found error here, before any slot is touched.
  store.ReadEntry(kSiteInfoEntry, bytes);
  // Closed before parsing, since everything needed is already in `bytes`.
  archive.close();

  const SettingsText text(bytes);
  std::array<std::string, kSiteCount> tooltips;
  for (int n = 1; n <= kSiteCount; ++n) {
    SiteSlot& slot = settings.site(n);
    // Lookups ignore case, so "Site1url" as written by siteLinksText also matches.
    const std::string& url = text.value("site" + std::to_string(n) + "url");
    if (url != slot.SiteUrl) slot.Loaded = false;
    slot.SiteUrl = url;
    slot.SiteText = text.value("site" + std::to_string(n) + "text");
    // Tooltip index n-1 holds slot n, so slot 1 comes first.
    tooltips[static_cast<std::size_t>(n - 1)] = siteTooltip(slot.SiteText);
  }
  return tooltips;
}

MemoText GetMemoText(archive::ArchiveStore& store, const std::string& settingsArchivePath) {
  MemoText memo;
  // No archive gives Action::Keep with no text.
  if (settingsArchivePath.empty()) return memo;
  OpenSettingsArchive archive(store, settingsArchivePath);
  if (store.HasEntry(kDescriptionEntry)) {
    std::string bytes;
    store.ReadEntry(kDescriptionEntry, bytes);
    // Both branches close the store before building the result, so close errors are thrown before
    // any action is chosen.
    archive.close();
    memo.action = MemoText::Action::Show;
    memo.text = withNewlines(bytes);
  } else {
    archive.close();
    memo.action = MemoText::Action::Hide;
  }
  return memo;
}

}  // namespace vantor::settings

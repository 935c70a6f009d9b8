#pragma once
// The ten site addresses and names as the site links editor shows and saves them: read from
// siteinfo.txt, written back to it as twenty fixed lines.

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "settings/branding_settings.h"

namespace vantor::archive {
class ArchiveStore;
}

namespace vantor::settings {

struct SiteLinks {
  std::array<std::string, kSiteCount> url;   // SiteNurl, slot 1 first
  std::array<std::string, kSiteCount> text;  // SiteNtext: the site's name
};

// One field of the editor: the address or the name of site `site` (1 .. 10).
struct SiteLinkField {
  enum class Kind { Address, Name };
  Kind kind = Kind::Address;
  int site = 1;

  // The field's label without its colon: "Link Address 3", "ToolTip Text 3".
  std::string label() const;
};

// A value the site list can't keep. The text names the field and says what to do.
class SiteLinksError : public std::runtime_error {
 public:
  SiteLinksError(SiteLinkField field, const std::string& message)
      : std::runtime_error(message), field_(field) {}
  SiteLinkField field() const { return field_; }

 private:
  SiteLinkField field_;
};

// The field holds a character the ANSI code page has no place for; `character` is the
// character itself, UTF-8.
SiteLinksError unsavableCharacterError(SiteLinkField field, const std::string& character);

// The addresses and names of a siteinfo.txt text: the value of "siteNurl" and "siteNtext",
// key names in any letter case, the first matching line winning.
SiteLinks parseSiteLinks(std::string_view siteinfo);

// The siteinfo.txt text for `links`: "Site<N>url=" and "Site<N>text=" for N = 1 .. 10 in that
// order, each value exactly as it stands, every line ending in CR LF.
std::string siteLinksText(const SiteLinks& links);

// Throws SiteLinksError for the first value that holds a CR or LF: it would end its line in
// siteinfo.txt, and what follows would be read as another key.
void checkSiteLinks(const SiteLinks& links);

// Reads siteinfo.txt from the settings archive at `archivePath`. The store's not-found error
// reaches the caller when the entry is missing; nothing comes back when the user cancelled
// the store's password prompt.
std::optional<SiteLinks> loadSiteLinks(archive::ArchiveStore& store,
                                       const std::string& archivePath);

// Checks `links`, then replaces siteinfo.txt in the settings archive at `archivePath`; the
// other entries stay as they are. Nothing is written when the check fails.
void saveSiteLinks(archive::ArchiveStore& store, const std::string& archivePath,
                   const SiteLinks& links);

}  // namespace vantor::settings

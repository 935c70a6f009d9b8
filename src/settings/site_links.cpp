/*
 * Reads, checks and writes the site list in siteinfo.txt as ten address and name pairs for an
 * editor. loadSiteLinks opens the archive, reads the entry and parses it with the shared
 * SettingsText rules. saveSiteLinks checks every value before the archive is opened, then writes
 * the text that siteLinksText builds. A SiteLinksError names the field at fault together with its
 * message.
 */
#include "settings/site_links.h"

#include "archive/archive_store.h"
#include "settings/branding_loader.h"
#include "settings/settings_archive.h"
#include "settings/settings_text.h"

namespace vantor::settings {
namespace {

// Written with a capital S; readers ignore case, so GetSiteInfo's "site1url" still finds it.
std::string urlKey(int n) { return "Site" + std::to_string(n) + "url"; }
std::string textKey(int n) { return "Site" + std::to_string(n) + "text"; }

}  // namespace

std::string SiteLinkField::label() const {
  // The address of site 4 is labelled "Link Address 4" and its name "ToolTip Text 4".
  return (kind == Kind::Address ? "Link Address " : "ToolTip Text ") + std::to_string(site);
}

// The error is returned, not thrown; the caller decides whether to throw it.
SiteLinksError unsavableCharacterError(SiteLinkField field, const std::string& character) {
  return SiteLinksError(field, field.label() + " holds the character \"" + character +
                                   "\", which the site list can't store. Remove it and apply "
                                   "again.");
}

SiteLinks parseSiteLinks(std::string_view siteinfo) {
  const SettingsText text(siteinfo);
  SiteLinks links;
  for (int n = 1; n <= kSiteCount; ++n) {
    const auto i = static_cast<std::size_t>(n - 1);
    links.url[i] = text.value(urlKey(n));
    links.text[i] = text.value(textKey(n));
  }
  return links;
}

// Each value goes on its own CR LF line; an '=' inside a value survives, since a name ends at the
// first '='.
std::string siteLinksText(const SiteLinks& links) {
  std::string out;
  for (int n = 1; n <= kSiteCount; ++n) {
    const auto i = static_cast<std::size_t>(n - 1);
    out += urlKey(n) + "=" + links.url[i] + "\r\n";
    out += textKey(n) + "=" + links.text[i] + "\r\n";
  }
  return out;
}

void checkSiteLinks(const SiteLinks& links) {
  // A CR or LF in a value would cut it short on reading and start a new line, so either one is
  // refused.
  auto check = [](const std::string& value, SiteLinkField field) {
    if (value.find_first_of("\r\n") != std::string::npos)
      throw SiteLinksError(field, field.label() +
                                      " holds a line break, which the site list can't store. "
                                      "Remove it and apply again.");
  };
  // Slot 1 is checked first, its address before its name, and the first bad field throws.
  for (int n = 1; n <= kSiteCount; ++n) {
    const auto i = static_cast<std::size_t>(n - 1);
    check(links.url[i], {SiteLinkField::Kind::Address, n});
    check(links.text[i], {SiteLinkField::Kind::Name, n});
  }
}

std::optional<SiteLinks> loadSiteLinks(archive::ArchiveStore& store,
                                       const std::string& archivePath) {
  OpenSettingsArchive archive(store, archivePath);
  std::string bytes;
  // Unlike GetSiteInfo, a read that returns false gives nullopt instead of leaving earlier values
  // in place.
  const bool read = store.ReadEntry(kSiteInfoEntry, bytes);
  archive.close();
  if (!read) return std::nullopt;
  return parseSiteLinks(bytes);
}

void saveSiteLinks(archive::ArchiveStore& store, const std::string& archivePath,
                   const SiteLinks& links) {
  checkSiteLinks(links);
  const std::string text = siteLinksText(links);
  // Opened only after the check passed, so a refused list never reaches the archive.
  OpenSettingsArchive archive(store, archivePath);
  store.WriteEntry(kSiteInfoEntry, text);
  archive.close();
}

}  // namespace vantor::settings

#pragma once
// A site's login record as the login window and the copy buttons see it: which entries hold
// it, which page shows which site, and what the notes field shows when no note is stored.

#include <optional>
#include <string>
#include <string_view>

namespace vantor::vault {

inline constexpr int kSiteCount = 10;
// The user ID and password fields take at most this many characters.
inline constexpr std::size_t kLoginFieldLimit = 80;

enum class SiteField { Id, Password, Note };
inline constexpr SiteField kSiteFields[] = {SiteField::Id, SiteField::Password, SiteField::Note};

// "siteinfo3.id", "siteinfo3.pw", "siteinfo3.note" for site 3 (1 .. 10).
std::string siteEntryName(int site, SiteField field);
// "user ID", "password", "notes": how messages name a field.
const char* fieldDescription(SiteField field);

// The site shown by the page with this page index: 0 .. 9 are sites 1 .. 10; every other
// page (free software, video, start, start button, decoy) belongs to no site.
std::optional<int> siteFromPageIndex(int pageIndex);

// A site's three entries as stored; an absent value means the entry does not exist.
struct SiteRecord {
  std::optional<std::string> id;
  std::optional<std::string> password;
  std::optional<std::string> note;

  std::optional<std::string>& field(SiteField f);
  const std::optional<std::string>& field(SiteField f) const;
};

// What the notes field shows: the stored note, even an empty one, or else the site's login
// note default (PWNote of its slot, its line breaks already in place).
std::string notesShown(const SiteRecord& record, std::string_view pwNoteDefault);

// "Login Info and Notes for Website 3".
std::string loginWindowCaption(int site);

}  // namespace vantor::vault

/*
 * Turns site numbers, page indexes and fields into entry names, message words and captions, and
 * picks a record's field by SiteField.
 */
#include "vault/site_record.h"

#include <stdexcept>

namespace vantor::vault {

std::string siteEntryName(int site, SiteField field) {
  // Site 0 or 11 throws before any name is built.
  if (site < 1 || site > kSiteCount) throw std::out_of_range("site number out of range");
  // Any value other than Id or Password gets the notes suffix. For example, site 10 with Note
  // gives "siteinfo10.note".
  const char* suffix = field == SiteField::Id         ? ".id"
                       : field == SiteField::Password ? ".pw"
                                                      : ".note";
  return "siteinfo" + std::to_string(site) + suffix;
}

const char* fieldDescription(SiteField field) {
  switch (field) {
    case SiteField::Id:
      return "user ID";
    case SiteField::Password:
      return "password";
    case SiteField::Note:
      return "notes";
  }
  // Reached only for a value outside the three enumerators.
  return "";
}

std::optional<int> siteFromPageIndex(int pageIndex) {
  // Page index 9 gives site 10. Index 10 and above, or a negative index, gives nothing.
  if (pageIndex >= 0 && pageIndex < kSiteCount) return pageIndex + 1;
  return std::nullopt;
}

std::optional<std::string>& SiteRecord::field(SiteField f) {
  return f == SiteField::Id ? id : f == SiteField::Password ? password : note;
}

const std::optional<std::string>& SiteRecord::field(SiteField f) const {
  return f == SiteField::Id ? id : f == SiteField::Password ? password : note;
}

std::string notesShown(const SiteRecord& record, std::string_view pwNoteDefault) {
  return record.note ? *record.note : std::string(pwNoteDefault);
}

std::string loginWindowCaption(int site) {
  return "Login Info and Notes for Website " + std::to_string(site);
}

}  // namespace vantor::vault

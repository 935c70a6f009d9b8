/*
 * Decides which file names count as settings-archive entries. With vault it accepts the vault set;
 * otherwise it accepts the five fixed settings files plus the notes seed and its .dbt memo. It
 * also tells which names are package icons. Every comparison goes through archive::sameEntryName,
 * so that function's matching rules apply throughout.
 */
#include "known_entries.h"

#include <string>

#include "archive/archive_store.h"

namespace vantor::brand {
namespace {

// The seed's memo is the entry of the seed's name with the extension ".dbt".
std::string memoOf(std::string_view seed) {
  // Only a dot in the last path component counts: "notes.dbf" gives "notes.dbt", "dir.x/notes"
  // gives "dir.x/notes.dbt", and "notes" gives "notes.dbt".
  const std::size_t dot = seed.find_last_of("./\\");
  const std::size_t keep = (dot != std::string_view::npos && seed[dot] == '.') ? dot : seed.size();
  return std::string(seed.substr(0, keep)) + ".dbt";
}

}  // namespace

bool isKnownEntry(std::string_view name, bool vault, std::string_view notesSeed) {
  const std::string entry(name);
  // In vault mode the ordinary settings names are not known, and outside it the vault names are
  // not.
  if (vault) {
    if (archive::sameEntryName(entry, "master.pwd")) return true;
    // Together with master.pwd this accepts 31 names: siteinfo1 to siteinfo10, each with .id, .pw
    // and .note.
    for (int site = 1; site <= 10; ++site)
      for (const char* kind : {".id", ".pw", ".note"})
        if (archive::sameEntryName(entry, "siteinfo" + std::to_string(site) + kind)) return true;
    return false;
  }
  for (const char* known :
       {"branding.txt", "siteinfo.txt", "product.des", "mainbanner.jpg", "softart.jpg"})
    if (archive::sameEntryName(entry, known)) return true;
  // An empty seed means there are no notes entries to accept.
  return !notesSeed.empty() && (archive::sameEntryName(entry, std::string(notesSeed)) ||
                                archive::sameEntryName(entry, memoOf(notesSeed)));
}

bool isPackageIcon(std::string_view name) {
  const std::string entry(name);
  return archive::sameEntryName(entry, "icon.png") || archive::sameEntryName(entry, "icon.svg");
}

}  // namespace vantor::brand

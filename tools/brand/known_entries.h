#pragma once
// The entry names the program reads from a settings archive or a login vault archive: pack
// takes only files of these names from a folder, so a stray file (a readme, notes to self)
// does not travel inside every copy.

#include <string_view>

namespace vantor::brand {

// Whether the program reads an entry of this name (ANSI, letter case ignored) from a settings
// archive, whose branding names `notesSeed` (NotesDatabase; may be empty) as the notes
// table's seed, or, when `vault`, from a login vault archive.
bool isKnownEntry(std::string_view name, bool vault, std::string_view notesSeed);

// The icon deb puts into the package: kept out of the settings archive.
bool isPackageIcon(std::string_view name);

}  // namespace vantor::brand

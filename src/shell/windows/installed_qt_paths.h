#pragma once
// Qt looks for plugins in the program's own folder as well as its installed plugin folder, and
// reads a qt.conf found beside the program, which may point the plugin, library and helper
// program folders anywhere. Whoever can put a file beside a copy (another user, in a shared
// or temporary folder) would then run code as the copy's user before any check of ours. The
// program compiles in a qt.conf resource naming the installed Qt's folders, which Qt reads
// in place of any file, and keeps the plugin folders to the installed one.

#include <string>

namespace vantor::shell {

// Before the application object exists: the plugin folders become the installed Qt's only.
void keepQtToInstalledFolders();

// Once the application object exists: why Qt would still take plugins or settings from
// elsewhere, in words for an error message; empty when it won't.
std::string qtFoldersProblem();

}  // namespace vantor::shell

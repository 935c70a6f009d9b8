#pragma once
// Find over the notes tree done the slow way: each title node looks its note up by scanning
// the table, once for the description and once more for the content. The search test's
// oracle and the notes bench's baseline.

#include <optional>
#include <string>

#include "notes/notes_tree.h"

namespace vantor::test {

std::optional<notes::TreeNode> findByLookups(const std::string& table, const notes::NotesTree& tree,
                                             const std::string& key,
                                             std::optional<notes::TreeNode> after);

}  // namespace vantor::test

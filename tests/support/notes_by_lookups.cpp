/*
 * Walks the tree's nodes in order, starting after `after` or at the first node. It returns the
 * first titled node whose lowercased title, description or searched content contains key. Each
 * node looks its note up twice: once by table path for the description, and once through a newly
 * opened shared table for the content.
 */
#include "support/notes_by_lookups.h"

#include "notes/notes_search.h"
#include "notes/notes_store.h"
#include "notes/notes_text.h"
#include "platform/ascii_case.h"

namespace vantor::test {

using namespace vantor::notes;

std::optional<TreeNode> findByLookups(const std::string& table, const NotesTree& tree,
                                      const std::string& key, std::optional<TreeNode> after) {
  auto node = after ? nextNode(tree, *after) : firstNode(tree);
  for (; node; node = nextNode(tree, *node)) {
    // Category nodes have no title and are never returned.
    if (!node->title) continue;
    const std::string& cat = tree[node->category].text;
    const std::string& tit = tree[node->category].titles[*node->title];
    // Only the note's text is lowercased, not key, so key must already be lowercase to match.
    if (platform::lowerAscii(tit).find(key) != std::string::npos) return node;
    auto found = LocateNote(table, cat, tit);
    if (found && platform::lowerAscii(found->desc).find(key) != std::string::npos) return node;
    TTzDbf dbf;
    prepareNotesTable(dbf, table, TableAccess::Shared);
    if (LocateNote(dbf, cat, tit) &&
        platform::lowerAscii(searchedContent(readNoteContent(dbf))).find(key) != std::string::npos)
      return node;
  }
  return std::nullopt;
}

}  // namespace vantor::test

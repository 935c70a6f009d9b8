#include "notes/notes_tree.h"

#include <unordered_map>

#include "notes/notes_text.h"
#include "platform/ascii_case.h"

namespace vantor::notes {

NotesTree buildNotesTree(const std::vector<NoteRecord>& inTableOrder) {
  std::vector<std::string> categories;
  categories.reserve(inTableOrder.size());
  // Titles grouped by their category's A-to-Z lower-cased text, each group in table order.
  std::unordered_map<std::string, std::vector<std::string>> titlesOf;
  for (const NoteRecord& note : inTableOrder) {
    categories.push_back(note.cat);
    titlesOf[platform::lowerAscii(note.cat)].push_back(note.tit);
  }
  NotesTree tree;
  for (std::string& category : sortedCategories(categories)) {
    auto titles = titlesOf.find(platform::lowerAscii(category));
    CategoryNode node{std::move(category), {}};
    // Categories that differ only in a letter beyond A to Z share one node; only the notes
    // of the spelling kept match it.
    if (titles != titlesOf.end()) node.titles = std::move(titles->second);
    tree.push_back(std::move(node));
  }
  return tree;
}

NotesTree buildNotesTree(TTzDbf& dbf) { return buildNotesTree(scanNotes(dbf)); }

std::optional<TreeNode> nextNode(const NotesTree& tree, const TreeNode& node) {
  if (node.category >= tree.size()) return std::nullopt;
  const std::size_t nextTitle = node.title ? *node.title + 1 : 0;
  if (nextTitle < tree[node.category].titles.size()) return TreeNode{node.category, nextTitle};
  if (node.category + 1 < tree.size()) return TreeNode{node.category + 1, std::nullopt};
  return std::nullopt;
}

std::optional<TreeNode> firstNode(const NotesTree& tree) {
  if (tree.empty()) return std::nullopt;
  return TreeNode{0, std::nullopt};
}

}  // namespace vantor::notes

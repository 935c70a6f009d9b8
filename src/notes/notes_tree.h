#pragma once
// The notes window's two-level tree: categories at the top, the titles of their notes below.
// Nodes carry only their texts; every lookup goes back to the table by those texts.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "notes/notes_store.h"

namespace vantor::notes {

struct CategoryNode {
  std::string text;                 // the first spelling met in table order
  std::vector<std::string> titles;  // in table order, duplicates as often as they occur
};

using NotesTree = std::vector<CategoryNode>;

// A node of the tree: a category, or one of its titles.
struct TreeNode {
  std::size_t category = 0;
  std::optional<std::size_t> title;

  bool operator==(const TreeNode&) const = default;
};

// Categories (trailing blanks removed) sorted case-insensitively, first spelling kept; under
// each, the titles of the notes whose category equals it after lower-casing A to Z only.
// Notes marked deleted but not yet packed are shown like the others.
NotesTree buildNotesTree(const std::vector<NoteRecord>& inTableOrder);

// One scan of the table through `dbf`, then the tree.
NotesTree buildNotesTree(TTzDbf& dbf);

// The node that follows `node` in display order (each category followed by its titles), or
// nothing after the last node.
std::optional<TreeNode> nextNode(const NotesTree& tree, const TreeNode& node);

// The first node in display order, or nothing for an empty tree.
std::optional<TreeNode> firstNode(const NotesTree& tree);

}  // namespace vantor::notes

#pragma once
// Find and Next of the notes window: the first title node, in display order, whose note
// holds a text in its title, its description or its content (of an RTF note the text it
// shows, not its codes).
//
// A title node stands for the first note in table order whose category and title equal the
// node's parent's text and its own text after lower-casing A to Z only; a node with no such
// note is tested on its title alone. The table is read once per search: one scan of the
// three text fields, then, in table order, the content of each note whose node comes before
// the first node that matches by title or description.

#include <optional>
#include <string>
#include <string_view>

#include "dbase/dbf_table.h"
#include "notes/notes_tree.h"

namespace vantor::notes {

// The search text as it is compared: lower-cased A to Z only, not trimmed.
std::string searchKey(std::string_view typed);

// The text of a note's content that Find searches (before lower-casing): its content text,
// or of an RTF note the text it shows, as ANSI bytes with CR LF after each paragraph (a
// character the ANSI code page lacks becomes NUL, which no search text holds).
std::string searchedContent(const std::string& content);

// Tests the title nodes of `tree` in display order, starting with the first node, or with the
// node after `after` when one is given, and returns the first that holds `key` (made by
// searchKey, at least one character). The table is opened through `dbf` and closed again.
std::optional<TreeNode> findNote(TTzDbf& dbf, const NotesTree& tree, std::string_view key,
                                 std::optional<TreeNode> after = std::nullopt);

}  // namespace vantor::notes

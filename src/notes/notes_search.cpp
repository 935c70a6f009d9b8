#include "notes/notes_search.h"

#include <map>
#include <utility>
#include <vector>

#include "notes/notes_text.h"

namespace vantor::notes {
namespace {

using NoteKey = std::pair<std::string, std::string>;  // category, title; lower-cased A to Z

struct FoundNote {
  std::uint32_t recNo;
  std::string lowerDesc;
};

// The first note of each category and title, as LocateNote would find it.
std::map<NoteKey, FoundNote> firstNotes(TTzDbf& dbf) {
  std::map<NoteKey, FoundNote> first;
  for (dbf.Open(); !dbf.Eof(); dbf.Next()) {
    NoteKey key{lowerAZ(trimRight(dbf.FieldText("cat"))), lowerAZ(trimRight(dbf.FieldText("tit")))};
    if (first.contains(key)) continue;
    first.emplace(std::move(key),
                  FoundNote{dbf.RecNo(), lowerAZ(trimRight(dbf.FieldText("desc")))});
  }
  return first;
}

class NodeTester {
 public:
  NodeTester(TTzDbf& dbf, std::string_view key) : dbf_(dbf), key_(key), first_(firstNotes(dbf)) {}

  bool matches(const NotesTree& tree, const TreeNode& node) {
    if (!node.title) return false;
    const std::string& title = tree[node.category].titles[*node.title];
    if (lowerAZ(title).find(key_) != std::string::npos) return true;
    auto note = first_.find(NoteKey{lowerAZ(tree[node.category].text), lowerAZ(title)});
    if (note == first_.end()) return false;
    if (note->second.lowerDesc.find(key_) != std::string::npos) return true;
    return contentMatches(note->second.recNo);
  }

 private:
  bool contentMatches(std::uint32_t recNo) {
    // Nodes with the same texts stand for the same note: its content is read once.
    auto known = contentResult_.find(recNo);
    if (known != contentResult_.end()) return known->second;
    dbf_.Go(recNo);
    const bool found =
        lowerAZ(contentText(dbf_.ReadBlob("content"))).find(key_) != std::string::npos;
    contentResult_.emplace(recNo, found);
    return found;
  }

  TTzDbf& dbf_;
  std::string_view key_;
  std::map<NoteKey, FoundNote> first_;
  std::map<std::uint32_t, bool> contentResult_;
};

}  // namespace

std::string searchKey(std::string_view typed) { return lowerAZ(typed); }

std::optional<TreeNode> findNote(TTzDbf& dbf, const NotesTree& tree, std::string_view key,
                                 std::optional<TreeNode> after) {
  std::optional<TreeNode> node = after ? nextNode(tree, *after) : firstNode(tree);
  if (!node || key.empty()) return std::nullopt;
  NodeTester tester(dbf, key);
  for (; node; node = nextNode(tree, *node)) {
    if (tester.matches(tree, *node)) break;
  }
  dbf.Close();
  return node;
}

}  // namespace vantor::notes

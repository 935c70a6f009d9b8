// Find and Next over the notes tree: the same first match as testing every node with its own
// lookups in the table, title first, then description, then content.

#include "notes/notes_search.h"

#include <random>

#include "notes/notes_text.h"
#include "notes_test_util.h"
#include "support/notes_by_lookups.h"

namespace vantor::notes::testing {
namespace {

using NotesSearch = NotesFolder;

using vantor::test::findByLookups;

std::optional<TreeNode> find(const std::string& table, const NotesTree& tree,
                             std::string_view typed, std::optional<TreeNode> after = {}) {
  TTzDbf dbf;
  prepareNotesTable(dbf, table, TableAccess::Shared);
  auto found = findNote(dbf, tree, searchKey(typed), after);
  EXPECT_FALSE(dbf.Active());
  return found;
}

NotesTree treeOf(const std::string& table) {
  TTzDbf dbf;
  prepareNotesTable(dbf, table, TableAccess::Shared);
  return buildNotesTree(dbf);
}

TEST_F(NotesSearch, FindsInTitleDescriptionAndContentInDisplayOrder) {
  addNote(table_, note("Work", "Budget", "plain text about money", "yearly plan"));
  addNote(table_, note("Home", "Letter", "{\\rtf1\\ansi Dear friend\\par}", "to Anna"));
  addNote(table_, note("Home", "Recipe", "flour\r\nsugar", "CAKE"));
  addNote(table_, note("Garden", "Seeds", "tomato", "spring \xC9t\xE9"));
  addNote(table_, note("Work", "Russian",
                       "{\\rtf1\\ansi\\ansicpg1251 \\'cc\\'e8\\'f0 and caf\\u233?\\par}"));
  NotesTree tree = treeOf(table_);  // Garden: Seeds; Home: Letter, Recipe; Work: Budget, Russian
  struct Case {
    const char* typed;
    std::optional<TreeNode> found;
  } cases[] = {
      {"par", std::nullopt},        // only in the RTF codes of Letter, which are not searched
      {"friend", TreeNode{1, 0}},   // the text Letter shows
      {"caf\xE9", TreeNode{2, 1}},  // written as \u233 in the RTF
      {"LETTER", TreeNode{1, 0}},   // title, A to Z folded
      {"cake", TreeNode{1, 1}},     // description
      {"flour", TreeNode{1, 1}},    // content
      {"home", std::nullopt},       // category names are never searched
      {" money", TreeNode{2, 0}},   // a leading blank must occur too
      {" budget", std::nullopt},   {"\xE9t\xE9", std::nullopt},  // É is not folded to é
      {"\xC9T\xC9", std::nullopt}, {"\xC9t\xE9", TreeNode{0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(find(table_, tree, c.typed), c.found) << c.typed;
    EXPECT_EQ(findByLookups(table_, tree, searchKey(c.typed), std::nullopt), c.found) << c.typed;
  }
  // Next continues after the node given, category nodes included, and ends with nothing.
  EXPECT_EQ(find(table_, tree, "e", TreeNode{1, 0}), (TreeNode{1, 1}));
  EXPECT_EQ(find(table_, tree, "a", TreeNode{1, std::nullopt}), (TreeNode{1, 0}));
  EXPECT_EQ(find(table_, tree, "budget", TreeNode{2, 0}), std::nullopt);
}

TEST_F(NotesSearch, TitleNodesWithTheSameTextsTestTheFirstNote) {
  addNote(table_, note("Home", "Twin", "first content", "first"));
  addNote(table_, note("home", "TWIN", "second content", "second"));
  NotesTree tree = treeOf(table_);
  ASSERT_EQ(tree[0].titles.size(), 2u);
  EXPECT_EQ(find(table_, tree, "first"), (TreeNode{0, 0}));
  EXPECT_EQ(find(table_, tree, "first", TreeNode{0, 0}), (TreeNode{0, 1}));
  EXPECT_EQ(find(table_, tree, "second"), std::nullopt);
}

TEST_F(NotesSearch, FindsWordsInLongNotesWhereverTheyLie) {
  // Long contents, read in memo blocks and folded eight bytes at a time: the searched words
  // lie across block boundaries, at every offset within eight bytes, after line breaks and
  // beside the code page's letters (0xC1 to 0xDA share their low seven bits with A to Z).
  auto padded = [](std::size_t before, const std::string& word) {
    std::string text;
    while (text.size() < before) text += "Lorem \xC9\xD6 ipsum\r\n";
    text.resize(before);
    return text + word + " tail";
  };
  addNote(table_, note("A", "n1", padded(509, "ZePpElIn")));
  addNote(table_, note("A", "n2", padded(1021, "\xDAmlaut")));
  addNote(table_, note("A", "n3", "{\\rtf1\\ansi " + padded(2045, "Gr\\'fc\\'dfe") + "\\par}"));
  addNote(table_, note("A", "n4", "{\\rtf1\\ansi " + padded(3000, "Stra\\u223?e") + "\\par}"));
  NotesTree tree = treeOf(table_);
  struct Case {
    const char* typed;
    std::optional<TreeNode> found;
  } cases[] = {
      {"zeppelin", TreeNode{0, 0}},
      {"\xDAmlaut", TreeNode{0, 1}},
      {"\xFAmlaut", std::nullopt},  // Ú is not folded to ú
      {"gr\xFC\xDF"
       "e",
       TreeNode{0, 2}},
      {"stra\xDF"
       "e",
       TreeNode{0, 3}},
      {"\xE9\xF6", std::nullopt},
      {"ipsum\r\nlorem", TreeNode{0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(find(table_, tree, c.typed), c.found) << c.typed;
    EXPECT_EQ(findByLookups(table_, tree, searchKey(c.typed), std::nullopt), c.found) << c.typed;
  }
}

TEST_F(NotesSearch, AgreesWithNodeByNodeLookupsOnMixedTables) {
  // Categories and titles that collide in case, in letters beyond A to Z and in blanks;
  // plain and RTF contents; searches from every node of the tree.
  const std::vector<std::string> cats = {"Home",      "home",   "Work", "\xC9t\xE9",
                                         "\xE9t\xE9", "  Lead", "x"};
  const std::vector<std::string> tits = {"Plan", "plan", "List", "Caf\xE9", "Notes", " Plan"};
  const std::vector<std::string> words = {"alpha", "Beta",   "gamma",    "caf\xE9", "CAF\xC9",
                                          "par",   "delta ", "\r\nline", "omega"};
  std::mt19937 random(1234);
  auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
  for (int i = 0; i < 40; ++i) {
    std::string content = pick(words) + " " + pick(words);
    if (random() % 3 == 0) content = "{\\rtf1\\ansi " + content + "\\par}";
    addNote(table_, note(pick(cats), pick(tits), content, pick(words)));
  }
  NotesTree tree = treeOf(table_);
  std::vector<std::optional<TreeNode>> starts = {std::nullopt};
  for (auto node = firstNode(tree); node; node = nextNode(tree, *node)) starts.push_back(node);
  for (const char* typed : {"alpha", "BETA", "caf\xE9", "par", "plan", "ta ", "omega", "zzz"}) {
    for (const auto& start : starts) {
      EXPECT_EQ(find(table_, tree, typed, start),
                findByLookups(table_, tree, searchKey(typed), start))
          << typed;
    }
  }
}

}  // namespace
}  // namespace vantor::notes::testing

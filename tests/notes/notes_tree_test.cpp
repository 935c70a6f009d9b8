// The notes window's tree as the table gives it, and its display order.

#include "notes/notes_tree.h"

#include "notes_test_util.h"

namespace vantor::notes::testing {
namespace {

using NotesTreeTest = NotesFolder;

// Only category and title are set; every other field keeps its default.
NoteRecord record(std::string cat, std::string tit) {
  NoteRecord r;
  r.cat = std::move(cat);
  r.tit = std::move(tit);
  return r;
}

TEST(NotesTree, CategoriesSortIgnoringCaseAndListTheirTitlesInTableOrder) {
  struct Case {
    const char* name;
    std::vector<NoteRecord> notes;
    NotesTree tree;
  } cases[] = {
      {"one node for Home and home, titles in table order",
       {record("work", "w1"), record("Home", "h1"), record("home", "h2"), record("HOME", "h3")},
       {{"Home", {"h1", "h2", "h3"}}, {"work", {"w1"}}}},
      {"duplicate titles appear as often as they occur",
       {record("A", "Same"), record("a", "same"), record("A", "Same")},
       {{"A", {"Same", "same", "Same"}}}},
      {"leading blanks are shown and sort",
       {record("b", "1"), record("  b", "2"), record("a", "3")},
       {{"  b", {"2"}}, {"a", {"3"}}, {"b", {"1"}}}},
      // \xC9 and \xE9 are one category by the sort, but only A to Z fold when matching notes.
      {"a non-ASCII case difference shares the node of the first spelling",
       {record("\xC9t\xE9", "upper"), record("\xE9t\xE9", "lower"), record("\xC9T\xE9", "again")},
       {{"\xC9t\xE9", {"upper", "again"}}}},
      {"an empty table gives an empty tree", {}, {}},
  };
  // One test runs every case, so each assertion carries the case name to show which case failed.
  for (const auto& c : cases) {
    NotesTree tree = buildNotesTree(c.notes);
    ASSERT_EQ(tree.size(), c.tree.size()) << c.name;
    for (std::size_t i = 0; i < tree.size(); ++i) {
      EXPECT_EQ(tree[i].text, c.tree[i].text) << c.name;
      EXPECT_EQ(tree[i].titles, c.tree[i].titles) << c.name;
    }
  }
}

TEST_F(NotesTreeTest, TreeComesFromOneScanOfTheTableIncludingNotesMarkedDeleted) {
  addNote(table_, note("work", "Report", "r"));
  addNote(table_, note("Home", "Garden  ", "g"));
  addNote(table_, note("home", "Kitchen", "k"));
  {
    // Another program marks a note deleted and leaves it for the next pack.
    TTzDbf dbf;
    prepareNotesTable(dbf, table_, TableAccess::Exclusive);
    dbf.Open();
    // Record 1 is the first note added, work/Report, and it still appears in the tree below.
    dbf.Go(1);
    dbf.DeleteRec();
    dbf.Close();
  }
  TTzDbf dbf;
  prepareNotesTable(dbf, table_, TableAccess::Shared);
  NotesTree tree = buildNotesTree(dbf);
  // buildNotesTree leaves the table closed after its single scan.
  EXPECT_FALSE(dbf.Active());
  ASSERT_EQ(tree.size(), 2u);
  EXPECT_EQ(tree[0].text, "Home");
  // The title "Garden  " comes back as "Garden", so trailing blanks are dropped, while leading
  // blanks are kept, as the table-driven cases show.
  EXPECT_EQ(tree[0].titles, (std::vector<std::string>{"Garden", "Kitchen"}));
  EXPECT_EQ(tree[1].text, "work");
  EXPECT_EQ(tree[1].titles, (std::vector<std::string>{"Report"}));
}

TEST(NotesTree, DisplayOrderVisitsEachCategoryThenItsTitles) {
  NotesTree tree = {{"A", {"a1", "a2"}}, {"B", {}}, {"C", {"c1"}}};
  std::vector<TreeNode> order;
  // A category node is {category index, nullopt} and a title node is {category index, title
  // index}. The empty category B yields only its own node before the walk moves on to C.
  for (auto node = firstNode(tree); node; node = nextNode(tree, *node)) order.push_back(*node);
  EXPECT_EQ(order,
            (std::vector<TreeNode>{
                {0, std::nullopt}, {0, 0}, {0, 1}, {1, std::nullopt}, {2, std::nullopt}, {2, 0}}));
  // An empty tree has no first node, so the walk above would not run at all.
  EXPECT_FALSE(firstNode(NotesTree{}));
}

}  // namespace
}  // namespace vantor::notes::testing

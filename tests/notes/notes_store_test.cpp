// The notes store and the text rules the Jotlets windows rely on.

#include "notes/notes_store.h"
#include "notes/notes_text.h"
#include "notes_test_util.h"
#include "platform/ascii_case.h"

namespace vantor::notes::testing {
namespace {

using NotesStore = NotesFolder;

// contentText ends every line with CRLF and treats a lone CR, a lone LF or a CRLF as one break. It
// stops at the first NUL byte, so "\0x" gives nothing. For example, "one\r\rtwo\n\n" has four
// breaks and so gets four CRLFs.
TEST(NotesText, ContentTextEndsEveryLineWithCrLf) {
  struct Case {
    std::string content, text;
  } cases[] = {
      {"", ""},
      {"one", "one\r\n"},
      {"one\ntwo", "one\r\ntwo\r\n"},
      {"one\r\n", "one\r\n"},
      {"one\r\rtwo\n\n", "one\r\n\r\ntwo\r\n\r\n"},
      {std::string("before\0after", 12), "before\r\n"},
      {std::string("\0x", 2), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(contentText(c.content), c.text) << c.content;
}

// isRtfContent looks for the brace, backslash and "rtf" as one unbroken run in any letter case,
// anywhere before a NUL byte. An opening brace ahead of it does not matter, but a line break
// inside it does, and so does a text that ends after "rt".
TEST(NotesText, RtfTestFindsTheMarkerAnywhereInAnyCase) {
  EXPECT_TRUE(isRtfContent("{\\rtf1\\ansi hello}"));
  EXPECT_TRUE(isRtfContent("notes about {\\RtF in a plain note"));
  EXPECT_FALSE(isRtfContent("rtf without its brace"));
  EXPECT_FALSE(isRtfContent("{\\rt\nf split by a line break"));
  EXPECT_FALSE(isRtfContent(std::string("hidden\0{\\rtf1}", 14)));
  EXPECT_TRUE(isRtfContent("ends with {\\rTf"));
  EXPECT_TRUE(isRtfContent("{{\\rtf after another brace"));
  EXPECT_FALSE(isRtfContent("ends too soon {\\rt"));
}

// Both trims take tabs as well as spaces; trimRight leaves leading blanks in place.
TEST(NotesText, TrimmingTakesBlanks) {
  EXPECT_EQ(trimRight("  cat  \t"), "  cat");
  EXPECT_EQ(trimBoth("  cat  "), "cat");
}

// The comparison ignores case, and of several spellings of one category the first one given is
// kept, which is "Home" here, not "home". É and é count as one, so "\xE9cole" keeps its lowercase
// form and sorts between "eclair" and "Zoo".
TEST(NotesText, CategoriesSortIgnoringCaseAndKeepTheFirstSpelling) {
  EXPECT_EQ(sortedCategories({"work", "Home", "home"}), (std::vector<std::string>{"Home", "work"}));
  // Accented letters sort beside their plain letter; É and é are one category.
  EXPECT_EQ(sortedCategories({"Zoo",
                              "\xE9"
                              "cole",
                              "Apple",
                              "\xC9"
                              "COLE",
                              "eclair", "apple"}),
            (std::vector<std::string>{"Apple", "eclair",
                                      "\xE9"
                                      "cole",
                                      "Zoo"}));
  // Leading blanks count.
  EXPECT_EQ(sortedCategories({"b", " z"}), (std::vector<std::string>{" z", "b"}));
  EXPECT_EQ(compareCategories("HOME", "home"), 0);
}

// The first record in table order wins, so record 1 is found rather than the "SHOPPING" note. A
// hit leaves the table open for readNoteContent(dbf), which closes it again.
TEST_F(NotesStore, LocateNoteFindsTheFirstMatchIgnoringAToZCase) {
  addNote(table_, note("Home", "Shopping", "milk", "groceries"));
  addNote(table_, note("home", "SHOPPING", "bread"));
  addNote(table_, note("\xC9t\xE9", "Plan", "sun"));

  TTzDbf dbf;
  prepareNotesTable(dbf, table_, TableAccess::Shared);
  auto found = LocateNote(dbf, "HOME", "shopping");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->recNo, 1u);
  EXPECT_EQ(found->desc, "groceries");
  EXPECT_TRUE(dbf.Active());  // left open at the note for its content
  EXPECT_EQ(readNoteContent(dbf), "milk");
  EXPECT_FALSE(dbf.Active());

  // A miss leaves the table closed as well, so the caller never has an open table without a note.
  EXPECT_FALSE(LocateNote(dbf, "Home", "Missing"));
  EXPECT_FALSE(dbf.Active());
  // Only A to Z are folded: É does not match é.
  EXPECT_FALSE(LocateNote(table_, "\xE9t\xE9", "plan"));
  EXPECT_TRUE(LocateNote(table_, "\xC9T\xE9", "PLAN"));
}

// The list is distinct, sorted without regard to case, and keeps the spelling of the first record,
// as sortedCategories does.
TEST_F(NotesStore, CategoryListComesFromTheTable) {
  addNote(table_, note("work", "a", "1"));
  addNote(table_, note("Home", "b", "2"));
  addNote(table_, note("home", "c", "3"));
  EXPECT_EQ(categoryList(table_), (std::vector<std::string>{"Home", "work"}));
}

// Deleting also packs the table, so record numbers shift: "Other" was record 3 and is record 1
// afterwards, which readNoteContent(table_, 1) confirms.
TEST_F(NotesStore, DeleteRemovesEveryMatchingNote) {
  addNote(table_, note("Home", "List", "1"));
  addNote(table_, note("home", "LIST", "2"));
  addNote(table_, note("Home", "Other", "3"));
  addNote(table_, note("  Work", "List  ", "4"));
  addNote(table_, note("Work2", "x", "5"));

  EXPECT_EQ(deleteNotes(table_, "HOME", "list"), 2u);
  auto notes = scanNotes(table_);
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0].tit, "Other");
  EXPECT_EQ(readNoteContent(table_, 1), "3");

  // A category shown with its leading blanks still finds its notes.
  EXPECT_EQ(deleteNotes(table_, "  Work", "List"), 1u);
  EXPECT_EQ(deleteNotes(table_, "nothing"), 0u);
  EXPECT_EQ(deleteNotes(table_, "home"), 1u);
  notes = scanNotes(table_);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].cat, "Work2");
  EXPECT_EQ(readNoteContent(table_, 1), "5");
}

// Each case builds the same six notes again. In each, the category is matched without regard to
// the blanks around it, while a title keeps its leading blanks: "  Plan" removes only the note
// stored as "  Plan", never "plan" or "Plan".
TEST_F(NotesStore, DeleteFromTheWindowMatchesWhatTheTreeShows) {
  struct Case {
    const char* name;
    std::string cat;
    std::optional<std::string> tit;
    std::vector<std::string> left;  // titles of the notes left, in table order
  } cases[] = {
      {"category, both spellings and the one stored with blanks", "home", {}, {"w", "lw"}},
      {"title in its category, A to Z folded", "HOME", "plan", {"other", "w", "lw"}},
      {"category shown with its leading blanks",
       "  Work",
       {},
       {"plan", "Plan", "other", "  Plan", "w"}},
      {"title shown with leading blanks", "  Home", "  Plan", {"plan", "Plan", "other", "w", "lw"}},
      {"no match", "Garden", {}, {"plan", "Plan", "other", "  Plan", "w", "lw"}},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(table_);
    std::filesystem::remove(memo_);
    addNote(table_, note("Home", "plan", "1"));
    addNote(table_, note("home", "Plan", "2"));
    addNote(table_, note("Home", "other", "3"));
    addNote(table_, note("  Home", "  Plan", "4"));
    addNote(table_, note("Work", "w", "5"));
    addNote(table_, note("  Work", "lw", "6"));
    TTzDbf dbf;
    prepareNotesTable(dbf, table_, TableAccess::Shared);
    if (c.tit)
      deleteNotes(dbf, c.cat, std::string_view(*c.tit));
    else
      deleteNotes(dbf, c.cat);
    // After deleting, the table stays open exclusively, so the notes window's later opens are not
    // shared.
    EXPECT_TRUE(dbf.Exclusive()) << c.name;  // stays exclusive for the window's later opens
    std::vector<std::string> left;
    for (const auto& n : scanNotes(table_)) left.push_back(n.tit);
    EXPECT_EQ(left, c.left) << c.name;
  }
}

// The pack runs even when nothing matches, so a record that another program marked as deleted
// disappears. Afterwards "b", once record 2, is record 1.
TEST_F(NotesStore, DeleteMatchingNothingStillPacks) {
  addNote(table_, note("Home", "a", "1"));
  addNote(table_, note("Home", "b", "2"));
  {
    TTzDbf other;  // another program marks a note deleted
    prepareNotesTable(other, table_, TableAccess::Exclusive);
    other.Open();
    other.DeleteRec();
    other.Close();
  }
  TTzDbf dbf;
  prepareNotesTable(dbf, table_, TableAccess::Shared);
  EXPECT_EQ(deleteNotes(dbf, "Nothing"), 0u);
  auto notes = scanNotes(table_);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].tit, "b");
  EXPECT_EQ(readNoteContent(table_, 1), "2");
}

// A note with no content writes no memo. The ten bytes read at that offset in the table file stay
// blank.
TEST_F(NotesStore, ChangeAndAddKeepWhatTheyAreGiven) {
  addNote(table_, note("A", "one", "first"));
  addNote(table_, note("A", "two", ""));  // no content: no memo
  EXPECT_EQ(readNoteContent(table_, 2), "");
  EXPECT_EQ(readFile(table_).substr(161 + 211 + 201, 10), std::string(10, ' '));

  changeNote(table_, 1, note("B", "uno", "{\\rtf1 primero}", "changed"));
  auto notes = scanNotes(table_);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].cat, "B");
  EXPECT_EQ(notes[0].tit, "uno");
  EXPECT_EQ(notes[0].desc, "changed");
  EXPECT_EQ(readNoteContent(table_, 1), "{\\rtf1 primero}");
  // Changing a record number that does not exist throws DbfError rather than adding a note.
  EXPECT_THROW(changeNote(table_, 3, note("C", "c", "c")), DbfError);
}

}  // namespace
}  // namespace vantor::notes::testing

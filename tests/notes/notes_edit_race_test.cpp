// An edit saved after another process changed the table: it goes back over the note that
// was opened, wherever that note now is, and over no other.

#include "dbase/child_process.h"
#include "notes/notes_store.h"
#include "notes_test_util.h"

namespace vantor::notes::testing {
namespace {

using NotesEditRace = NotesFolder;

struct Shown {
  std::string tit, content;
  bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& s, std::ostream* os) { *os << s.tit << "=" << s.content; }

TEST_F(NotesEditRace, EditGoesToTheOpenedNoteOrNowhere) {
  struct Case {
    const char* name;
    std::function<void(const std::string& table)> meanwhile;  // run by the other process
    ChangeOutcome outcome;
    std::vector<Shown> after;
  } cases[] = {
      {"table untouched",
       [](const std::string&) {},
       ChangeOutcome::Changed,
       {{"One", "1"}, {"Two", "edited"}, {"Three", "3"}}},
      {"an earlier note deleted and packed: Two is record 1 now, Three record 2",
       [](const std::string& t) { deleteNotes(t, "Cat", "One"); },
       ChangeOutcome::Changed,
       {{"Two", "edited"}, {"Three", "3"}}},
      {"the note itself deleted",
       [](const std::string& t) { deleteNotes(t, "Cat", "Two"); },
       ChangeOutcome::Gone,
       {{"One", "1"}, {"Three", "3"}}},
      {"the note and an earlier one deleted: its record number no longer exists",
       [](const std::string& t) {
         deleteNotes(t, "Cat", "One");
         deleteNotes(t, "Cat", "Two");
       },
       ChangeOutcome::Gone,
       {{"Three", "3"}}},
      {"the note changed by someone else",
       [](const std::string& t) {
         auto other = LocateNote(t, "Cat", "Two");
         changeNote(t, other->recNo, NoteFields{"Cat", "Two", "desc", "theirs"});
       },
       ChangeOutcome::Gone,
       {{"One", "1"}, {"Two", "theirs"}, {"Three", "3"}}},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(table_);
    std::filesystem::remove(memo_);
    for (auto [tit, content] : {std::pair{"One", "1"}, {"Two", "2"}, {"Three", "3"}})
      addNote(table_, note("Cat", tit, content));

    // This process opens "Two" in its editor ...
    TTzDbf dbf;
    prepareNotesTable(dbf, table_, TableAccess::Shared);
    auto located = LocateNote(dbf, "Cat", "Two");
    ASSERT_TRUE(located);
    const OpenedNote opened = openNote(dbf, *located);
    ASSERT_EQ(opened.record.recNo, 2u);
    // ... another changes the table meanwhile ...
    ChildProcess other([&] { c.meanwhile(table_); });
    ASSERT_TRUE(other.ready()) << c.name;
    ASSERT_EQ(other.finish(), 0) << c.name;
    // ... and the edit is saved.
    EXPECT_EQ(changeOpenedNote(dbf, opened, note("Cat", "Two", "edited")), c.outcome) << c.name;

    std::vector<Shown> after;
    for (const auto& n : scanNotes(table_))
      after.push_back({n.tit, readNoteContent(table_, n.recNo)});
    EXPECT_EQ(after, c.after) << c.name;
  }
}

TEST_F(NotesEditRace, EditWhileAnotherProgramHoldsTheTableOpen) {
  addNote(table_, note("Cat", "One", "1"));
  addNote(table_, note("Cat", "Two", "2"));
  TTzDbf dbf;
  prepareNotesTable(dbf, table_, TableAccess::Shared);
  const OpenedNote opened = openNote(dbf, *LocateNote(dbf, "Cat", "Two"));
  // The other program has the table open: the pack after the edit waits for a later chance,
  // the edit itself is written.
  ChildProcess reader([&] {
    static TTzDbf held;
    prepareNotesTable(held, table_, TableAccess::Shared);
    held.Open();
  });
  ASSERT_TRUE(reader.ready());
  EXPECT_EQ(changeOpenedNote(dbf, opened, note("Cat", "Two", "edited")), ChangeOutcome::Changed);
  reader.finish();
  EXPECT_EQ(readNoteContent(table_, 1), "1");
  EXPECT_EQ(readNoteContent(table_, 2), "edited");
}

}  // namespace
}  // namespace vantor::notes::testing

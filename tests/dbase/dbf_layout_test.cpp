// The bytes the table component writes: table header, records, memo file and memo blocks.

#include <ctime>

#include "dbase/dbf_table.h"
#include "notes/notes_store.h"
#include "notes/notes_test_util.h"

namespace vantor::notes::testing {
namespace {

class DbfLayout : public NotesFolder {
 public:
  // Opens the notes table with the component, shared, as the windows do.
  void open(TTzDbf& dbf) {
    prepareNotesTable(dbf, table_, TableAccess::Shared);
    dbf.Open();
  }
  // Appends a note without packing.
  void append(TTzDbf& dbf, const NoteFields& n) {
    dbf.SetFieldText("cat", n.cat);
    dbf.SetFieldText("tit", n.tit);
    dbf.SetFieldText("desc", n.desc);
    dbf.WriteBlob("content", n.content);
    ASSERT_TRUE(dbf.ALock());
    dbf.AppendRec();
    dbf.UnLock();
  }
  std::string memoRef(const std::string& tableBytes, int recNo) {
    return tableBytes.substr(161 + (recNo - 1) * 211 + 201, 10);
  }
};

TEST_F(DbfLayout, NewTableAndMemoFileHaveTheExactHeaderBytes) {
  TTzDbf dbf;
  open(dbf);
  EXPECT_TRUE(dbf.Eof());
  dbf.Close();

  std::string t = readFile(table_);
  ASSERT_EQ(t.size(), 162u);
  EXPECT_EQ(static_cast<unsigned char>(t[0]), 0x8B);
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  EXPECT_EQ(t[1], static_cast<char>(local.tm_year));
  EXPECT_EQ(t[2], static_cast<char>(local.tm_mon + 1));
  EXPECT_EQ(t[3], static_cast<char>(local.tm_mday));
  EXPECT_EQ(u32At(t, 4), 0u);
  EXPECT_EQ(t.substr(8, 4), std::string("\xA1\x00\xD3\x00", 4));  // 161 and 211
  EXPECT_EQ(t.substr(12, 20), std::string(20, '\0'));
  struct Descriptor {
    const char* name;
    char type;
    int length;
  } fields[] = {{"CAT", 'C', 40}, {"TIT", 'C', 80}, {"DESC", 'C', 80}, {"CONTENT", 'M', 10}};
  for (int i = 0; i < 4; ++i) {
    std::string d = t.substr(32 + 32 * i, 32);
    std::string name(fields[i].name);
    EXPECT_EQ(d.substr(0, 11), name + std::string(11 - name.size(), '\0'));
    EXPECT_EQ(d[11], fields[i].type);
    EXPECT_EQ(d.substr(12, 4), std::string(4, '\0'));
    EXPECT_EQ(static_cast<unsigned char>(d[16]), fields[i].length);
    EXPECT_EQ(d.substr(17), std::string(15, '\0'));
  }
  EXPECT_EQ(t[160], 0x0D);
  EXPECT_EQ(t[161], 0x1A);

  std::string m = readFile(memo_);
  ASSERT_EQ(m.size(), 24u);
  EXPECT_EQ(u32At(m, 0), 1u);
  EXPECT_EQ(m.substr(4, 4), std::string(4, '\0'));
  EXPECT_EQ(m.substr(8, 8), std::string("jotlets\0", 8));
  EXPECT_EQ(m.substr(16, 8), std::string("\0\0\x02\x01\x00\x02\0\0", 8));
}

TEST_F(DbfLayout, RecordsAndMemosLandWhereTheFormatPutsThem) {
  std::string content600(600, 'x');
  {
    TTzDbf dbf;
    open(dbf);
    append(dbf, note("Recipes", "Bread", content600, "Daily loaf"));
    // The first memo starts at byte 512, its header giving the length with its 8 bytes.
    std::string m = readFile(memo_);
    ASSERT_EQ(m.size(), 512u + 8 + 600);
    EXPECT_EQ(m.substr(24, 488), std::string(488, '\0'));
    EXPECT_EQ(m.substr(512, 4), std::string("\xFF\xFF\x08\x00", 4));
    EXPECT_EQ(u32At(m, 516), 608u);
    EXPECT_EQ(u32At(m, 0), 3u);  // next free block once the memo is written
    // A 608-byte memo fills blocks 1 and 2, so the next note's memo goes to block 3.
    append(dbf, note("Recipes", "Soup", "Boil water.", "Lunch"));
    dbf.Close();
  }
  std::string t = readFile(table_);
  ASSERT_EQ(t.size(), 161u + 2 * 211 + 1);
  EXPECT_EQ(u32At(t, 4), 2u);
  std::string rec1 = t.substr(161, 211);
  EXPECT_EQ(rec1[0], ' ');
  EXPECT_EQ(rec1.substr(1, 40), "Recipes" + std::string(33, ' '));
  EXPECT_EQ(rec1.substr(41, 80), "Bread" + std::string(75, ' '));
  EXPECT_EQ(rec1.substr(121, 80), "Daily loaf" + std::string(70, ' '));
  EXPECT_EQ(memoRef(t, 1), "         1");
  EXPECT_EQ(memoRef(t, 2), "         3");
  EXPECT_EQ(t.back(), 0x1A);

  // Packing a table that is already in order changes nothing but the header.
  packNotes(table_);
  t = readFile(table_);
  EXPECT_EQ(memoRef(t, 2), "         3");
  std::string m = readFile(memo_);
  EXPECT_EQ(m.size(), 3u * 512 + 8 + 11);
  EXPECT_EQ(m.substr(1120, 1536 - 1120), std::string(1536 - 1120, '\0'));
  EXPECT_EQ(readNoteContent(table_, 1), content600);
  EXPECT_EQ(readNoteContent(table_, 2), "Boil water.");
}

TEST_F(DbfLayout, TextIsCutToTheFieldWidths) {
  addNote(table_, note(std::string(45, 'c'), std::string(90, 't'), "body", std::string(90, 'd')));
  TTzDbf dbf;
  open(dbf);
  EXPECT_EQ(dbf.FieldText("cat"), std::string(40, 'c'));
  EXPECT_EQ(dbf.FieldText("TIT"), std::string(80, 't'));
  EXPECT_EQ(dbf.FieldText("desc"), std::string(80, 'd'));
  // Shorter text is padded with blanks to the field's width.
  dbf.SetFieldText("cat", "ab");
  EXPECT_EQ(dbf.FieldText("cat"), "ab" + std::string(38, ' '));
}

TEST_F(DbfLayout, ChangeWritesAtTheEndAndPackRestoresRecordOrder) {
  addNote(table_, note("A", "one", std::string(700, '1')));
  addNote(table_, note("A", "two", "second"));
  addNote(table_, note("A", "three", "third"));
  {
    // Before the pack the new memo sits after all others, the old one unreferenced.
    TTzDbf dbf;
    open(dbf);
    dbf.Go(1);
    dbf.WriteBlob("content", "first, changed");
    ASSERT_TRUE(dbf.RLock());
    dbf.ReplaceRec();
    dbf.UnLock();
    EXPECT_EQ(memoRef(readFile(table_), 1), "         5");
    dbf.Pack();
    dbf.Close();
  }
  std::string t = readFile(table_);
  EXPECT_EQ(memoRef(t, 1), "         1");
  EXPECT_EQ(memoRef(t, 2), "         2");
  EXPECT_EQ(memoRef(t, 3), "         3");
  std::string m = readFile(memo_);
  EXPECT_EQ(m.size(), 3u * 512 + 8 + 5);
  EXPECT_EQ(u32At(m, 0), 4u);
  EXPECT_EQ(m.substr(520, 14), "first, changed");
  EXPECT_EQ(readNoteContent(table_, 2), "second");
  EXPECT_EQ(readNoteContent(table_, 3), "third");

  // The store's change does the same in one call.
  changeNote(table_, 2, note("B", "two", std::string(600, '2')));
  t = readFile(table_);
  EXPECT_EQ(memoRef(t, 1), "         1");
  EXPECT_EQ(memoRef(t, 2), "         2");
  EXPECT_EQ(memoRef(t, 3), "         4");
  EXPECT_EQ(readNoteContent(table_, 2), std::string(600, '2'));
}

TEST_F(DbfLayout, DeletingTheOnlyNoteLeavesTheEmptyFiles) {
  addNote(table_, note("Home", "List", "milk"));
  EXPECT_EQ(deleteNotes(table_, "home", "list"), 1u);
  std::string t = readFile(table_);
  ASSERT_EQ(t.size(), 162u);
  EXPECT_EQ(u32At(t, 4), 0u);
  EXPECT_EQ(t.back(), 0x1A);
  std::string m = readFile(memo_);
  ASSERT_EQ(m.size(), 24u);
  EXPECT_EQ(u32At(m, 0), 1u);
}

TEST_F(DbfLayout, TextIsStoredInTheOemCodePageAndOtherBytesUnchanged) {
  // Windows-1252 "Café" has é at 0xE9; code page 850 has it at 0x82.
  addNote(table_, note("Caf\xE9", "t", "Caf\xE9"));
  addNote(table_, note("c", "nul", std::string("a\0\xE9", 3)));
  // The euro sign has no place in code page 850 yet survives the round trip.
  addNote(table_, note("c", "euro", "5 \x80 and \x81"));
  std::string t = readFile(table_);
  EXPECT_EQ(t.substr(162, 4), "Caf\x82");
  std::string m = readFile(memo_);
  EXPECT_EQ(m.substr(520, 4), "Caf\x82");
  EXPECT_EQ(m.substr(1032, 3), std::string("a\0\xE9", 3));  // not text: stored as is

  auto notes = scanNotes(table_);
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0].cat, "Caf\xE9");
  EXPECT_EQ(readNoteContent(table_, 1), "Caf\xE9");
  EXPECT_EQ(readNoteContent(table_, 2), std::string("a\0\xE9", 3));
  EXPECT_EQ(readNoteContent(table_, 3), "5 \x80 and \x81");
}

TEST_F(DbfLayout, HeaderRewriteKeepsBytes16To27) {
  addNote(table_, note("A", "a", "x"));
  std::string t = readFile(table_);
  std::string reserved = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C";
  t.replace(16, 12, reserved);
  t[29] = 0x57;  // a language driver byte from another program
  writeFile(table_, t);
  addNote(table_, note("A", "b", "y"));
  t = readFile(table_);
  EXPECT_EQ(t.substr(16, 12), reserved);
  EXPECT_EQ(t.substr(28, 4), std::string(4, '\0'));
  EXPECT_EQ(u32At(t, 4), 2u);
}

TEST_F(DbfLayout, RecordsMarkedDeletedElsewhereAreVisitedUntilThePack) {
  addNote(table_, note("A", "kept", "1"));
  addNote(table_, note("A", "marked", "2"));
  std::string t = readFile(table_);
  t[161 + 211] = '*';
  writeFile(table_, t);

  auto notes = scanNotes(table_);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_FALSE(notes[0].deleted);
  EXPECT_TRUE(notes[1].deleted);
  EXPECT_EQ(notes[1].tit, "marked");
  EXPECT_EQ(readNoteContent(table_, 2), "2");

  addNote(table_, note("A", "new", "3"));  // its pack removes the marked record
  notes = scanNotes(table_);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[1].tit, "new");
  EXPECT_EQ(readNoteContent(table_, 2), "3");
  EXPECT_EQ(memoRef(readFile(table_), 2), "         2");
}

TEST_F(DbfLayout, ChangingANoteMarkedDeletedElsewhereKeepsIt) {
  addNote(table_, note("A", "kept", "1"));
  addNote(table_, note("A", "marked", "2"));
  std::string t = readFile(table_);
  t[161 + 211] = '*';
  writeFile(table_, t);

  // The user edits the note still shown: the edit is what counts, the pack keeps it.
  changeNote(table_, 2, note("A", "edited", "new content"));
  auto notes = scanNotes(table_);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_FALSE(notes[1].deleted);
  EXPECT_EQ(notes[1].tit, "edited");
  EXPECT_EQ(readNoteContent(table_, 2), "new content");
}

}  // namespace
}  // namespace vantor::notes::testing

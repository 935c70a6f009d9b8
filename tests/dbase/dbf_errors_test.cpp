// Failures of the table component: each raises DbfError with the number, text and context,
// and damaged files give the format's errors instead of reading past what is there.

#include <functional>

#include "dbase/dbf_table.h"
#include "notes/notes_store.h"
#include "notes/notes_test_util.h"

namespace vantor::notes::testing {
namespace {

// Each case works on the table_ and memo_ paths of the notes folder this fixture derives from.
class DbfErrors : public NotesFolder {
 public:
  // Runs `action` and returns the error it raised (number 0 when none).
  DbfError errorOf(const std::function<void()>& action) {
    // Only DbfError is caught. Any other exception leaves errorOf and fails the test.
    try {
      action();
    } catch (const DbfError& e) {
      return e;
    }
    // Number 0 stands for "nothing thrown", so a damage that goes unnoticed shows up as 0 against
    // the expected number.
    return DbfError(0, "no error");
  }
  // Reads every note and its content, as the windows' scans do.
  void readAll() {
    // Scanning and then reading every memo means header, record and memo checks all get a chance
    // to fire.
    for (const auto& n : scanNotes(table_)) readNoteContent(table_, n.recNo);
  }
  // Overwrites bytes.size() bytes at `at`. Patching at 0 with a longer copy of the whole file
  // makes the file that copy, which the widened-field cases below rely on.
  void patch(const std::string& path, std::size_t at, const std::string& bytes) {
    std::string all = readFile(path);
    all.replace(at, bytes.size(), bytes);
    writeFile(path, all);
  }
};

TEST_F(DbfErrors, MessageCarriesNumberTextAndContext) {
  // Number 1003 alone selects the text "Invalid memo address". what() joins number, text and
  // context on two lines.
  DbfError e(1003, "/x/jotlets.dbt [MEMO]");
  EXPECT_EQ(e.number(), 1003);
  EXPECT_EQ(e.text(), "Invalid memo address");
  EXPECT_STREQ(e.what(), "Error # 1003 (Invalid memo address)\n/x/jotlets.dbt [MEMO]");
}

TEST_F(DbfErrors, DamagedFilesGiveTheFormatsErrors) {
  const std::string twoGiB("\xFF\xFF\x08\x00\x00\x00\x00\x80", 8);
  // Offsets used below: 4 is the record count, 8 the header length, and 161 + 201 the first
  // record's 10-character memo block reference. In the memo file, 512 is block 1, where the first
  // memo's header starts.
  struct Case {
    const char* what;
    std::function<void(DbfErrors&)> damage;
    int number;
  } cases[] = {
      {"table shorter than 32 bytes", [](DbfErrors& t) { writeFile(t.table_, "\x8B short"); }, 210},
      {"unknown version byte", [](DbfErrors& t) { t.patch(t.table_, 0, "\x30"); }, 210},
      {"header length past the end", [](DbfErrors& t) { t.patch(t.table_, 8, "\xFF\x7F"); }, 213},
      {"record count past the end", [](DbfErrors& t) { t.patch(t.table_, 4, "\x05"); }, 213},
      {"record count of four billion",
       [](DbfErrors& t) { t.patch(t.table_, 4, "\xFF\xFF\xFF\xFF"); }, 213},
      {"memo block past the end", [](DbfErrors& t) { t.patch(t.table_, 161 + 201, "      9999"); },
       1003},
      {"memo reference not a number",
       [](DbfErrors& t) { t.patch(t.table_, 161 + 201, "      12x4"); }, 1003},
      {"memo claiming 2 GiB", [=](DbfErrors& t) { t.patch(t.memo_, 512, twoGiB); }, 213},
      {"memo length below its header",
       [](DbfErrors& t) { t.patch(t.memo_, 512, std::string("\xFF\xFF\x08\x00\x04\0\0\0", 8)); },
       1003},
  };
  // Both files are deleted and rebuilt with one note for each case, so one damage never carries
  // into the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(table_);
    std::filesystem::remove(memo_);
    addNote(table_, note("A", "a", "content"));
    c.damage(*this);
    EXPECT_EQ(errorOf([&] { readAll(); }).number(), c.number);
  }
}

TEST_F(DbfErrors, MemoLongerThanAnyNoteIsRefusedBeforeItIsRead) {
  // A sparse memo file looks huge while it holds a few bytes; a memo claiming most of it
  // must not be read into memory. 100 MiB lies past the longest memo the table stores.
  const std::uint64_t claimed = 100u << 20;
  struct Case {
    const char* what;
    std::string memoHead;  // bytes at block 1, the rest of the memo is the sparse gap
  } cases[] = {
      {"dBASE IV memo with a length of 100 MiB",
       std::string("\xFF\xFF\x08\x00", 4) + std::string{'\x08', '\x00', '\x40', '\x06'}},
      {"dBASE III memo with no end marker in 100 MiB", "text without its end marker"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(table_);
    std::filesystem::remove(memo_);
    addNote(table_, note("A", "a", "content"));
    std::string m = readFile(memo_);
    m.replace(512, c.memoHead.size(), c.memoHead);
    writeFile(memo_, m);
    // Extending the file this way makes it long enough to hold the whole claimed memo. The refusal
    // must therefore come from the claimed length itself, not from running past the end.
    std::filesystem::resize_file(memo_, 512 + claimed + 8);
    EXPECT_EQ(errorOf([&] { readAll(); }).number(), dbferr::kInvalidMemoAddress);
    // Pack reads every memo too, so it must refuse the same memo before loading it.
    EXPECT_EQ(errorOf([&] { packNotes(table_); }).number(), dbferr::kInvalidMemoAddress);
  }
}

// Pack rewrites the block number of one memo field 10 characters wide; a table with any
// other memo layout would lose memo contents there, so it is refused when opened.
TEST_F(DbfErrors, MemoFieldsPackCannotRewriteAreRefusedAtOpen) {
  struct Case {
    const char* what;
    std::function<void(DbfErrors&)> damage;
  } cases[] = {
      {"memo field 12 wide",
       [](DbfErrors& t) {
         // CONTENT is the fourth descriptor (32 + 3 × 32), and its length byte sits at offset 16.
         // Raising it from 10 to 12 takes the record length from 211 to 213. The two blanks are
         // inserted where the first record ends (161 + 211), keeping the file consistent with the
         // new width.
         t.patch(t.table_, 32 + 3 * 32 + 16, "\x0C");  // CONTENT's length
         t.patch(t.table_, 10, "\xD5");                // record length 213
         std::string all = readFile(t.table_);
         all.insert(161 + 211, "  ");
         t.patch(t.table_, 0, all);
       }},
      {"second memo field, 80 wide",
       [](DbfErrors& t) { t.patch(t.table_, 32 + 2 * 32 + 11, "M"); }},
      {"memo field 20 wide holding a 20-digit block number",
       [](DbfErrors& t) {
         // A width of 20 gives a record length of 221. 18446744073709551617 is 2^64 + 1, which
         // cannot fit in 64 bits. The replace overwrites the old reference and runs to the end of
         // the file, so blanks and a 0x1A end marker are then appended.
         t.patch(t.table_, 32 + 3 * 32 + 16, "\x14");
         t.patch(t.table_, 10, "\xDD");
         std::string all = readFile(t.table_);
         all.replace(161 + 201, 20, "18446744073709551617");
         all.insert(161 + 221, std::string(11, ' ') + '\x1A');
         t.patch(t.table_, 0, all);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(table_);
    std::filesystem::remove(memo_);
    addNote(table_, note("A", "a", "content"));
    c.damage(*this);
    TTzDbf dbf;
    prepareNotesTable(dbf, table_, TableAccess::Shared);
    // The refusal comes from Open itself, before any record or memo is read.
    EXPECT_EQ(errorOf([&] { dbf.Open(); }).number(), dbferr::kInvalidFieldType);
  }

  // Nor is such a table ever created.
  std::filesystem::remove(table_);
  std::filesystem::remove(memo_);
  TTzDbf dbf;
  dbf.SetDbfFileName(table_);
  // Two memo fields cannot be packed, so creation is refused and the check after it confirms no
  // table file was written.
  dbf.SetDbfFields({"cat, C, 40, 0", "content, M, 10, 0", "more, M, 10, 0"});
  EXPECT_EQ(errorOf([&] { dbf.Open(); }).number(), dbferr::kInvalidFieldType);
  EXPECT_FALSE(std::filesystem::exists(table_));
}

TEST_F(DbfErrors, RecordCountPastTheEndIsRefusedAtOpen) {
  // A count of 3 is one past the two records written; 0xFFFFFFFF is far beyond them. Both must
  // fail at Open as an unexpected end of file.
  for (const char* count : {"\x03\0\0\0", "\xFF\xFF\xFF\xFF"}) {
    SCOPED_TRACE(dbf::getU32(count));
    std::filesystem::remove(table_);
    std::filesystem::remove(memo_);
    addNote(table_, note("A", "a", "content"));
    addNote(table_, note("B", "b", "content"));
    // The length is passed explicitly because the count bytes contain NULs.
    patch(table_, 4, std::string(count, 4));
    TTzDbf dbf;
    prepareNotesTable(dbf, table_, TableAccess::Shared);
    EXPECT_EQ(errorOf([&] { dbf.Open(); }).number(), dbferr::kUnexpectedEof);
  }
}

TEST_F(DbfErrors, OlderMemoLayoutReadsUpToItsEndMarker) {
  addNote(table_, note("A", "a", "content"));
  std::string m = readFile(memo_);
  // Keeps the memo file's 512-byte header and puts text with no block header at block 1. Reading
  // then stops at the first 0x1A.
  m.resize(512);
  m += "old layout text\x1A\x1A trailing";
  writeFile(memo_, m);
  EXPECT_EQ(readNoteContent(table_, 1), "old layout text");
  // Without an end marker the memo runs to the end of the file.
  m.resize(512);
  m += "to the end";
  writeFile(memo_, m);
  EXPECT_EQ(readNoteContent(table_, 1), "to the end");
}

TEST_F(DbfErrors, MissingMemoFileStopsTheOpen) {
  addNote(table_, note("A", "a", "content"));
  std::filesystem::remove(memo_);
  // The failure is raised while opening, so scanNotes never returns. The context names the memo
  // path with the [USE] tag.
  DbfError e = errorOf([&] { scanNotes(table_); });
  EXPECT_EQ(e.number(), 2);
  EXPECT_EQ(e.context(), "Memo file not found: " + memo_ + " [USE]");
}

TEST_F(DbfErrors, AppendWithoutTheAppendLockFails) {
  TTzDbf dbf;
  prepareNotesTable(dbf, table_, TableAccess::Shared);
  dbf.Open();
  dbf.SetFieldText("cat", "A");
  // SetFieldText needs no lock, but AppendRec does. DbfLayout's append takes ALock() first for
  // this reason.
  DbfError e = errorOf([&] { dbf.AppendRec(); });
  EXPECT_EQ(e.number(), 33);
  EXPECT_EQ(e.context(), "File must be locked to append: " + table_ + " [APPEND]");
}

TEST_F(DbfErrors, CreationAndPositioningFailures) {
  TTzDbf dbf;
  dbf.SetDbfFileName(table_);
  // With no field list, a table that does not exist cannot be created and the open fails with 2.
  DbfError missing = errorOf([&] { dbf.Open(); });
  EXPECT_EQ(missing.number(), 2);
  EXPECT_NE(missing.context().find("DbfFieldList is Nil trying to create a database"),
            std::string::npos);
  dbf.SetDbfFields({});
  EXPECT_NE(errorOf([&] { dbf.Open(); })
                .context()
                .find("FieldList.Count is <= 0 trying to create a database"),
            std::string::npos);
  // A character field of width 0 is rejected with 211, and no table file is left behind.
  dbf.SetDbfFields({"cat, C, 0, 0"});
  EXPECT_EQ(errorOf([&] { dbf.Open(); }).number(), 211);
  EXPECT_FALSE(std::filesystem::exists(table_));

  // A missing folder gives 3, with the context quoting the path that could not be created.
  dbf.SetDbfFileName(folder_ + "/no/such/folder/t.dbf");
  dbf.SetDbfFields(notesFieldList());
  DbfError noFolder = errorOf([&] { dbf.Open(); });
  EXPECT_EQ(noFolder.number(), 3);
  EXPECT_NE(noFolder.context().find("Could not create \""), std::string::npos);

  addNote(table_, note("A", "a", "x"));
  // Record numbers start at 1. With one note, both 0 and 2 fall outside and give 212.
  EXPECT_EQ(errorOf([&] { readNoteContent(table_, 2); }).number(), 212);
  EXPECT_EQ(errorOf([&] { readNoteContent(table_, 0); }).number(), 212);
}

}  // namespace
}  // namespace vantor::notes::testing

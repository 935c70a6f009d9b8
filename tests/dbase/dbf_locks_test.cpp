// Sharing between processes: region locks in shared mode, whole-file exclusion in
// exclusive mode, and locks that go away on every path.

#include <memory>

#include "child_process.h"
#include "dbase/dbf_table.h"
#include "notes/notes_store.h"
#include "notes/notes_test_util.h"

namespace vantor::notes::testing {
namespace {

class DbfLocks : public NotesFolder {
 public:
  std::unique_ptr<TTzDbf> openTable(TableAccess access) {
    auto dbf = std::make_unique<TTzDbf>();
    prepareNotesTable(*dbf, table_, access);
    dbf->Open();
    return dbf;
  }
  int errorNumber(const std::function<void()>& action) {
    try {
      action();
    } catch (const DbfError& e) {
      return e.number();
    }
    return 0;
  }
};

TEST_F(DbfLocks, RecordLockedByAnotherProcessCannotBeReplaced) {
  addNote(table_, note("A", "first", "1"));
  addNote(table_, note("A", "second", "2"));
  std::unique_ptr<TTzDbf> held;
  ChildProcess other([&] {
    held = openTable(TableAccess::Shared);
    held->Go(1);
    if (!held->RLock()) throw 1;
  });
  ASSERT_TRUE(other.ready());

  auto dbf = openTable(TableAccess::Shared);
  dbf->Go(1);
  dbf->SetFieldText("tit", "changed");
  EXPECT_FALSE(dbf->RLock());
  EXPECT_EQ(errorNumber([&] { dbf->ReplaceRec(); }), 1200);
  EXPECT_EQ(errorNumber([&] { dbf->DeleteRec(); }), 1200);
  // Another record is free.
  dbf->Go(2);
  EXPECT_TRUE(dbf->RLock());
  dbf->UnLock();

  EXPECT_EQ(other.finish(), 0);  // the other process ends: its locks go with it
  dbf->Go(1);
  dbf->SetFieldText("tit", "changed");
  EXPECT_TRUE(dbf->RLock());
  dbf->ReplaceRec();
  dbf->Close();
  EXPECT_EQ(scanNotes(table_)[0].tit, "changed");
}

TEST_F(DbfLocks, AppendLockedByAnotherProcessStopsTheAppend) {
  addNote(table_, note("A", "first", "1"));
  std::unique_ptr<TTzDbf> held;
  ChildProcess other([&] {
    held = openTable(TableAccess::Shared);
    if (!held->ALock()) throw 1;
  });
  ASSERT_TRUE(other.ready());
  auto dbf = openTable(TableAccess::Shared);
  dbf->SetFieldText("cat", "B");
  EXPECT_FALSE(dbf->ALock());
  EXPECT_EQ(errorNumber([&] { dbf->AppendRec(); }), 33);
  EXPECT_EQ(dbf->RecordCount(), 1u);
}

TEST_F(DbfLocks, ExclusiveOpenKeepsOthersOutAndIsKeptOut) {
  addNote(table_, note("A", "first", "1"));
  {
    auto exclusive = openTable(TableAccess::Exclusive);
    EXPECT_EQ(errorNumber([&] { openTable(TableAccess::Shared); }), 32);
    EXPECT_EQ(errorNumber([&] { openTable(TableAccess::Exclusive); }), 32);
    // In exclusive mode no region locks are needed.
    exclusive->SetFieldText("tit", "changed");
    exclusive->ReplaceRec();
  }
  auto shared = openTable(TableAccess::Shared);
  EXPECT_EQ(shared->FieldText("tit").substr(0, 7), "changed");
  EXPECT_EQ(errorNumber([&] { deleteNotes(table_, "A"); }), 32);
  shared->Close();
  EXPECT_EQ(deleteNotes(table_, "A"), 1u);
}

TEST_F(DbfLocks, PackWaitsForTheNextChanceWhileOthersHaveTheTableOpen) {
  addNote(table_, note("A", "first", "1"));
  addNote(table_, note("A", "second", "2"));
  ChildProcess other([&] { static auto keep = openTable(TableAccess::Shared); });
  ASSERT_TRUE(other.ready());
  {
    auto dbf = openTable(TableAccess::Shared);
    dbf->Go(1);
    ASSERT_TRUE(dbf->RLock());
    dbf->DeleteRec();
    dbf->UnLock();
    dbf->Pack();  // cannot get the table to itself: skipped without a word
    dbf->Close();
  }
  EXPECT_EQ(scanNotes(table_).size(), 2u);
  EXPECT_TRUE(scanNotes(table_)[0].deleted);
  other.finish();
  packNotes(table_);
  auto notes = scanNotes(table_);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].tit, "second");
}

// Holding the shared lock means no pack runs: a pack that fails to get the table to itself
// must still hold its shared lock, or another open could take the table meanwhile.
TEST_F(DbfLocks, FailedUpgradeToExclusiveKeepsTheSharedLock) {
  addNote(table_, note("A", "first", "1"));
  DbfFile packer, other;
  ASSERT_EQ(packer.open(table_, false), 0);
  ASSERT_EQ(other.open(table_, false), 0);
  ASSERT_TRUE(packer.tryShareLock(false));
  ASSERT_TRUE(other.tryShareLock(false));
  EXPECT_FALSE(packer.tryShareLock(true));
  EXPECT_FALSE(other.tryShareLock(true));  // the packer still holds its shared lock
  DbfFile third;
  ASSERT_EQ(third.open(table_, false), 0);
  EXPECT_FALSE(third.tryShareLock(true));
  // Going back from exclusive to shared never lets anyone in between.
  other.close();
  ASSERT_TRUE(packer.tryShareLock(true));
  EXPECT_FALSE(third.tryShareLock(false));
  ASSERT_TRUE(packer.tryShareLock(false));
  EXPECT_TRUE(third.tryShareLock(false));
  EXPECT_FALSE(third.tryShareLock(true));
}

// Two processes that both find no table both create one; the one that comes second must
// not empty the memo file the first has already written a note to. Seen from the second:
// a memo file is there (with a memo) and the table is not.
TEST_F(DbfLocks, CreatingTheTableNeverEmptiesAMemoFileAlreadyThere) {
  addNote(table_, note("A", "first", "written by the first process"));
  const std::string memoBefore = readFile(memo_);
  std::filesystem::remove(table_);
  auto dbf = openTable(TableAccess::Shared);
  EXPECT_EQ(dbf->RecordCount(), 0u);
  dbf->Close();
  EXPECT_EQ(readFile(memo_), memoBefore);
  EXPECT_EQ(std::filesystem::file_size(table_), 162u);
  addNote(table_, note("B", "second", "and the second"));
  EXPECT_EQ(readNoteContent(table_, 1), "and the second");
}

TEST_F(DbfLocks, LocksGoWhenAnOperationFailsHalfway) {
  addNote(table_, note("A", "first", "1"));
  std::string t = readFile(table_);
  t.replace(161 + 201, 10, "      9999");  // a memo address that fails the read
  writeFile(table_, t);
  EXPECT_THROW(
      {
        auto dbf = openTable(TableAccess::Shared);
        dbf->Go(1);
        EXPECT_TRUE(dbf->RLock());
        EXPECT_TRUE(dbf->ALock());
        dbf->ReadBlob("content");
      },
      DbfError);
  ChildProcess other([&] {
    auto dbf = openTable(TableAccess::Exclusive);  // no share lock left behind either
    dbf->Close();
    auto shared = openTable(TableAccess::Shared);
    if (!shared->RLock() || !shared->ALock()) throw 1;
  });
  EXPECT_TRUE(other.ready());
}

}  // namespace
}  // namespace vantor::notes::testing

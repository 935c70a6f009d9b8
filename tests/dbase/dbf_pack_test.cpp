// Pack never loses notes: a failure or a crash between any two of its steps leaves a
// readable table holding every note that was not being deleted, each with its own content.

#include <fstream>
#include <map>

#include "child_process.h"
#include "dbase/dbf_table.h"
#include "notes/notes_store.h"
#include "notes/notes_test_util.h"

namespace vantor::notes::testing {
namespace {

class DbfPack : public NotesFolder {
 public:
  // Ten notes, every third one in category "Old", with contents of 1 to 3 blocks.
  void fill() {
    for (int i = 0; i < 10; ++i) {
      std::string cat = i % 3 == 0 ? "Old" : "Keep";
      expected_[cat + std::to_string(i)] = std::string(300 * (i % 4 + 1), char('a' + i));
      addNote(table_, note(cat, "n" + std::to_string(i), expected_[cat + std::to_string(i)]));
    }
    // A changed note leaves an unreferenced memo behind, which a pack removes.
    changeNote(table_, 2, note("Keep", "n1", expected_["Keep1"] = "changed"));
  }

  // Starts the delete of category "Old" and its pack, calling `onStage` between steps.
  void deleteOldWith(const std::function<void(PackStage)>& onStage) {
    TTzDbf dbf;
    prepareNotesTable(dbf, table_, TableAccess::Exclusive);
    dbf.Open();
    for (; !dbf.Eof(); dbf.Next())
      if (dbf.FieldText("cat").substr(0, 3) == "Old") dbf.DeleteRec();
    dbf.setPackStageHook(onStage);
    dbf.Pack();
    dbf.Close();
  }

  // Every "Keep" note is there with its content; "Old" notes are all there or all gone.
  void expectConsistent() {
    auto notes = scanNotes(table_);
    std::size_t old = 0, keep = 0;
    for (const auto& n : notes) {
      std::string key = n.cat + n.tit.substr(1);
      ASSERT_TRUE(expected_.count(key)) << key;
      EXPECT_EQ(readNoteContent(table_, n.recNo), expected_[key]) << key;
      (n.cat == "Old" ? old : keep)++;
    }
    EXPECT_EQ(keep, 6u);
    EXPECT_TRUE(old == 0 || old == 4) << old;
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/jotlets.$$$"));
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/jotlets.$$t"));
  }

  std::map<std::string, std::string> expected_;
};

const PackStage kStages[] = {PackStage::MemoWritten, PackStage::TableWritten,
                             PackStage::MemoReplaced, PackStage::TableReplaced};

TEST_F(DbfPack, FailureBetweenStepsKeepsEveryNote) {
  for (PackStage failAt : kStages) {
    SCOPED_TRACE(static_cast<int>(failAt));
    std::filesystem::remove(table_);
    std::filesystem::remove(memo_);
    fill();
    EXPECT_THROW(deleteOldWith([&](PackStage s) {
                   if (s == failAt) throw DbfError(dbferr::kWriteFault, "injected");
                 }),
                 DbfError);
    expectConsistent();
    packNotes(table_);
    expectConsistent();
  }
}

TEST_F(DbfPack, CrashBetweenStepsKeepsEveryNote) {
  for (PackStage crashAt : kStages) {
    SCOPED_TRACE(static_cast<int>(crashAt));
    std::filesystem::remove(table_);
    std::filesystem::remove(memo_);
    fill();
    // The process dies at that point: no clean-up, no destructors.
    ChildProcess crash([&] {
      deleteOldWith([&](PackStage s) {
        if (s == crashAt) ::_exit(0);
      });
    });
    crash.finish();
    expectConsistent();
  }
}

// Another program that ignores the locks changes deletion flags while the pack runs: the
// pack keeps what it saw when it started, each record with its own memo.
TEST_F(DbfPack, FlagsChangedDuringThePackDoNotMixRecordsAndMemos) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, char>> flags;  // record number, new flag
  } cases[] = {
      {"a deleted record brought back", {{1, ' '}}},
      {"one brought back, a kept one deleted", {{1, ' '}, {2, '*'}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(table_);
    std::filesystem::remove(memo_);
    fill();
    deleteOldWith([&](PackStage s) {
      if (s != PackStage::MemoWritten) return;
      std::fstream t(table_, std::ios::in | std::ios::out | std::ios::binary);
      for (auto [recNo, flag] : c.flags) {
        t.seekp(161 + (recNo - 1) * 211);
        t.put(flag);
      }
    });
    expectConsistent();
  }
}

TEST_F(DbfPack, PackedMemoFileHoldsTheLiveMemosInRecordOrder) {
  fill();
  deleteOldWith(nullptr);
  expectConsistent();
  std::string t = readFile(table_);
  std::string m = readFile(memo_);
  std::uint64_t expectedBlock = 1;
  for (int k = 0; k < 6; ++k) {
    std::uint64_t block = std::stoull(t.substr(161 + k * 211 + 201, 10));
    EXPECT_EQ(block, expectedBlock);
    std::uint32_t length = u32At(m, block * 512 + 4);
    expectedBlock = block + (length + 511) / 512;
    if (k == 5) {
      EXPECT_EQ(m.size(), block * 512 + length);
    }
  }
  EXPECT_EQ(u32At(m, 0), (m.size() + 511) / 512);
}

// Records that share memo blocks, as a table edited by another program may have them: the
// packed memo file must not grow past the old one, whatever the references say.
TEST_F(DbfPack, SharedMemoBlocksAreCopiedOnceAndOverlapsRefused) {
  const std::string big(100 * 1024, 'm');
  // Makes `records` copies of record 1, the k-th (from 0) pointing at block refOf(k).
  auto multiply = [&](int records, const std::function<std::uint64_t(int)>& refOf) {
    std::string t = readFile(table_);
    std::string record = t.substr(161, 211);
    t.resize(161);
    for (int k = 0; k < records; ++k) {
      std::string ref = std::to_string(refOf(k));
      record.replace(201, 10, std::string(10 - ref.size(), ' ') + ref);
      t += record;
    }
    t += '\x1A';
    t.replace(4, 4, std::string{char(records & 0xFF), char(records >> 8), 0, 0});
    writeFile(table_, t);
  };

  // 200 records share one memo of 100 KiB.
  addNote(table_, note("A", "shared", big));
  multiply(200, [](int) { return 1; });
  const auto memoBefore = std::filesystem::file_size(memo_);
  packNotes(table_);
  EXPECT_LE(std::filesystem::file_size(memo_), memoBefore);
  auto notes = scanNotes(table_);
  ASSERT_EQ(notes.size(), 200u);
  EXPECT_TRUE(readNoteContent(table_, 1) == big);
  EXPECT_TRUE(readNoteContent(table_, 200) == big);

  // 200 records point into one old-layout memo at each of its blocks: each memo runs to
  // the end of the file, so copying them all would write 100 times the memo file.
  std::filesystem::remove(table_);
  std::filesystem::remove(memo_);
  addNote(table_, note("A", "overlap", "x"));
  std::string m = readFile(memo_).substr(0, 512) + big;
  writeFile(memo_, m);
  multiply(200, [](int k) { return k + 1; });
  const std::string tableBefore = readFile(table_);
  try {
    packNotes(table_);
    ADD_FAILURE() << "overlapping memos were packed";
  } catch (const DbfError& e) {
    EXPECT_EQ(e.number(), dbferr::kInvalidMemoAddress);
  }
  EXPECT_TRUE(readFile(table_) == tableBefore);
  EXPECT_TRUE(readFile(memo_) == m);
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/jotlets.$$$"));
}

}  // namespace
}  // namespace vantor::notes::testing

#pragma once
// TTzDbf: the dBase table component behind Jotlets. One table file (.dbf) with its memo
// file (.dbt), opened per operation, read and written record by record through a record
// buffer. Every failure throws DbfError; the caller decides what a failure means.
//
// Sharing: a shared open takes a shared sharing lock on both files, an exclusive open an
// exclusive one, so an exclusive open keeps every other open out and is kept out by them.
// Holding the shared lock means no pack runs: Pack changes it to exclusive and back in place.
// In shared mode appends and record writes need the region locks of ALock and RLock.
//
// Pack writes the packed memo file and table beside the old ones ("<name>.$$$" and
// "<name>.$$t"), syncs them, then renames the memo file into place and the table last.
// A crash before the memo rename leaves the old pair; a crash between the two renames
// leaves a complete new table under "<name>.$$t" and no "<name>.$$$", which the next Open
// recognises and finishes by renaming it into place. Either way a readable, consistent pair.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dbase/dbf_error.h"
#include "dbase/dbf_file.h"
#include "dbase/dbf_layout.h"
#include "dbase/dbf_memo.h"

namespace vantor::notes {

enum class BlobMode { Read, Write };

// Points between the steps of a full pack, for fault-injection tests.
enum class PackStage { MemoWritten, TableWritten, MemoReplaced, TableReplaced };

class TTzDbf;

// A memo field's content. A read stream holds the memo's bytes (ANSI for text memos); a
// write stream collects bytes and stores them as a new memo when released.
class DbfBlobStream {
 public:
  ~DbfBlobStream() = default;
  const std::string& bytes() const { return data_; }
  void Write(std::string_view data);
  // Stores the memo and places its block number in the record buffer (0 when nothing was
  // written). A write stream that is never released stores nothing.
  void Release();

 private:
  friend class TTzDbf;
  DbfBlobStream(TTzDbf& table, std::size_t field, BlobMode mode)
      : table_(&table), field_(field), mode_(mode) {}
  TTzDbf* table_;
  std::size_t field_;
  BlobMode mode_;
  std::string data_;
  bool released_ = false;
};

class TTzDbf {
 public:
  TTzDbf() = default;
  ~TTzDbf();
  TTzDbf(const TTzDbf&) = delete;
  TTzDbf& operator=(const TTzDbf&) = delete;

  void SetDbfFileName(std::string path) { tablePath_ = std::move(path); }
  const std::string& DbfFileName() const { return tablePath_; }
  void SetExclusive(bool exclusive) { exclusive_ = exclusive; }
  bool Exclusive() const { return exclusive_; }
  // Opens the files only for reading, always shared, and never creates them: for a table
  // the user may read but not write. Every write then fails.
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  bool ReadOnly() const { return readOnly_; }
  // Field list used when Open creates the table: lines "name, type, length, decimals".
  void SetDbfFields(std::vector<std::string> lines) { fieldLines_ = std::move(lines); }
  // The memo file in use (after Open), or the one Open would use or create.
  std::string MemoFileName() const;

  void Open();
  void Close();
  bool Active() const { return active_; }

  bool Eof() const { return eof_; }
  void Next();
  std::uint32_t RecNo() const { return recNo_; }
  std::uint32_t RecordCount() const { return count_; }
  void Go(std::uint32_t recNo);
  bool Deleted() const;

  std::string FieldText(std::string_view name) const;
  void SetFieldText(std::string_view name, std::string_view text);
  std::unique_ptr<DbfBlobStream> CreateBlobStreamByName(std::string_view name, BlobMode mode);
  // Shorthands for a read stream's bytes and a written and released write stream.
  std::string ReadBlob(std::string_view name);
  void WriteBlob(std::string_view name, std::string_view data);

  bool ALock();
  void AppendRec();
  bool RLock();
  void ReplaceRec();  // writes the record buffer over the current record, as a live record
  void UnLock();
  void DeleteRec();
  void Pack();

  void setPackStageHook(std::function<void(PackStage)> hook) { packHook_ = std::move(hook); }

 private:
  friend class DbfBlobStream;

  void createTable();
  void openFiles();
  bool finishInterruptedPack();
  void readHeader();
  void closeFiles() noexcept;
  void requireActive(const char* op) const;
  void requireRecord(const char* op) const;
  // In shared mode writing the current record needs its region lock.
  void requireRecordLock(const char* verb, const char* op) const;
  std::string bufferOnDisk() const;  // the record buffer as stored: OEM from byte 1
  std::size_t fieldIndex(std::string_view name) const;
  void loadRecord(std::uint32_t recNo);
  void startEditing();
  void putField(std::size_t field, std::string_view text);
  void storeMemo(std::size_t field, std::string data);
  std::string readMemo(std::size_t field) const;
  // The record count in the header now; committedOnly leaves out an append stopped halfway.
  std::uint32_t countOnDisk(bool committedOnly = true) const;
  std::uint32_t committedCount(std::uint32_t count) const;
  void writeHeader(std::uint32_t count);
  std::string context(const std::string& path, const char* op) const;

  // Pack (dbf_pack.cpp).
  bool lockForPack();
  void unlockAfterPack() noexcept;
  bool memoAlreadyPacked(const std::vector<std::uint64_t>& refs);
  // Writes and puts in place the packed files from the kept records (one after another) and
  // their memo references.
  void rebuild(std::vector<std::uint64_t>& refs, const std::string& kept);
  void afterPack(std::uint32_t count);
  void stage(PackStage s) {
    if (packHook_) packHook_(s);
  }

  std::string tablePath_;
  std::string memoPath_;
  bool exclusive_ = false;
  bool readOnly_ = false;
  std::optional<std::vector<std::string>> fieldLines_;

  bool active_ = false;
  DbfFile table_;
  DbfFile memo_;
  dbf::TableHeader header_;
  std::string descriptors_;  // header bytes 32 .. header length, as in the file
  std::uint32_t count_ = 0;
  std::uint32_t recNo_ = 0;
  bool eof_ = true;
  std::string record_;  // current record, ANSI
  std::string buffer_;  // record being edited, ANSI
  bool editing_ = false;
  bool changed_ = false;  // records replaced or marked deleted since Open
  bool appended_ = false;
  bool appendLocked_ = false;
  std::set<std::uint32_t> lockedRecords_;
  // Memo reads share one read-ahead window while the table is open. Memo blocks are never
  // rewritten in place (new memos go after the end, a pack replaces the file), so what the
  // window holds stays true.
  mutable std::unique_ptr<dbf::MemoReader> memoReader_;

  // Read-ahead of consecutive records for scans (ANSI), dropped on every write.
  std::string cache_;
  std::uint32_t cacheFirst_ = 0;
  std::uint32_t cacheCount_ = 0;

  std::function<void(PackStage)> packHook_;
};

// The memo file that belongs to a table path: an existing "<name>.dbt" in any letter case,
// else "<name>.dbt" (or ".DBT" when the table's extension is upper-case).
std::string memoPathFor(const std::string& tablePath);
std::string packedMemoPathFor(const std::string& tablePath);   // "<name>.$$$"
std::string packedTablePathFor(const std::string& tablePath);  // "<name>.$$t"

}  // namespace vantor::notes

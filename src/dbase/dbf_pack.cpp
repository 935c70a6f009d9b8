// TTzDbf::Pack: removes the records marked deleted and rebuilds the memo file so that it
// holds exactly the memos of the remaining records, in record order, from block 1.

#include <sys/statvfs.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "dbase/dbf_memo.h"
#include "dbase/dbf_table.h"

namespace vantor::notes {
namespace {

constexpr std::size_t kWriteChunk = 1 << 20;
constexpr std::size_t kReadWindow = 256 * 1024;

// Removes the files of an unfinished pack unless it was committed.
class TempFiles {
 public:
  TempFiles(std::string table, std::string memo)
      : table_(std::move(table)), memo_(std::move(memo)) {}
  ~TempFiles() {
    if (!armed_) return;
    ::unlink(table_.c_str());
    ::unlink(memo_.c_str());
  }
  void disarm() { armed_ = false; }

 private:
  std::string table_, memo_;
  bool armed_ = true;
};

// Writes a new file front to back through a large buffer.
class SequentialWriter {
 public:
  SequentialWriter(DbfFile& file, IoKind kind) : file_(file), kind_(kind) {}
  void append(std::string_view bytes) {
    buffer_.append(bytes);
    if (buffer_.size() >= kWriteChunk) flush();
  }
  void padTo(std::uint64_t boundary) {
    std::uint64_t size = position();
    if (size % boundary) buffer_.append(boundary - size % boundary, '\0');
  }
  std::uint64_t position() const { return written_ + buffer_.size(); }
  void flush() {
    file_.writeAll(written_, buffer_.data(), buffer_.size(), kind_, "PACK");
    written_ += buffer_.size();
    buffer_.clear();
  }

 private:
  DbfFile& file_;
  IoKind kind_;
  std::string buffer_;
  std::uint64_t written_ = 0;
};

// Visits the records of a table in order, reading them a chunk at a time.
template <typename Visit>
void forEachRecord(const DbfFile& table, const dbf::TableHeader& header, std::uint32_t count,
                   Visit visit) {
  const std::size_t length = header.recordLength;
  const std::uint32_t perChunk = std::max<std::size_t>(1, kReadWindow / length);
  std::string chunk;
  for (std::uint32_t first = 0; first < count; first += perChunk) {
    std::uint32_t n = std::min(perChunk, count - first);
    chunk.resize(std::size_t(n) * length);
    table.readExact(header.recordOffset(first + 1), chunk.data(), chunk.size(), "PACK");
    for (std::uint32_t i = 0; i < n; ++i)
      visit(std::string_view(chunk.data() + std::size_t(i) * length, length));
  }
}

std::uint64_t kilobytes(std::uint64_t bytes) { return (bytes + 1023) / 1024; }

}  // namespace

void TTzDbf::Pack() {
  requireActive("PACK");
  if (std::max(count_, exclusive_ ? count_ : countOnDisk()) == 0) return;
  if (!lockForPack()) return;  // another open holds the table: the next pack does the work
  struct Relock {
    TTzDbf* self;
    ~Relock() { self->unlockAfterPack(); }
  } relock{this};
  if (!exclusive_) count_ = std::max(count_, countOnDisk());
  if (header_.headerLength + std::uint64_t(count_) * header_.recordLength > table_.size())
    throw DbfError(dbferr::kUnexpectedEof, context(tablePath_, "PACK"));

  // Where the memo of every record not marked deleted lies, in record order.
  const dbf::FieldDef* memoField = nullptr;
  for (const auto& f : header_.fields)
    if (f.type == 'M') {
      memoField = &f;
      break;
    }
  if (!memo_.isOpen()) memoField = nullptr;
  // One pass reads every record: the kept records and their memo references come from the
  // same bytes, whatever another program writes into the table meanwhile.
  std::vector<std::uint64_t> refs;
  std::string kept;
  forEachRecord(table_, header_, count_, [&](std::string_view rec) {
    if (rec[0] == dbf::kDeleted) return;
    kept.append(rec);
    std::uint64_t ref = 0;
    if (memoField) {
      auto parsed = dbf::parseMemoRef(rec.substr(memoField->offset, memoField->length));
      if (!parsed) throw DbfError(dbferr::kInvalidMemoAddress, context(memoPath_, "PACK"));
      ref = *parsed;
    }
    refs.push_back(ref);
  });
  const auto keptCount = static_cast<std::uint32_t>(refs.size());

  // A table already in packed form (the usual case after adding a note) only gets its
  // header rewritten, as a rebuild would leave every other byte the same.
  const std::uint64_t tableEnd = header_.recordOffset(keptCount + 1);
  char last = 0;
  bool tableClean = keptCount == count_ && table_.size() == tableEnd + 1 &&
                    table_.readSome(tableEnd, &last, 1) == 1 && last == dbf::kEndOfFile;
  if (tableClean && header_.version != dbf::kVersionDbase3Memo &&
      (!memo_.isOpen() || memoAlreadyPacked(refs))) {
    writeHeader(keptCount);
    if (memo_.isOpen()) {
      char word[4];
      dbf::putU32(word, static_cast<std::uint32_t>(dbf::blocksFor(memo_.size())));
      memo_.writeAll(0, word, 4, IoKind::WriteMemo, "PACK");
    }
    afterPack(keptCount);
    return;
  }
  rebuild(refs, kept);
  afterPack(keptCount);
}

bool TTzDbf::lockForPack() {
  if (exclusive_) return true;
  bool ok = table_.tryShareLock(true) && (!memo_.isOpen() || memo_.tryShareLock(true));
  if (!ok) unlockAfterPack();
  return ok;
}

void TTzDbf::unlockAfterPack() noexcept {
  if (exclusive_) return;
  // Going back from exclusive to shared never conflicts with anyone; a failed upgrade left
  // the shared lock in place.
  if (table_.isOpen()) (void)table_.tryShareLock(false);
  if (memo_.isOpen()) (void)memo_.tryShareLock(false);
}

bool TTzDbf::memoAlreadyPacked(const std::vector<std::uint64_t>& refs) {
  char head[dbf::kMemoFileHeaderSize];
  if (memo_.readSome(0, head, sizeof head) != sizeof head ||
      !dbf::hasStandardMemoFileHeader(std::string_view(head, sizeof head), memoPath_))
    return false;
  dbf::MemoReader reader(memo_, kReadWindow);
  std::uint64_t expected = 1, end = dbf::kMemoFileHeaderSize;
  std::unordered_set<std::uint64_t> placed;  // memos shared by records come once
  for (std::uint64_t ref : refs) {
    if (ref == 0 || placed.count(ref)) continue;
    if (ref != expected) return false;
    placed.insert(ref);
    auto length = reader.dbase4Length(ref);
    if (!length) return false;
    end = ref * dbf::kBlockSize + *length;
    expected = ref + dbf::blocksFor(*length);
  }
  return memo_.size() == end;
}

void TTzDbf::rebuild(std::vector<std::uint64_t>& refs, const std::string& kept) {
  const std::string memoTemp = packedMemoPathFor(tablePath_);
  const std::string tableTemp = packedTablePathFor(tablePath_);
  const bool withMemo = memo_.isOpen();
  const dbf::FieldDef* memoField = nullptr;
  for (const auto& f : header_.fields)
    if (f.type == 'M' && !memoField) memoField = &f;

  struct statvfs disk {};
  if (::statvfs(tablePath_.c_str(), &disk) == 0) {
    std::uint64_t freeKb = std::uint64_t(disk.f_bavail) * disk.f_frsize / 1024;
    std::uint64_t needKb = kilobytes(table_.size()) + (withMemo ? kilobytes(memo_.size()) : 0);
    if (freeKb < needKb)
      throw DbfError(dbferr::kNoSpaceToPack,
                     context(withMemo ? memoPath_ : tablePath_, "PACK") + ": the disk is full");
  }

  TempFiles temps(tableTemp, memoTemp);
  DbfFile newMemo, newTable;
  if (withMemo) {
    // The memos of the kept records, in record order, each at a block boundary; `refs`
    // turns into their new block numbers. Records that share a memo keep sharing one copy.
    // Memos that overlap in the old file (a reference into another memo) would each be
    // copied whole: the new file may grow by at most one block per memo over the old one
    // (an old-layout memo gains an 8-byte header), else the references are refused.
    int err = newMemo.open(memoTemp, true);
    if (err != 0) throwIoError(err, IoKind::WriteMemo, memoTemp, "PACK");
    newMemo.copyModeFrom(memo_);
    newMemo.tryShareLock(true);
    SequentialWriter out(newMemo, IoKind::WriteMemo);
    out.append(dbf::newMemoFileHeader(memoPath_));
    dbf::MemoReader reader(memo_, kReadWindow);
    std::unordered_map<std::uint64_t, std::uint64_t> copied;  // old block -> new block
    const std::uint64_t oldBlocks = dbf::blocksFor(memo_.size());
    for (auto& ref : refs) {
      if (ref == 0) continue;
      if (auto done = copied.find(ref); done != copied.end()) {
        ref = done->second;
        continue;
      }
      std::string data = reader.read(ref);
      out.padTo(dbf::kBlockSize);
      const std::uint64_t block = out.position() / dbf::kBlockSize;
      if (block + dbf::blocksFor(data.size() + dbf::kMemoHeaderSize) >
          oldBlocks + copied.size() + 1)
        throw DbfError(dbferr::kInvalidMemoAddress, context(memoPath_, "PACK"));
      copied.emplace(ref, block);
      ref = block;
      out.append(dbf::memoWithHeader(data));
    }
    out.flush();
    char word[4];
    dbf::putU32(word, static_cast<std::uint32_t>(dbf::blocksFor(out.position())));
    newMemo.writeAll(0, word, 4, IoKind::WriteMemo, "PACK");
    newMemo.sync(IoKind::WriteMemo, "PACK");
  }
  stage(PackStage::MemoWritten);

  int err = newTable.open(tableTemp, true);
  if (err != 0) throwIoError(err, IoKind::WriteTable, tableTemp, "PACK");
  newTable.copyModeFrom(table_);
  newTable.tryShareLock(true);
  dbf::TableHeader header = header_;
  table_.readExact(16, header.kept.data(), header.kept.size(), "PACK");
  header.recordCount = static_cast<std::uint32_t>(refs.size());
  if (withMemo && header.version == dbf::kVersionDbase3Memo) header.version = dbf::kVersionMemo;
  {
    SequentialWriter out(newTable, IoKind::WriteTable);
    auto prefix = dbf::headerPrefix(header);
    out.append(std::string_view(prefix.data(), prefix.size()));
    out.append(descriptors_);
    const std::size_t length = header_.recordLength;
    for (std::size_t k = 0; k < refs.size(); ++k) {
      const std::string_view rec = std::string_view(kept).substr(k * length, length);
      if (withMemo && memoField) {
        std::string copy(rec);
        std::string ref = dbf::memoRefText(refs[k]);
        ref.resize(memoField->length, ' ');
        copy.replace(memoField->offset, memoField->length, ref);
        out.append(copy);
      } else {
        out.append(rec);
      }
    }
    out.append(std::string_view(&dbf::kEndOfFile, 1));
    out.flush();
  }
  newTable.sync(IoKind::WriteTable, "PACK");
  stage(PackStage::TableWritten);

  syncFolderOf(tablePath_);
  if (withMemo) {
    if (::rename(memoTemp.c_str(), memoPath_.c_str()) != 0)
      throwIoError(errno, IoKind::WriteMemo, memoPath_, "PACK");
    // From here the new table is committed: should its rename fail or never happen, the
    // next Open finds it under its temporary name and puts it in place.
    temps.disarm();
    stage(PackStage::MemoReplaced);
  }
  if (::rename(tableTemp.c_str(), tablePath_.c_str()) != 0)
    throwIoError(errno, IoKind::WriteTable, tablePath_, "PACK");
  temps.disarm();
  syncFolderOf(tablePath_);

  table_ = std::move(newTable);
  if (withMemo) memo_ = std::move(newMemo);
  memoReader_.reset();
  header_ = header;
  lockedRecords_.clear();
  appendLocked_ = false;
  count_ = header.recordCount;
  changed_ = appended_ = false;
  stage(PackStage::TableReplaced);
}

void TTzDbf::afterPack(std::uint32_t count) {
  count_ = count;
  header_.recordCount = count;
  changed_ = appended_ = editing_ = false;
  cacheCount_ = 0;
  recNo_ = 0;
  eof_ = count_ == 0;
  record_.assign(header_.recordLength, ' ');
  if (!eof_) loadRecord(1);
}

}  // namespace vantor::notes

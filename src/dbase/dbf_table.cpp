#include "dbase/dbf_table.h"

#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "dbase/dbf_codepage.h"
#include "dbase/dbf_memo.h"
#include "platform/ascii_case.h"

namespace vantor::notes {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kReadAheadBytes = 64 * 1024;
constexpr int kMemoLockTries = 11;
constexpr std::size_t kMemoReadAhead = 64 * 1024;

fs::path withoutExtension(const std::string& tablePath) {
  return fs::path(tablePath).replace_extension();
}

// Writes `bytes` to a new file beside `path` and links it to `path` unless a file is there
// already, which is then kept as it is. link() never replaces, unlike rename().
void createUnlessThere(const std::string& path, const std::string& bytes, IoKind kind,
                       const std::string& couldNot) {
  const std::string temp = path + ".new" + std::to_string(::getpid());
  DbfFile file;
  int err = file.open(temp, true);
  if (err != 0) throw DbfError(dbfErrorNumber(err, IoKind::Open, path), couldNot);
  try {
    file.writeAll(0, bytes.data(), bytes.size(), kind, "CREATE");
    file.sync(kind, "CREATE");
    if (::link(temp.c_str(), path.c_str()) != 0 && errno != EEXIST)
      throw DbfError(dbfErrorNumber(errno, IoKind::Open, path), couldNot);
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
  ::unlink(temp.c_str());
}

}  // namespace

std::string memoPathFor(const std::string& tablePath) {
  fs::path base = withoutExtension(tablePath);
  for (const char* ext : {".dbt", ".DBT"}) {
    std::string candidate = base.string() + ext;
    if (fileExists(candidate)) return candidate;
  }
  std::error_code ec;
  fs::path folder = base.parent_path().empty() ? fs::path(".") : base.parent_path();
  std::string wanted = base.filename().string() + ".dbt";
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    std::string name = entry.path().filename().string();
    if (platform::equalsIgnoringAsciiCase(name, wanted))
      return (base.parent_path() / name).string();
  }
  std::string tableExt = fs::path(tablePath).extension().string();
  bool upper = std::any_of(tableExt.begin(), tableExt.end(),
                           [](char c) { return std::isupper(static_cast<unsigned char>(c)); });
  return base.string() + (upper ? ".DBT" : ".dbt");
}

std::string packedMemoPathFor(const std::string& tablePath) {
  return withoutExtension(tablePath).string() + ".$$$";
}

std::string packedTablePathFor(const std::string& tablePath) {
  return withoutExtension(tablePath).string() + ".$$t";
}

// ---- streams ----

void DbfBlobStream::Write(std::string_view data) {
  if (mode_ != BlobMode::Write || released_)
    throw DbfError(dbferr::kAccessDenied, table_->context(table_->tablePath_, "MEMO"));
  data_.append(data);
}

void DbfBlobStream::Release() {
  if (released_) return;
  released_ = true;
  if (mode_ == BlobMode::Write) table_->storeMemo(field_, std::move(data_));
  data_.clear();
}

// ---- opening and closing ----

TTzDbf::~TTzDbf() {
  try {
    Close();
  } catch (...) {
    closeFiles();
  }
}

std::string TTzDbf::MemoFileName() const {
  return active_ && !memoPath_.empty() ? memoPath_ : memoPathFor(tablePath_);
}

std::string TTzDbf::context(const std::string& path, const char* op) const {
  return path + " [" + op + "]";
}

void TTzDbf::Open() {
  if (active_) Close();
  if (!fileExists(tablePath_) && !readOnly_) createTable();
  try {
    openFiles();
    readHeader();
    if (header_.hasMemoField()) {
      memoPath_ = memoPathFor(tablePath_);
      int err = memo_.open(memoPath_, false, readOnly_);
      if (err == ENOENT)
        throw DbfError(dbferr::kFileNotFound, "Memo file not found: " + memoPath_ + " [USE]");
      if (err != 0) throwIoError(err, IoKind::Open, memoPath_, "USE");
      if (!memo_.tryShareLock(exclusive_ && !readOnly_))
        throw DbfError(dbferr::kSharingViolation, context(memoPath_, "USE"));
    }
    active_ = true;
    changed_ = appended_ = editing_ = false;
    cacheCount_ = 0;
    record_.assign(header_.recordLength, ' ');
    recNo_ = 0;
    eof_ = count_ == 0;
    if (!eof_) loadRecord(1);
  } catch (...) {
    closeFiles();
    throw;
  }
}

void TTzDbf::createTable() {
  if (!fieldLines_)
    throw DbfError(dbferr::kFileNotFound,
                   "DbfFieldList is Nil trying to create a database: " + tablePath_ + " [CREATE]");
  if (fieldLines_->empty())
    throw DbfError(dbferr::kFileNotFound, "FieldList.Count is <= 0 trying to create a database: " +
                                              tablePath_ + " [CREATE]");
  std::vector<dbf::FieldDef> fields;
  for (const auto& line : *fieldLines_) fields.push_back(dbf::parseFieldLine(line));
  dbf::checkMemoFields(fields, tablePath_, "CREATE");
  dbf::TableHeader header = dbf::newTableHeader(fields);
  const std::string couldNot = "Could not create \"" + tablePath_ + "\" [CREATE]";

  // The memo file comes first and the table appears last, whole, under its name: a table
  // file that exists always has its memo file and a complete header. Neither replaces a
  // file that is there: another process may have created the pair meanwhile and written to
  // it.
  if (header.hasMemoField()) {
    std::string memoPath = memoPathFor(tablePath_);
    createUnlessThere(memoPath, dbf::newMemoFileHeader(memoPath), IoKind::WriteMemo, couldNot);
  }
  auto prefix = dbf::headerPrefix(header);
  std::string bytes(prefix.begin(), prefix.end());
  bytes += dbf::descriptorBytes(header);
  bytes += dbf::kEndOfFile;
  createUnlessThere(tablePath_, bytes, IoKind::WriteTable, couldNot);
  syncFolderOf(tablePath_);
}

void TTzDbf::openFiles() {
  // A pack by another process replaces the table by rename; an open that raced with it
  // holds the old file and tries again on the new one.
  for (int attempt = 0; attempt < 8; ++attempt) {
    int err = table_.open(tablePath_, false, readOnly_);
    if (err != 0) throwIoError(err, IoKind::Open, tablePath_, "USE");
    if (!table_.tryShareLock(exclusive_ && !readOnly_))
      throw DbfError(dbferr::kSharingViolation, context(tablePath_, "USE"));
    if (!table_.isStillAt(tablePath_)) continue;
    if (finishInterruptedPack()) continue;
    return;
  }
  throw DbfError(dbferr::kSharingViolation, context(tablePath_, "USE"));
}

// Holding a share lock on the table proves no pack is running. A packed table left without
// its "$$$" memo file means the memo file was already replaced: the table is completed by
// its rename. Any other leftovers are from a pack that never reached its commit.
bool TTzDbf::finishInterruptedPack() {
  const std::string tableTemp = packedTablePathFor(tablePath_);
  const std::string memoTemp = packedMemoPathFor(tablePath_);
  if (!fileExists(tableTemp)) {
    if (fileExists(memoTemp)) ::unlink(memoTemp.c_str());
    return false;
  }
  bool complete = false;
  if (!fileExists(memoTemp)) {
    DbfFile temp;
    if (temp.open(tableTemp, false) == 0) {
      char prefix[dbf::kPrefixSize];
      std::uint64_t size = temp.size();
      if (temp.readSome(0, prefix, sizeof prefix) == sizeof prefix) {
        std::uint64_t expected = dbf::getU16(prefix + 8) +
                                 std::uint64_t(dbf::getU32(prefix + 4)) * dbf::getU16(prefix + 10) +
                                 1;
        char last = 0;
        complete =
            size == expected && temp.readSome(size - 1, &last, 1) == 1 && last == dbf::kEndOfFile;
      }
    }
  }
  if (complete && ::rename(tableTemp.c_str(), tablePath_.c_str()) == 0) {
    syncFolderOf(tablePath_);
    return true;
  }
  ::unlink(tableTemp.c_str());
  ::unlink(memoTemp.c_str());
  return false;
}

void TTzDbf::readHeader() {
  const std::uint64_t size = table_.size();
  char prefix[dbf::kPrefixSize];
  if (size < dbf::kPrefixSize) throw DbfError(dbferr::kNotDbase, context(tablePath_, "USE"));
  table_.readExact(0, prefix, sizeof prefix, "USE");
  std::uint16_t headerLength = dbf::getU16(prefix + 8);
  if (headerLength > size) throw DbfError(dbferr::kUnexpectedEof, context(tablePath_, "USE"));
  std::string bytes(std::max<std::size_t>(headerLength, dbf::kPrefixSize), '\0');
  table_.readExact(0, bytes.data(), bytes.size(), "USE");
  header_ = dbf::parseTableHeader(bytes, tablePath_);
  descriptors_ = bytes.substr(dbf::kPrefixSize);
  count_ = header_.recordCount;
  // A count of records the file cannot hold is refused now, not halfway through a scan. An
  // append writes its record before the count, so a sound file is never shorter.
  if (header_.headerLength + std::uint64_t(count_) * header_.recordLength > size)
    throw DbfError(dbferr::kUnexpectedEof, context(tablePath_, "USE"));
  count_ = committedCount(count_);
}

// An append raises the count before it writes the new record's flag over the end-of-file
// marker (AppendRec). A last counted record still flagged as the end of the file is one whose
// writer was stopped between the two: it is not a record yet, as readers that stop at the
// marker see it too.
std::uint32_t TTzDbf::committedCount(std::uint32_t count) const {
  if (count == 0) return 0;
  char flag = 0;
  table_.readExact(header_.recordOffset(count), &flag, 1, "READ");
  return flag == dbf::kEndOfFile ? count - 1 : count;
}

void TTzDbf::Close() {
  if (!active_) return;
  try {
    // The count on disk as it stands: never lowered, since another open may be between
    // the last two steps of an append.
    if (changed_ || appended_) writeHeader(std::max(count_, countOnDisk(false)));
  } catch (...) {
    closeFiles();
    throw;
  }
  closeFiles();
}

void TTzDbf::closeFiles() noexcept {
  UnLock();
  table_.close();
  memo_.close();
  memoReader_.reset();
  active_ = false;
  editing_ = false;
  eof_ = true;
  recNo_ = 0;
  cacheCount_ = 0;
  cache_.clear();
}

void TTzDbf::requireActive(const char* op) const {
  if (!active_) throw DbfError(dbferr::kBeyondRange, "Table not open: " + context(tablePath_, op));
}

void TTzDbf::requireRecord(const char* op) const {
  requireActive(op);
  if (recNo_ < 1 || recNo_ > count_) throw DbfError(dbferr::kBeyondRange, context(tablePath_, op));
}

std::uint32_t TTzDbf::countOnDisk(bool committedOnly) const {
  char bytes[4];
  table_.readExact(4, bytes, sizeof bytes, "READ");
  std::uint32_t count = dbf::getU32(bytes);
  // A count that does not fit the file is not trusted.
  std::uint64_t end = header_.headerLength + std::uint64_t(count) * header_.recordLength;
  if (end > table_.size()) return 0;
  return committedOnly ? committedCount(count) : count;
}

void TTzDbf::writeHeader(std::uint32_t count) {
  table_.readExact(16, header_.kept.data(), header_.kept.size(), "WRITE");
  header_.recordCount = count;
  auto prefix = dbf::headerPrefix(header_);
  table_.writeAll(0, prefix.data(), prefix.size(), IoKind::WriteTable, "WRITE");
}

// ---- moving ----

void TTzDbf::loadRecord(std::uint32_t recNo) {
  const std::size_t length = header_.recordLength;
  if (recNo < cacheFirst_ || recNo >= cacheFirst_ + cacheCount_) {
    std::uint32_t want = std::min<std::uint32_t>(
        count_ - recNo + 1, std::max<std::size_t>(1, kReadAheadBytes / length));
    cache_.resize(std::size_t(want) * length);
    std::size_t got = table_.readSome(header_.recordOffset(recNo), cache_.data(), cache_.size());
    cacheFirst_ = recNo;
    cacheCount_ = static_cast<std::uint32_t>(got / length);
    if (cacheCount_ == 0) throw DbfError(dbferr::kUnexpectedEof, context(tablePath_, "READ"));
    for (std::uint32_t i = 0; i < cacheCount_; ++i)
      oemToAnsiInPlace(cache_.data() + std::size_t(i) * length + 1, length - 1);
  }
  record_.assign(cache_, std::size_t(recNo - cacheFirst_) * length, length);
  recNo_ = recNo;
}

void TTzDbf::Next() {
  requireActive("NEXT");
  editing_ = false;
  if (eof_) return;
  if (recNo_ >= count_) {
    eof_ = true;
    return;
  }
  loadRecord(recNo_ + 1);
}

void TTzDbf::Go(std::uint32_t recNo) {
  requireActive("GO");
  if (recNo < 1 || recNo > count_) throw DbfError(dbferr::kBeyondRange, context(tablePath_, "GO"));
  editing_ = false;
  loadRecord(recNo);
  eof_ = false;
}

bool TTzDbf::Deleted() const {
  requireActive("READ");
  return recNo_ >= 1 && record_[0] == dbf::kDeleted;
}

// ---- fields ----

std::size_t TTzDbf::fieldIndex(std::string_view name) const {
  for (std::size_t i = 0; i < header_.fields.size(); ++i)
    if (platform::equalsIgnoringAsciiCase(header_.fields[i].name, name)) return i;
  throw DbfError(dbferr::kBeyondRange,
                 "Field not found: " + std::string(name) + " " + context(tablePath_, "FIELD"));
}

std::string TTzDbf::FieldText(std::string_view name) const {
  requireActive("READ");
  const dbf::FieldDef& f = header_.fields[fieldIndex(name)];
  const std::string& source = editing_ ? buffer_ : record_;
  return source.substr(f.offset, f.length);
}

void TTzDbf::startEditing() {
  if (editing_) return;
  buffer_ = recNo_ >= 1 ? record_ : std::string(header_.recordLength, ' ');
  editing_ = true;
}

void TTzDbf::putField(std::size_t field, std::string_view text) {
  const dbf::FieldDef& f = header_.fields[field];
  startEditing();
  std::string value(text.substr(0, f.length));
  value.resize(f.length, ' ');
  buffer_.replace(f.offset, f.length, value);
}

void TTzDbf::SetFieldText(std::string_view name, std::string_view text) {
  requireActive("EDIT");
  putField(fieldIndex(name), text);
}

// ---- memos ----

std::unique_ptr<DbfBlobStream> TTzDbf::CreateBlobStreamByName(std::string_view name,
                                                              BlobMode mode) {
  requireActive("MEMO");
  std::size_t field = fieldIndex(name);
  if (header_.fields[field].type != 'M')
    throw DbfError(dbferr::kInvalidFieldType, context(tablePath_, "MEMO"));
  std::unique_ptr<DbfBlobStream> stream(new DbfBlobStream(*this, field, mode));
  if (mode == BlobMode::Read) stream->data_ = readMemo(field);
  return stream;
}

std::string TTzDbf::ReadBlob(std::string_view name) {
  return CreateBlobStreamByName(name, BlobMode::Read)->bytes();
}

void TTzDbf::WriteBlob(std::string_view name, std::string_view data) {
  auto stream = CreateBlobStreamByName(name, BlobMode::Write);
  stream->Write(data);
  stream->Release();
}

std::string TTzDbf::readMemo(std::size_t field) const {
  const dbf::FieldDef& f = header_.fields[field];
  const std::string& source = editing_ ? buffer_ : record_;
  auto block = dbf::parseMemoRef(std::string_view(source).substr(f.offset, f.length));
  if (!block) throw DbfError(dbferr::kInvalidMemoAddress, context(memoPath_, "MEMO"));
  if (*block == 0 || recNo_ < 1) return {};
  if (!memoReader_) memoReader_ = std::make_unique<dbf::MemoReader>(memo_, kMemoReadAhead);
  std::string data = memoReader_->read(*block);
  if (isTextMemo(data)) oemToAnsiInPlace(data.data(), data.size());
  return data;
}

void TTzDbf::storeMemo(std::size_t field, std::string data) {
  requireActive("MEMO");
  std::uint64_t block = 0;
  if (!data.empty()) {
    if (isTextMemo(data)) ansiToOemInPlace(data.data(), data.size());
    bool locked = exclusive_;
    for (int attempt = 0; !locked && attempt < kMemoLockTries; ++attempt) {
      if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      locked = memo_.tryLockRange(dbf::kMemoLockOffset, 1);
    }
    if (!locked) throw DbfError(dbferr::kCannotLockMemo, context(memoPath_, "MEMO"));
    memoReader_.reset();
    try {
      block = dbf::appendMemo(memo_, data);
    } catch (...) {
      if (!exclusive_) memo_.unlockRange(dbf::kMemoLockOffset, 1);
      throw;
    }
    if (!exclusive_) memo_.unlockRange(dbf::kMemoLockOffset, 1);
    // A dBASE III table now holds a memo in the dBASE IV layout: say so in its header.
    if (header_.version == dbf::kVersionDbase3Memo) {
      header_.version = dbf::kVersionMemo;
      char version = static_cast<char>(header_.version);
      table_.writeAll(0, &version, 1, IoKind::WriteTable, "MEMO");
    }
  }
  putField(field, dbf::memoRefText(block));
}

// ---- writing records ----

bool TTzDbf::ALock() {
  requireActive("APPEND");
  if (exclusive_ || appendLocked_) return true;
  appendLocked_ = table_.tryLockRange(dbf::kLockBase + 1, 1);
  return appendLocked_;
}

bool TTzDbf::RLock() {
  requireRecord("LOCK");
  if (exclusive_ || lockedRecords_.count(recNo_)) return true;
  if (!table_.tryLockRange(dbf::kLockBase + header_.recordOffset(recNo_), header_.recordLength))
    return false;
  lockedRecords_.insert(recNo_);
  return true;
}

void TTzDbf::UnLock() {
  if (!table_.isOpen()) {
    appendLocked_ = false;
    lockedRecords_.clear();
    return;
  }
  if (appendLocked_) table_.unlockRange(dbf::kLockBase + 1, 1);
  appendLocked_ = false;
  for (std::uint32_t k : lockedRecords_)
    table_.unlockRange(dbf::kLockBase + header_.recordOffset(k), header_.recordLength);
  lockedRecords_.clear();
}

void TTzDbf::AppendRec() {
  requireActive("APPEND");
  if (!exclusive_ && !appendLocked_)
    throw DbfError(dbferr::kLockViolation,
                   "File must be locked to append: " + tablePath_ + " [APPEND]");
  startEditing();
  // Another process may have appended since Open; the append lock keeps it out now.
  std::uint32_t n = exclusive_ ? count_ : std::max(count_, countOnDisk());
  if (n == UINT32_MAX) throw DbfError(dbferr::kBeyondRange, context(tablePath_, "APPEND"));
  // Three steps, so that every reader sees the same records whenever the writer stops: the
  // record goes in still flagged as the end of the file, with a new marker after it; then
  // the count is raised; last, its flag turns live. Readers that count and readers that
  // stop at the marker both see the record only after the last step (committedCount).
  const std::uint64_t at = header_.recordOffset(n + 1);
  std::string bytes = bufferOnDisk();
  bytes[0] = dbf::kEndOfFile;
  bytes += dbf::kEndOfFile;
  table_.writeAll(at, bytes.data(), bytes.size(), IoKind::WriteTable, "APPEND");
  // The count goes to disk at once, so a crash before Close keeps the new record.
  char word[4];
  dbf::putU32(word, n + 1);
  table_.writeAll(4, word, 4, IoKind::WriteTable, "APPEND");
  const char live = dbf::kLive;
  table_.writeAll(at, &live, 1, IoKind::WriteTable, "APPEND");
  count_ = n + 1;
  appended_ = true;
  editing_ = false;
  cacheCount_ = 0;
}

void TTzDbf::requireRecordLock(const char* verb, const char* op) const {
  requireRecord(op);
  if (!exclusive_ && !lockedRecords_.count(recNo_))
    throw DbfError(dbferr::kRecordNotLocked, std::string("Record must be locked to ") + verb +
                                                 ": " + context(tablePath_, op));
}

std::string TTzDbf::bufferOnDisk() const {
  std::string bytes = buffer_;
  ansiToOemInPlace(bytes.data() + 1, bytes.size() - 1);
  return bytes;
}

void TTzDbf::ReplaceRec() {
  requireRecordLock("update", "REPLACE");
  startEditing();
  // A replaced record is live: an edit of a note another program marked deleted must not
  // be dropped by the pack that follows.
  buffer_[0] = dbf::kLive;
  std::string bytes = bufferOnDisk();
  table_.writeAll(header_.recordOffset(recNo_), bytes.data(), bytes.size(), IoKind::WriteTable,
                  "REPLACE");
  record_ = buffer_;
  editing_ = false;
  changed_ = true;
  cacheCount_ = 0;
}

void TTzDbf::DeleteRec() {
  requireRecordLock("delete", "DELETE");
  char flag = dbf::kDeleted;
  table_.writeAll(header_.recordOffset(recNo_), &flag, 1, IoKind::WriteTable, "DELETE");
  record_[0] = flag;
  changed_ = true;
  cacheCount_ = 0;
}

}  // namespace vantor::notes

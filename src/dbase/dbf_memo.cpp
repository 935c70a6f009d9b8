/*
 * Reads and appends memo texts. MemoReader keeps one read-ahead window over the file, so small
 * reads near each other cost one system read. read accepts both the dBASE IV layout, with a marker
 * and a length, and the dBASE III layout ending at 0x1A. appendMemo writes each new memo at a
 * block boundary and restores the old state when writing fails.
 */
#include "dbase/dbf_memo.h"

#include <algorithm>

#include "dbase/dbf_layout.h"

namespace vantor::notes::dbf {
namespace {

bool hasDbase4Marker(const char* h) {
  return static_cast<unsigned char>(h[0]) == 0xFF && static_cast<unsigned char>(h[1]) == 0xFF &&
         h[2] == 0x08 && h[3] == 0x00;
}

DbfError badAddress(const DbfFile& memo) {
  return DbfError(dbferr::kInvalidMemoAddress, memo.path() + " [MEMO]");
}

}  // namespace

std::uint64_t MemoReader::fileSize() {
  if (!size_) size_ = memo_.size();
  return *size_;
}

std::size_t MemoReader::get(std::uint64_t offset, char* out, std::size_t n) {
  const std::uint64_t windowEnd = windowStart_ + windowSize_;
  if (offset >= windowStart_ && offset + n <= windowEnd) {
    std::copy_n(window_.data() + (offset - windowStart_), n, out);
    return n;
  }
  // Requests at least as big as the window bypass it and leave it unchanged.
  if (n >= readAhead_) return memo_.readSome(offset, out, n);
  if (window_.size() != readAhead_) window_.resize(readAhead_);
  // The window is refilled from the requested offset; near the end of the file it holds fewer
  // bytes, and only those are copied out.
  windowSize_ = memo_.readSome(offset, window_.data(), readAhead_);
  windowStart_ = offset;
  std::size_t got = std::min(n, windowSize_);
  std::copy_n(window_.data(), got, out);
  return got;
}

std::string MemoReader::read(std::uint64_t block) {
  // Block 0 is the file header, and the limit keeps block times 512 from overflowing.
  if (block == 0 || block > UINT64_MAX / kBlockSize) throw badAddress(memo_);
  const std::uint64_t start = block * kBlockSize;
  char h[kMemoHeaderSize];
  std::size_t got = get(start, h, sizeof h);
  if (got == 0) throw badAddress(memo_);
  if (got == sizeof h && hasDbase4Marker(h)) {
    std::uint32_t length = getU32(h + 4);
    // A length below 8 cannot even cover the eight header bytes.
    if (length < kMemoHeaderSize) throw badAddress(memo_);
    // The length is checked against the file before anything is allocated for it.
    bool inWindow = start >= windowStart_ && start + length <= windowStart_ + windowSize_;
    if (!inWindow && start + length > fileSize())
      throw DbfError(dbferr::kUnexpectedEof, memo_.path() + " [MEMO]");
    if (length - kMemoHeaderSize > kMaxMemoLength) throw badAddress(memo_);
    std::string data(length - kMemoHeaderSize, '\0');
    if (get(start + kMemoHeaderSize, data.data(), data.size()) != data.size())
      throw DbfError(dbferr::kUnexpectedEof, memo_.path() + " [MEMO]");
    return data;
  }
  // dBASE III layout: the memo runs to the first 0x1A or to the end of the file.
  std::string data;
  char chunk[kBlockSize];
  for (std::uint64_t at = start;;) {
    std::size_t n = get(at, chunk, sizeof chunk);
    std::string_view piece(chunk, n);
    auto end = piece.find(kEndOfFile);
    data.append(piece.substr(0, end));
    if (data.size() > kMaxMemoLength) throw badAddress(memo_);
    // A chunk shorter than 512 bytes means the file ended, so a memo without 0x1A runs to the end
    // of the file.
    if (end != std::string_view::npos || n < sizeof chunk) break;
    at += n;
  }
  return data;
}

std::optional<std::uint32_t> MemoReader::dbase4Length(std::uint64_t block) {
  if (block == 0 || block > UINT64_MAX / kBlockSize) return std::nullopt;
  char h[kMemoHeaderSize];
  // Unlike read, every doubt gives nullopt instead of an error; a dBASE III memo also gives
  // nullopt.
  if (get(block * kBlockSize, h, sizeof h) != sizeof h || !hasDbase4Marker(h)) return std::nullopt;
  std::uint32_t length = getU32(h + 4);
  if (length < kMemoHeaderSize || length - kMemoHeaderSize > kMaxMemoLength ||
      block * kBlockSize + length > fileSize())
    return std::nullopt;
  return length;
}

std::string memoWithHeader(std::string_view data) {
  std::string out(kMemoHeaderSize, '\0');
  out[0] = out[1] = static_cast<char>(0xFF);
  out[2] = 0x08;
  putU32(out.data() + 4, static_cast<std::uint32_t>(data.size() + kMemoHeaderSize));
  out.append(data);
  return out;
}

std::uint64_t appendMemo(DbfFile& memo, std::string_view data) {
  if (data.size() > kMaxMemoLength)
    throw DbfError(dbferr::kMemoWriteError, memo.path() + " [MEMO]");
  const std::uint64_t oldSize = memo.size();
  // The new memo never starts in block 0, which the header occupies; the gap from the old end to
  // its block is filled with zeros.
  const std::uint64_t block = std::max<std::uint64_t>(1, blocksFor(oldSize));
  char oldWord[4] = {};
  memo.readSome(0, oldWord, sizeof oldWord);
  char word[4];
  try {
    // While writing, the first header word holds kNextBlockWhileWriting; it gets the real next
    // free block only after the memo is fully written.
    putU32(word, kNextBlockWhileWriting);
    memo.writeAll(0, word, 4, IoKind::WriteMemo, "MEMO");
    std::string piece(block * kBlockSize - oldSize, '\0');
    piece += memoWithHeader(data);
    memo.writeAll(oldSize, piece.data(), piece.size(), IoKind::WriteMemo, "MEMO");
    putU32(word, static_cast<std::uint32_t>(blocksFor(oldSize + piece.size())));
    memo.writeAll(0, word, 4, IoKind::WriteMemo, "MEMO");
  } catch (const DbfError&) {
    // Leave the file as it was, header word included, so nothing points at a torn memo.
    try {
      // A failure while undoing is swallowed, so the first error is the one that reaches the
      // caller.
      memo.truncate(oldSize, IoKind::WriteMemo, "MEMO");
      if (oldSize >= 4) memo.writeAll(0, oldWord, 4, IoKind::WriteMemo, "MEMO");
    } catch (const DbfError&) {
    }
    throw;
  }
  return block;
}

}  // namespace vantor::notes::dbf

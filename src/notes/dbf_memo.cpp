/*
 * Reads and appends memo blocks in a memo file. The start of a memo is its block number times
 * kBlockSize. A memo with the dBASE IV header records its own length, header included. Any other
 * memo runs to the end marker. New memos always go after the current end of the file, so no
 * existing memo is rewritten. The header word at offset 0 is updated around each append.
 */
#include "notes/dbf_memo.h"

#include "notes/dbf_layout.h"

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

// Block 0 holds the file header, so it is never a memo. Neither is a block that starts at or past
// the end of the file.
std::string readMemoBytes(const DbfFile& memo, std::uint64_t block) {
  const std::uint64_t fileSize = memo.size();
  if (block == 0) throw badAddress(memo);
  const std::uint64_t start = block * kBlockSize;
  if (start >= fileSize) throw badAddress(memo);
  char h[kMemoHeaderSize];
  std::size_t got = memo.readSome(start, h, sizeof h);
  // A short read, for example a memo in the last few bytes of the file, cannot carry the dBASE IV
  // marker, so it is read in the dBASE III layout.
  if (got == sizeof h && hasDbase4Marker(h)) {
    std::uint32_t length = getU32(h + 4);
    if (length < kMemoHeaderSize) throw badAddress(memo);
    if (start + length > fileSize)
      throw DbfError(dbferr::kUnexpectedEof, memo.path() + " [MEMO]");
    // The stored length counts the header, so the memo text is that length minus kMemoHeaderSize.
    std::string data(length - kMemoHeaderSize, '\0');
    memo.readExact(start + kMemoHeaderSize, data.data(), data.size(), "MEMO");
    return data;
  }
  // dBASE III layout: the memo runs to the first 0x1A or to the end of the file.
  std::string data;
  char chunk[4096];
  for (std::uint64_t at = start; at < fileSize;) {
    std::size_t n = memo.readSome(at, chunk, sizeof chunk);
    if (n == 0) break;
    std::string_view piece(chunk, n);
    auto end = piece.find(kEndOfFile);
    data.append(piece.substr(0, end));
    if (end != std::string_view::npos) break;
    at += n;
  }
  return data;
}

std::optional<std::uint32_t> dbase4MemoLength(const DbfFile& memo, std::uint64_t block,
                                              std::uint64_t fileSize) {
  // Reports failure as nullopt rather than throwing. A block equal to fileSize / kBlockSize passes
  // this test, but the short header read below then rejects it.
  if (block == 0 || block > fileSize / kBlockSize) return std::nullopt;
  char h[kMemoHeaderSize];
  if (memo.readSome(block * kBlockSize, h, sizeof h) != sizeof h || !hasDbase4Marker(h))
    return std::nullopt;
  std::uint32_t length = getU32(h + 4);
  if (length < kMemoHeaderSize || block * kBlockSize + length > fileSize) return std::nullopt;
  return length;
}

std::string memoWithHeader(std::string_view data) {
  std::string out(kMemoHeaderSize, '\0');
  out[0] = out[1] = static_cast<char>(0xFF);
  out[2] = 0x08;
  // The length written counts the header itself, matching what readMemoBytes subtracts.
  putU32(out.data() + 4, static_cast<std::uint32_t>(data.size() + kMemoHeaderSize));
  out.append(data);
  return out;
}

std::uint64_t appendMemo(DbfFile& memo, std::string_view data) {
  // The limit keeps the data plus its header within 0x7FFFFFFF, so the header's length word cannot
  // overflow.
  if (data.size() > 0x7FFFFFFFu - kMemoHeaderSize)
    throw DbfError(dbferr::kMemoWriteError, memo.path() + " [MEMO]");
  const std::uint64_t oldSize = memo.size();
  // The new memo gets a block number of at least 1, so it never overlaps the header block. Zero
  // bytes pad the file from its old end up to the start of that block.
  const std::uint64_t block = std::max<std::uint64_t>(1, blocksFor(oldSize));
  char oldWord[4] = {};
  memo.readSome(0, oldWord, sizeof oldWord);
  char word[4];
  try {
    // While the memo is being written, the header word holds kNextBlockWhileWriting. It gets the
    // new block count only after the memo bytes are in the file.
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
      memo.truncate(oldSize, IoKind::WriteMemo, "MEMO");
      // A file shorter than 4 bytes had no header word to put back. Errors while restoring are
      // dropped so that the first error is the one rethrown.
      if (oldSize >= 4) memo.writeAll(0, oldWord, 4, IoKind::WriteMemo, "MEMO");
    } catch (const DbfError&) {
    }
    throw;
  }
  return block;
}

}  // namespace vantor::notes::dbf

#pragma once
// Memo file blocks: reading a memo in the dBASE IV layout (FF FF 08 00, length, data) or
// the older dBASE III layout (data up to 0x1A), and placing a new memo at the file's end.
// Every block number and length from the file is checked against the file's real size.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dbase/dbf_file.h"

namespace vantor::notes::dbf {

// The longest memo the table stores and reads. A memo's length comes from the file, and a
// sparse or damaged memo file can claim gigabytes in a few bytes: nothing longer is read
// into memory, and nothing longer is written, so every memo written reads back.
inline constexpr std::uint32_t kMaxMemoLength = 64u << 20;

// Reads memos from a memo file through a window of read-ahead, so a memo of a few
// kilobytes costs one read and a walk over consecutive memos costs one read per window.
class MemoReader {
 public:
  MemoReader(const DbfFile& memo, std::size_t readAhead) : memo_(memo), readAhead_(readAhead) {}

  // The stored bytes of the memo at `block`, not converted. Throws 1003 for a block at or
  // past the end of the file or a memo longer than kMaxMemoLength, and 213 for a length
  // that runs past the end of the file.
  std::string read(std::uint64_t block);

  // Length of the memo at `block` including its 8-byte header when it has the dBASE IV
  // layout and lies wholly inside the file; nullopt otherwise.
  std::optional<std::uint32_t> dbase4Length(std::uint64_t block);

 private:
  std::uint64_t fileSize();
  // Copies up to n bytes at offset; fewer only at the end of the file.
  std::size_t get(std::uint64_t offset, char* out, std::size_t n);

  const DbfFile& memo_;
  std::size_t readAhead_;
  std::string window_;  // allocated once, holds windowSize_ valid bytes
  std::size_t windowSize_ = 0;
  std::uint64_t windowStart_ = 0;
  std::optional<std::uint64_t> size_;
};

// Blocks that `length` bytes occupy.
inline std::uint64_t blocksFor(std::uint64_t length) { return (length + 511) / 512; }

// The 8-byte memo header and the data, as one piece.
std::string memoWithHeader(std::string_view data);

// Writes `data` as a new memo at the first block boundary at or after the file's end
// (block 1 at least), zero-filling the gap, and returns its block. The header's next-free
// word reads 0x7FFFFFFF while the memo is written and the true next free block afterwards.
// On failure the file is cut back to its old size. Throws 1005 for data longer than
// kMaxMemoLength.
std::uint64_t appendMemo(DbfFile& memo, std::string_view data);

}  // namespace vantor::notes::dbf

#pragma once
// Byte layout of the dBASE IV table file and its memo file with 512-byte blocks, as this
// component writes them, and the parts of other dBASE variants it reads.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor::notes::dbf {

inline constexpr std::size_t kPrefixSize = 32;             // fixed part of the table header
inline constexpr std::size_t kDescriptorSize = 32;         // one field descriptor
inline constexpr unsigned char kVersionMemo = 0x8B;        // dBASE IV with memo file
inline constexpr unsigned char kVersionPlain = 0x03;       // no memo field
inline constexpr unsigned char kVersionDbase3Memo = 0x83;  // dBASE III with memo file
inline constexpr char kFieldsEnd = 0x0D;
inline constexpr char kEndOfFile = 0x1A;
inline constexpr char kLive = ' ';
inline constexpr char kDeleted = '*';
// Region locks lie far beyond any real table so they never block plain reads and writes.
inline constexpr std::uint64_t kLockBase = 0x40000000;
inline constexpr std::size_t kMemoRefWidth = 10;

inline constexpr std::uint64_t kBlockSize = 512;
inline constexpr std::size_t kMemoFileHeaderSize = 24;
inline constexpr std::size_t kMemoHeaderSize = 8;  // FF FF 08 00 and the length
inline constexpr std::uint32_t kNextBlockWhileWriting = 0x7FFFFFFF;
inline constexpr std::uint64_t kMemoLockOffset = 10;

struct FieldDef {
  std::string name;  // upper-case, at most 10 characters
  char type = 'C';
  unsigned length = 0;
  unsigned decimals = 0;
  std::size_t offset = 0;  // in the record; byte 0 is the deletion flag
};

struct TableHeader {
  unsigned char version = kVersionMemo;
  std::uint32_t recordCount = 0;
  std::uint16_t headerLength = 0;
  std::uint16_t recordLength = 0;
  std::array<char, 12> kept{};  // bytes 16 to 27, carried over unchanged on every rewrite
  std::vector<FieldDef> fields;

  bool hasMemoField() const;
  std::uint64_t recordOffset(std::uint32_t recNo) const {
    return headerLength + std::uint64_t(recNo - 1) * recordLength;
  }
};

bool isKnownVersion(unsigned char version);

// Parses one line of a field list, "cat, C, 40, 0": name, type, length, decimals.
// Throws DbfError 211 for an unknown type or a length the type cannot have.
FieldDef parseFieldLine(std::string_view line);

// Throws DbfError 211 (context "<path> [<op>]") unless the fields hold at most one memo
// field and it is kMemoRefWidth wide: Pack rewrites the block number of that one field, so
// any other memo layout would lose memo contents there.
void checkMemoFields(const std::vector<FieldDef>& fields, const std::string& path, const char* op);

// Header of a new table for the fields: version, lengths, descriptors and 0x0D.
TableHeader newTableHeader(const std::vector<FieldDef>& fields);
std::string descriptorBytes(const TableHeader& header);  // from byte 32 up to and with 0x0D

// Reads the header from the first bytes of a table file. `bytes` holds at least the first
// 32 bytes and at most the header length; throws DbfError 210 for what is not a table and
// 211 for memo fields checkMemoFields refuses.
TableHeader parseTableHeader(std::string_view bytes, const std::string& path);

// The 32 fixed bytes as written: version, today's date, count, lengths, bytes 16-27 kept.
std::array<char, kPrefixSize> headerPrefix(const TableHeader& header);

void putU32(char* at, std::uint32_t value);
void putU16(char* at, std::uint16_t value);
std::uint32_t getU32(const char* at);
std::uint16_t getU16(const char* at);

// Block number as the memo field holds it: right-aligned in 10 characters, blank-padded.
std::string memoRefText(std::uint64_t block);
// Block number of a memo field's text; 0 for blanks or "0", nullopt for anything not a number.
std::optional<std::uint64_t> parseMemoRef(std::string_view text);

// The 24-byte header of a new memo file: next free block 1, base name, 0x02 0x01, 512.
std::string newMemoFileHeader(const std::string& memoPath);
bool hasStandardMemoFileHeader(std::string_view header24, const std::string& memoPath);

}  // namespace vantor::notes::dbf

/*
 * Converts the table header between bytes and TableHeader, and parses the text field lines a new
 * table is made from. newTableHeader lays the fields out one after another behind the deletion
 * flag. descriptorBytes and headerPrefix turn a header into bytes, and parseTableHeader reads them
 * back, refusing what does not look like a table. Numbers are little-endian.
 */
#include "dbase/dbf_layout.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>

#include "dbase/dbf_error.h"
#include "platform/ascii_case.h"

namespace vantor::notes::dbf {
namespace {

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::optional<unsigned> parseNumber(std::string_view s) {
  if (s.empty() || s.size() > 5) return std::nullopt;
  unsigned value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + unsigned(c - '0');
  }
  return value;
}

[[noreturn]] void badField(std::string_view line) {
  throw DbfError(dbferr::kInvalidFieldType, "Field definition: " + std::string(line) + " [CREATE]");
}

}  // namespace

bool TableHeader::hasMemoField() const {
  return std::any_of(fields.begin(), fields.end(), [](const FieldDef& f) { return f.type == 'M'; });
}

bool isKnownVersion(unsigned char version) {
  switch (version) {
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x83:
    case 0x8B:
    case 0x8C:
    case 0xF5:
      return true;
    default:
      return false;
  }
}

FieldDef parseFieldLine(std::string_view line) {
  std::vector<std::string_view> parts;
  std::string_view rest = line;
  while (true) {
    auto comma = rest.find(',');
    // Every piece is trimmed, so "cat , c , 40" gives name cat, type c and length 40. A fourth
    // piece is the decimals; any further pieces are ignored.
    parts.push_back(trimBlanks(rest.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  if (parts.size() < 3 || parts[0].empty() || parts[1].size() != 1) badField(line);
  FieldDef f;
  // Names are cut to ten characters and upper-cased, so "description1" becomes "DESCRIPTIO".
  for (char c : parts[0].substr(0, 10)) f.name += platform::upperAscii(c);
  f.type = platform::upperAscii(parts[1][0]);
  auto length = parseNumber(parts[2]);
  // Decimals must be a number even for types that ignore them, so "d, D, 8, x" is refused.
  auto decimals = parts.size() > 3 ? parseNumber(parts[3]) : std::optional<unsigned>(0);
  if (!length || !decimals) badField(line);
  f.length = *length;
  switch (f.type) {
    case 'C':
      if (f.length == 0 || f.length > 254) badField(line);
      break;
    case 'N':
    case 'F':
      if (f.length == 0 || f.length > 20) badField(line);
      f.decimals = *decimals;
      break;
    case 'M':
      f.length = 10;
      break;
    case 'D':
      f.length = 8;
      break;
    case 'L':
      f.length = 1;
      break;
    default:
      badField(line);
  }
  return f;
}

void checkMemoFields(const std::vector<FieldDef>& fields, const std::string& path, const char* op) {
  int memoFields = 0;
  for (const FieldDef& f : fields)
    if (f.type == 'M' && (++memoFields > 1 || f.length != kMemoRefWidth))
      throw DbfError(dbferr::kInvalidFieldType, path + " [" + op + "]");
}

TableHeader newTableHeader(const std::vector<FieldDef>& fields) {
  TableHeader h;
  h.fields = fields;
  // Offset 1 skips the deletion flag. Fields of length 40 (C) and then a memo get offsets 1 and 41
  // and a record length of 51.
  std::size_t offset = 1;
  for (auto& f : h.fields) {
    f.offset = offset;
    offset += f.length;
  }
  h.version = h.hasMemoField() ? kVersionMemo : kVersionPlain;
  // 32 fixed bytes, 32 per field and the closing 0x0D: two fields give 97.
  h.headerLength = static_cast<std::uint16_t>(kPrefixSize + kDescriptorSize * fields.size() + 1);
  h.recordLength = static_cast<std::uint16_t>(offset);
  return h;
}

std::string descriptorBytes(const TableHeader& header) {
  std::string out(kDescriptorSize * header.fields.size() + 1, '\0');
  for (std::size_t i = 0; i < header.fields.size(); ++i) {
    const FieldDef& f = header.fields[i];
    char* d = out.data() + kDescriptorSize * i;
    std::copy(f.name.begin(), f.name.begin() + std::min<std::size_t>(f.name.size(), 10), d);
    d[11] = f.type;
    // Bytes 12 to 15 and 18 to 31 of each descriptor stay zero; decimals are written only for N
    // and F fields.
    d[16] = static_cast<char>(f.length);
    d[17] = static_cast<char>((f.type == 'N' || f.type == 'F') ? f.decimals : 0);
  }
  out.back() = kFieldsEnd;
  return out;
}

TableHeader parseTableHeader(std::string_view bytes, const std::string& path) {
  auto notDbase = [&] { return DbfError(dbferr::kNotDbase, path + " [USE]"); };
  if (bytes.size() < kPrefixSize) throw notDbase();
  TableHeader h;
  h.version = static_cast<unsigned char>(bytes[0]);
  if (!isKnownVersion(h.version)) throw notDbase();
  h.recordCount = getU32(bytes.data() + 4);
  h.headerLength = getU16(bytes.data() + 8);
  h.recordLength = getU16(bytes.data() + 10);
  std::copy(bytes.begin() + 16, bytes.begin() + 28, h.kept.begin());
  // The header must hold at least the prefix and the 0x0D, and a record at least the flag and one
  // byte.
  if (h.headerLength < kPrefixSize + 1 || h.recordLength < 2) throw notDbase();
  std::size_t offset = 1;
  for (std::size_t at = kPrefixSize;
       at + kDescriptorSize <= bytes.size() && at + kDescriptorSize <= h.headerLength;
       at += kDescriptorSize) {
    if (bytes[at] == kFieldsEnd) break;
    FieldDef f;
    for (std::size_t i = 0; i < 11 && bytes[at + i] != '\0'; ++i)
      f.name += platform::upperAscii(bytes[at + i]);
    f.type = platform::upperAscii(bytes[at + 11]);
    f.length = static_cast<unsigned char>(bytes[at + 16]);
    f.decimals = static_cast<unsigned char>(bytes[at + 17]);
    f.offset = offset;
    offset += f.length;
    h.fields.push_back(std::move(f));
  }
  // Fields must fit in the record; a record longer than their sum is accepted.
  if (h.fields.empty() || offset > h.recordLength) throw notDbase();
  checkMemoFields(h.fields, path, "USE");
  return h;
}

std::array<char, kPrefixSize> headerPrefix(const TableHeader& header) {
  std::array<char, kPrefixSize> p{};
  p[0] = static_cast<char>(header.version);
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  p[1] = static_cast<char>(local.tm_year);  // years since 1900
  p[2] = static_cast<char>(local.tm_mon + 1);
  p[3] = static_cast<char>(local.tm_mday);
  putU32(p.data() + 4, header.recordCount);
  putU16(p.data() + 8, header.headerLength);
  putU16(p.data() + 10, header.recordLength);
  std::copy(header.kept.begin(), header.kept.end(), p.begin() + 16);
  return p;
}

void putU32(char* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}
void putU16(char* at, std::uint16_t value) {
  at[0] = static_cast<char>(value & 0xFF);
  at[1] = static_cast<char>(value >> 8);
}
std::uint32_t getU32(const char* at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(at[i]);
  return v;
}
std::uint16_t getU16(const char* at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(at[0]) |
                                    (static_cast<unsigned char>(at[1]) << 8));
}

std::string memoRefText(std::uint64_t block) {
  // Block 0 is written as ten blanks, which parseMemoRef reads back as 0; block 123 becomes seven
  // blanks then 123.
  std::string digits = block == 0 ? std::string() : std::to_string(block);
  return std::string(kMemoRefWidth - digits.size(), ' ') + digits;
}

std::optional<std::uint64_t> parseMemoRef(std::string_view text) {
  text = trimBlanks(text);
  // More than ten characters after trimming is no block number; an empty text skips the loop and
  // gives 0.
  if (text.size() > kMemoRefWidth) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + std::uint64_t(c - '0');
  }
  return value;  // at most 10 digits, so no overflow
}

std::string newMemoFileHeader(const std::string& memoPath) {
  std::string h(kMemoFileHeaderSize, '\0');
  putU32(h.data(), 1);
  // The stem is cut to eight bytes and stored at offset 8; a shorter name leaves the remaining
  // bytes zero.
  std::string base = std::filesystem::path(memoPath).stem().string().substr(0, 8);
  std::copy(base.begin(), base.end(), h.begin() + 8);
  h[18] = 0x02;
  h[19] = 0x01;
  putU16(h.data() + 20, static_cast<std::uint16_t>(kBlockSize));
  return h;
}

bool hasStandardMemoFileHeader(std::string_view header24, const std::string& memoPath) {
  std::string expected = newMemoFileHeader(memoPath);
  // The first four bytes, the next free block, are left out of the comparison because appendMemo
  // changes them on every append.
  return header24.size() >= kMemoFileHeaderSize &&
         header24.substr(4, kMemoFileHeaderSize - 4) == std::string_view(expected).substr(4);
}

}  // namespace vantor::notes::dbf

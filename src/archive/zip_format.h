#pragma once
// The ZIP records this program reads and writes (PKWARE APPNOTE), little-endian throughout.

#include <cstddef>
#include <cstdint>
#include <string>

namespace vantor::archive::zip {

inline constexpr std::uint32_t kLocalSignature = 0x04034b50;
inline constexpr std::uint32_t kCentralSignature = 0x02014b50;
inline constexpr std::uint32_t kEndSignature = 0x06054b50;
inline constexpr std::uint32_t kDescriptorSignature = 0x08074b50;
inline constexpr std::size_t kLocalHeaderSize = 30;
inline constexpr std::size_t kCentralHeaderSize = 46;
inline constexpr std::size_t kEndRecordSize = 22;
// How far from the end the end record is looked for: its own size plus the longest comment.
inline constexpr std::size_t kEndSearchSpan = 65600;

inline constexpr std::uint16_t kFlagEncrypted = 1u << 0;
inline constexpr std::uint16_t kFlagDataDescriptor = 1u << 3;
inline constexpr std::uint16_t kMethodStored = 0;
inline constexpr std::uint16_t kMethodDeflated = 8;

inline std::uint16_t get16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t get32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
void put16(std::string& out, std::uint16_t value);
void put32(std::string& out, std::uint32_t value);
void set32(unsigned char* p, std::uint32_t value);

struct EndRecord {
  std::uint16_t disk = 0;
  std::uint16_t centralDisk = 0;
  std::uint16_t entriesOnDisk = 0;
  std::uint16_t entriesTotal = 0;
  std::uint32_t centralSize = 0;
  std::uint32_t centralOffset = 0;
  std::uint16_t commentLength = 0;
};
EndRecord parseEndRecord(const unsigned char* p);
std::string encodeEndRecord(const EndRecord& record);

// The fixed 46 bytes of a central directory entry; the name, extra field and comment follow.
struct CentralHeader {
  std::uint16_t versionMadeBy = 0;
  std::uint16_t versionNeeded = 0;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint16_t time = 0;
  std::uint16_t date = 0;
  std::uint32_t crc32 = 0;
  std::uint32_t compressedSize = 0;
  std::uint32_t uncompressedSize = 0;
  std::uint16_t nameLength = 0;
  std::uint16_t extraLength = 0;
  std::uint16_t commentLength = 0;
  std::uint16_t diskStart = 0;
  std::uint16_t internalAttributes = 0;
  std::uint32_t externalAttributes = 0;
  std::uint32_t localHeaderOffset = 0;

  std::size_t recordSize() const {
    return kCentralHeaderSize + nameLength + extraLength + commentLength;
  }
};
CentralHeader parseCentralHeader(const unsigned char* p);

// Offsets inside the records of the fields that get rebased when an archive moves.
inline constexpr std::size_t kCentralLocalOffsetField = 42;
inline constexpr std::size_t kEndCentralOffsetField = 16;

// The fixed 30 bytes of a local file header.
struct LocalHeader {
  std::uint16_t versionNeeded = 0;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint16_t time = 0;
  std::uint16_t date = 0;
  std::uint32_t crc32 = 0;
  std::uint32_t compressedSize = 0;
  std::uint32_t uncompressedSize = 0;
  std::uint16_t nameLength = 0;
  std::uint16_t extraLength = 0;
};
LocalHeader parseLocalHeader(const unsigned char* p);

}  // namespace vantor::archive::zip

/*
 * Little-endian encoders and parsers for the fixed parts of the ZIP end, central and local
 * records. Each parser reads its fields at fixed offsets from the record's signature, so the
 * caller must pass at least that record's fixed size in bytes.
 */
#include "archive/zip_format.h"

namespace vantor::archive::zip {

// The low byte comes first, so 0x1234 is appended as 34 12.
void put16(std::string& out, std::uint16_t value) {
  out.push_back(static_cast<char>(value & 0xff));
  out.push_back(static_cast<char>(value >> 8));
}

// This appends 0x06054b50 as 50 4b 05 06.
void put32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<char>((value >> shift) & 0xff));
}

// This overwrites four bytes in place, for fields such as kCentralLocalOffsetField that get
// rebased inside records already encoded.
void set32(unsigned char* p, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xff);
}

EndRecord parseEndRecord(const unsigned char* p) {
  EndRecord r;
  r.disk = get16(p + 4);
  r.centralDisk = get16(p + 6);
  r.entriesOnDisk = get16(p + 8);
  r.entriesTotal = get16(p + 10);
  r.centralSize = get32(p + 12);
  r.centralOffset = get32(p + 16);
  r.commentLength = get16(p + 20);
  return r;
}

// This gives exactly kEndRecordSize bytes (4 + 4×2 + 4 + 4 + 2 = 22). No comment bytes follow,
// even when commentLength is not zero.
std::string encodeEndRecord(const EndRecord& r) {
  std::string out;
  put32(out, kEndSignature);
  put16(out, r.disk);
  put16(out, r.centralDisk);
  put16(out, r.entriesOnDisk);
  put16(out, r.entriesTotal);
  put32(out, r.centralSize);
  put32(out, r.centralOffset);
  put16(out, r.commentLength);
  return out;
}

// The offsets count from the signature. The last field ends at 42 + 4 = 46, the fixed header size.
CentralHeader parseCentralHeader(const unsigned char* p) {
  CentralHeader h;
  h.versionMadeBy = get16(p + 4);
  h.versionNeeded = get16(p + 6);
  h.flags = get16(p + 8);
  h.method = get16(p + 10);
  h.time = get16(p + 12);
  h.date = get16(p + 14);
  h.crc32 = get32(p + 16);
  h.compressedSize = get32(p + 20);
  h.uncompressedSize = get32(p + 24);
  h.nameLength = get16(p + 28);
  h.extraLength = get16(p + 30);
  h.commentLength = get16(p + 32);
  h.diskStart = get16(p + 34);
  h.internalAttributes = get16(p + 36);
  h.externalAttributes = get32(p + 38);
  h.localHeaderOffset = get32(p + 42);
  return h;
}

// The last field ends at 28 + 2 = 30, which is kLocalHeaderSize. The name and extra field follow
// it.
LocalHeader parseLocalHeader(const unsigned char* p) {
  LocalHeader h;
  h.versionNeeded = get16(p + 4);
  h.flags = get16(p + 6);
  h.method = get16(p + 8);
  h.time = get16(p + 10);
  h.date = get16(p + 12);
  h.crc32 = get32(p + 14);
  h.compressedSize = get32(p + 18);
  h.uncompressedSize = get32(p + 22);
  h.nameLength = get16(p + 26);
  h.extraLength = get16(p + 28);
  return h;
}

}  // namespace vantor::archive::zip

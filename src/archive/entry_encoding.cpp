#include "archive/entry_encoding.h"

#include <cstring>

#include "archive/archive_error.h"
#include "archive/zip_codec.h"
#include "archive/zip_crypto.h"
#include "archive/zip_format.h"
#include "platform/codepage.h"

namespace vantor::archive {
namespace {

constexpr std::uint16_t kWrittenVersion = 20;
constexpr std::uint32_t kArchiveAttribute = 32;
constexpr int kCompressionLevel = 1;
constexpr std::uint64_t kZip32Limit = 0xFFFFFFFFull;
// Where the sizes sit in a local header, filled in once the data is compressed.
constexpr std::size_t kLocalCompressedSizeField = 18;

std::string nameForArchive(const std::string& ansi) {
  try {
    return platform::ansiToOem(ansi);
  } catch (const platform::CodepageError&) {
    return ansi;
  }
}

}  // namespace

void appendNewEntry(const std::string& name, std::string_view content, const std::string& password,
                    const unsigned char* salt, std::uint64_t localOffset, std::string& local,
                    std::string& central) {
  if (content.size() >= kZip32Limit || localOffset >= kZip32Limit) throw zip64Error(name);
  const std::string storedName = nameForArchive(name);
  if (storedName.size() > 0xFFFF) throw zip64Error(name);
  const std::uint32_t crc = crc32Of(content);
  const std::uint16_t flags = password.empty() ? 0 : zip::kFlagEncrypted;

  // The local record is built in place at the end of `local`: header with the sizes left
  // open, name, encryption header, deflated data, all encrypted there.
  const std::size_t start = local.size();
  auto common = [&](std::string& out, std::uint32_t compressed) {
    zip::put16(out, kWrittenVersion);  // version needed to extract
    zip::put16(out, flags);
    zip::put16(out, zip::kMethodDeflated);
    zip::put16(out, 0);  // time
    zip::put16(out, 0);  // date
    zip::put32(out, crc);
    zip::put32(out, compressed);
    zip::put32(out, static_cast<std::uint32_t>(content.size()));
    zip::put16(out, static_cast<std::uint16_t>(storedName.size()));
    zip::put16(out, 0);  // extra field length
  };
  zip::put32(local, zip::kLocalSignature);
  common(local, 0);
  local += storedName;
  const std::size_t dataStart = local.size();
  if (flags & zip::kFlagEncrypted) {
    local.append(reinterpret_cast<const char*>(salt), kSaltSize);
    local.push_back(static_cast<char>((crc >> 16) & 0xff));
    local.push_back(static_cast<char>((crc >> 24) & 0xff));
  }
  deflateRawAppend(content, kCompressionLevel, local);
  const std::uint64_t stored = local.size() - dataStart;
  if (stored >= kZip32Limit) {
    local.resize(start);
    throw zip64Error(name);
  }
  if (flags & zip::kFlagEncrypted) {
    ZipCipher cipher(password);
    cipher.encrypt(reinterpret_cast<unsigned char*>(local.data()) + dataStart, stored);
  }
  zip::set32(reinterpret_cast<unsigned char*>(local.data()) + start + kLocalCompressedSizeField,
             static_cast<std::uint32_t>(stored));

  zip::put32(central, zip::kCentralSignature);
  zip::put16(central, kWrittenVersion);  // version made by: 2.0, MS-DOS host (OEM names)
  common(central, static_cast<std::uint32_t>(stored));
  zip::put16(central, 0);  // comment length
  zip::put16(central, 0);  // disk number start
  zip::put16(central, 0);  // internal attributes
  zip::put32(central, kArchiveAttribute);
  zip::put32(central, static_cast<std::uint32_t>(localOffset));
  central += storedName;
}

}  // namespace vantor::archive

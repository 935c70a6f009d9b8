#include "archive/zip_crypto.h"

#include <array>

namespace vantor::archive {
namespace {

// The CRC-32 table (polynomial 0xEDB88320, as ZIP uses), on which the cipher's key schedule
// is built.
constexpr std::array<std::uint32_t, 256> makeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = makeCrcTable();

inline std::uint32_t crcStep(std::uint32_t crc, unsigned char byte) {
  return kCrcTable[(crc ^ byte) & 0xff] ^ (crc >> 8);
}

}  // namespace

ZipCipher::ZipCipher(std::string_view password) {
  for (char c : password) update(static_cast<unsigned char>(c));
}

unsigned char ZipCipher::keystreamByte() const {
  // Unsigned 32-bit arithmetic: the 16-bit product overflows a signed int.
  const std::uint32_t temp = (key2_ | 2) & 0xffff;
  return static_cast<unsigned char>(((temp * (temp ^ 1)) >> 8) & 0xff);
}

void ZipCipher::update(unsigned char plain) {
  key0_ = crcStep(key0_, plain);
  key1_ = (key1_ + (key0_ & 0xff)) * 134775813u + 1;
  key2_ = crcStep(key2_, static_cast<unsigned char>(key1_ >> 24));
}

void ZipCipher::encrypt(unsigned char* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    unsigned char plain = data[i];
    data[i] = plain ^ keystreamByte();
    update(plain);
  }
}

void ZipCipher::decrypt(unsigned char* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    data[i] ^= keystreamByte();
    update(data[i]);
  }
}

}  // namespace vantor::archive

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

// The cipher's state in locals: `data` is unsigned char, which may alias anything, so keys kept
// in members would be stored and reloaded around every byte.
struct Keys {
  std::uint32_t k0, k1, k2;

  unsigned char streamByte() const {
    // Unsigned 32-bit arithmetic: the 16-bit product overflows a signed int.
    const std::uint32_t temp = (k2 | 2) & 0xffff;
    return static_cast<unsigned char>(((temp * (temp ^ 1)) >> 8) & 0xff);
  }
  void update(unsigned char plain) {
    k0 = crcStep(k0, plain);
    k1 = (k1 + (k0 & 0xff)) * 134775813u + 1;
    k2 = crcStep(k2, static_cast<unsigned char>(k1 >> 24));
  }
};

}  // namespace

ZipCipher::ZipCipher(std::string_view password) {
  Keys k{key0_, key1_, key2_};
  for (char c : password) k.update(static_cast<unsigned char>(c));
  key0_ = k.k0;
  key1_ = k.k1;
  key2_ = k.k2;
}

void ZipCipher::encrypt(unsigned char* data, std::size_t size) {
  Keys k{key0_, key1_, key2_};
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char plain = data[i];
    data[i] = plain ^ k.streamByte();
    k.update(plain);
  }
  key0_ = k.k0;
  key1_ = k.k1;
  key2_ = k.k2;
}

void ZipCipher::decrypt(unsigned char* data, std::size_t size) {
  Keys k{key0_, key1_, key2_};
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char plain = data[i] ^ k.streamByte();
    data[i] = plain;
    k.update(plain);
  }
  key0_ = k.k0;
  key1_ = k.k1;
  key2_ = k.k2;
}

}  // namespace vantor::archive

#pragma once
// Traditional PKWARE encryption (APPNOTE 6.1): the only encryption the program's archives
// use, so that every ZIP tool opens them with the password.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vantor::archive {

class ZipCipher {
 public:
  explicit ZipCipher(std::string_view password);
  void encrypt(unsigned char* data, std::size_t size);
  void decrypt(unsigned char* data, std::size_t size);

 private:
  std::uint32_t key0_ = 0x12345678;
  std::uint32_t key1_ = 0x23456789;
  std::uint32_t key2_ = 0x34567890;
};

inline constexpr std::size_t kEncryptionHeaderSize = 12;

}  // namespace vantor::archive

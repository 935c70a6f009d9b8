#pragma once
// Bytes that must not outlive their use: the vault key, the master password, keys derived
// from it. They live in libsodium's guarded heap (locked against swapping, fenced by guard
// pages) and are wiped when released.

#include <cstddef>
#include <string_view>

namespace vantor::vault {

class SecretBytes {
 public:
  SecretBytes() = default;
  // `size` zero bytes.
  explicit SecretBytes(std::size_t size);
  // A copy of `bytes`.
  static SecretBytes copyOf(std::string_view bytes);
  ~SecretBytes() { reset(); }
  SecretBytes(SecretBytes&& other) noexcept;
  SecretBytes& operator=(SecretBytes&& other) noexcept;
  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;

  unsigned char* data() { return data_; }
  const unsigned char* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view view() const;
  // Wipes and releases the bytes.
  void reset();

 private:
  unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
};

// Equal length and equal bytes, in time that does not depend on where they differ.
bool sameSecret(std::string_view a, std::string_view b);

}  // namespace vantor::vault

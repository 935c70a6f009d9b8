/*
 * SecretBytes owns a guarded buffer through data_ and size_, which are either null and zero
 * together or set together. Moves hand the pointer over and leave the source empty, and reset
 * releases it.
 */
#include "vault/secret_bytes.h"

#include <sodium.h>
#include <cstring>
#include <new>
#include <utility>

namespace vantor::vault {

SecretBytes::SecretBytes(std::size_t size) {
  // A zero size allocates nothing, so data() then gives null and view() gives an empty view.
  if (size == 0) return;
  // A failed library start is reported as an allocation failure.
  if (sodium_init() < 0) throw std::bad_alloc();
  data_ = static_cast<unsigned char*>(sodium_malloc(size));
  if (!data_) throw std::bad_alloc();
  sodium_memzero(data_, size);
  size_ = size;
}

SecretBytes SecretBytes::copyOf(std::string_view bytes) {
  SecretBytes secret(bytes.size());
  if (!bytes.empty()) std::memcpy(secret.data_, bytes.data(), bytes.size());
  return secret;
}

SecretBytes::SecretBytes(SecretBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept {
  // Without this check, reset would free the very bytes that are about to be kept.
  if (this != &other) {
    reset();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

std::string_view SecretBytes::view() const {
  return size_ ? std::string_view(reinterpret_cast<const char*>(data_), size_) : std::string_view();
}

void SecretBytes::reset() {
  if (data_) sodium_free(data_);  // wipes before releasing
  data_ = nullptr;
  size_ = 0;
}

bool sameSecret(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  return a.empty() || sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace vantor::vault

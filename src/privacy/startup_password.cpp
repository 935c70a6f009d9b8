/*
 * Checks and makes the startup password setting. A value with the "$argon2id$" prefix goes to
 * libsodium's verifier, and any other value is compared byte for byte. hashStartupPassword makes
 * such values with Argon2id, and dialogOrigin places the password dialog.
 */
#include "privacy/startup_password.h"

#include <sodium.h>

#include <stdexcept>

namespace vantor::privacy {

namespace {

constexpr std::string_view kHashPrefix = "$argon2id$";

void ensureSodium() {
  static const int ready = sodium_init();
  if (ready < 0) throw std::runtime_error("The password library can't be started");
}

}  // namespace

bool isStartupPasswordHash(std::string_view setting) { return setting.starts_with(kHashPrefix); }

bool startupPasswordMatches(std::string_view setting, std::string_view typed) {
  if (!isStartupPasswordHash(setting)) return typed == setting;
  ensureSodium();
  // The verifier reads a NUL-terminated string; a value that long is no hash anyway.
  if (setting.size() >= crypto_pwhash_STRBYTES) return false;
  // Copied to get the NUL terminator a string_view doesn't promise.
  const std::string hash(setting);
  return crypto_pwhash_str_verify(hash.c_str(), typed.data(), typed.size()) == 0;
}

std::string hashStartupPassword(std::string_view password) {
  if (password.empty()) throw std::invalid_argument("an empty startup password means none");
  ensureSodium();
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(hash, password.data(), password.size(),
                            crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                            crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw std::runtime_error("the password can't be hashed: out of memory");
  return hash;
}

int dialogOrigin(int areaStart, int areaLength, int length) {
  // Example: an area from 0, 1920 long, and a 240-pixel dialog give 0 + 1680 / 2 = 840; an area
  // 200 long gives 0.
  if (areaLength < length) return 0;
  return areaStart + (areaLength - length) / 2;
}

}  // namespace vantor::privacy

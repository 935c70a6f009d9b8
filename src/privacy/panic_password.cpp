/*
 * Reads, creates, writes and checks the panic password using libsodium's Argon2id strings.
 * readFile trims the file text and marks it hashed when it starts with "$argon2id$", and choose
 * hashes a fresh entry at once. writeFile refuses any value not hashed, so a clear password never
 * goes back to disk. matches compares clear values byte for byte but hands hashes to the library's
 * verifier.
 */
#include "privacy/panic_password.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "platform/file_io.h"

namespace vantor::privacy {

namespace {

constexpr std::string_view kHashPrefix = "$argon2id$";

// The static runs sodium_init on the first call only; a failed start is kept, so every later call
// throws.
void ensureSodium() {
  static const int ready = sodium_init();
  if (ready < 0) throw PanicPasswordError("The password library can't be started");
}

bool isTrimmed(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Example: " pw\r\n" gives "pw"; text of blanks only gives an empty string, which matches never
// accepts.
std::string trimmed(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && isTrimmed(text[begin])) ++begin;
  while (end > begin && isTrimmed(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

std::string errorText(int error) { return std::generic_category().message(error); }

}  // namespace

std::string panicPasswordPath(const std::string& programFolder) {
  return programFolder + "/" + kPanicPasswordFileName;
}

std::optional<PanicPassword> PanicPassword::readFile(const std::string& path) {
  platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) {
    if (errno == ENOENT) return std::nullopt;
    throw PanicPasswordError("Cannot open file \"" + path + "\". " + errorText(errno));
  }
  // A password file is a line or a few; anything over a mebibyte is not one.
  std::string text;
  // An EFBIG errno from the read is reported as a too-large file, any other errno by its system
  // message.
  if (!platform::readToEnd(fd.get(), text, 1024 * 1024))
    throw PanicPasswordError(
        "Cannot read file \"" + path + "\". " +
        (errno == EFBIG ? std::string("The file is too large.") : errorText(errno)));
  std::string value = trimmed(text);
  const bool hashed = value.compare(0, kHashPrefix.size(), kHashPrefix) == 0;
  return PanicPassword(std::move(value), hashed);
}

PanicPassword PanicPassword::choose(std::string_view typed) {
  ensureSodium();
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, typed.data(), typed.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw PanicPasswordError("The panic button password can't be stored: out of memory");
  return PanicPassword(hash, true);
}

void PanicPassword::writeFile(const std::string& path) const {
  // Only a password chosen in this run is written, and only as its hash.
  if (!hashed_) throw std::logic_error("PanicPassword::writeFile: not a chosen password");
  try {
    platform::AtomicFile file(path);
    ::fchmod(file.fd(), 0600);
    // readFile trims this CR LF off again, so the stored hash reads back unchanged and still
    // counts as hashed.
    platform::writeAll(file.fd(), stored_ + "\r\n");
    file.commit();
  } catch (const std::system_error& e) {
    throw PanicPasswordError("Cannot create file \"" + path + "\". " + e.code().message());
  }
}

bool PanicPassword::matches(std::string_view typed) const {
  if (typed.empty()) return false;
  if (!hashed_) return typed == stored_;
  ensureSodium();
  return crypto_pwhash_str_verify(stored_.c_str(), typed.data(), typed.size()) == 0;
}

}  // namespace vantor::privacy

#pragma once
// The panic button's password, kept in hiddenpassword.pwd in the program folder. The
// program writes the file once, when it is missing, as an Argon2id hash of the password
// chosen then ("$argon2id$..." and CR LF). A file holding anything else is a password
// written by hand in clear; it is read trimmed of blanks, tabs and line breaks at both ends.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace vantor::privacy {

inline constexpr const char* kPanicPasswordFileName = "hiddenpassword.pwd";

class PanicPasswordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// programFolder + "/hiddenpassword.pwd"
std::string panicPasswordPath(const std::string& programFolder);

class PanicPassword {
 public:
  // Reads the file at `path`. Nothing when there is no file; PanicPasswordError when it
  // exists but can't be read.
  static std::optional<PanicPassword> readFile(const std::string& path);
  // A newly chosen password, exactly as typed (not trimmed); it is hashed at once.
  static PanicPassword choose(std::string_view typed);

  // Writes the hash of a chosen password and CR LF to `path`, readable by its owner only
  // (a password read from a clear file is never written back). Throws
  // PanicPasswordError ("Cannot create file ...") when it can't be written.
  void writeFile(const std::string& path) const;

  // Whether `typed` is the password: exact, letter case and blanks counting. An empty entry
  // never matches, so a file that holds nothing but blanks gives a password nobody can type.
  bool matches(std::string_view typed) const;

  // True when the password is kept as a hash, false for a clear file.
  bool isHashed() const { return hashed_; }

 private:
  PanicPassword(std::string stored, bool hashed) : stored_(std::move(stored)), hashed_(hashed) {}

  std::string stored_;  // the Argon2id hash string, or the clear password
  bool hashed_ = false;
};

}  // namespace vantor::privacy

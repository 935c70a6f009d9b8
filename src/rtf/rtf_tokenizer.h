#pragma once
// Splits RTF bytes into tokens: braces, control words with their parameter, control
// symbols, \'hh bytes and runs of plain text. Works on the caller's bytes without copying.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vantor::notes {

enum class RtfTokenKind { GroupStart, GroupEnd, Word, Symbol, HexByte, Text, End };

struct RtfToken {
  RtfTokenKind kind = RtfTokenKind::End;
  std::string_view text;  // Word: its name; Text: the run of bytes
  bool hasParam = false;
  std::int64_t param = 0;
  char symbol = 0;         // Symbol: the character after the backslash
  unsigned char byte = 0;  // HexByte: the value
  std::size_t offset = 0;  // where the token starts in the input
};

class RtfTokenizer {
 public:
  // Reads `input` from byte `start` on; offsets count from the beginning of `input`.
  explicit RtfTokenizer(std::string_view input, std::size_t start = 0)
      : input_(input), pos_(start) {}

  // The next token; throws RtfError on a control word or number too long to be real.
  RtfToken next();

  // The `count` bytes of \bin data that follow; throws RtfError when fewer are left.
  std::string_view binary(std::int64_t count);

  std::size_t offset() const { return pos_; }

 private:
  RtfToken controlWord(std::size_t start);

  std::string_view input_;
  std::size_t pos_ = 0;
};

}  // namespace vantor::notes

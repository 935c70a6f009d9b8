/*
 * Splits an RTF byte range into tokens that are views into the input, so the input must outlive
 * them. next() drops line ends, returns braces itself, hands each backslash to controlWord() and
 * otherwise collects a text run up to the next byte in kEndsText. controlWord() tells apart
 * control symbols, \'hh bytes and control words with an optional signed parameter. pos_ is the one
 * shared cursor, so binary() takes its bytes from wherever the last token ended.
 */
#include "rtf/rtf_tokenizer.h"

#include <array>
#include <string>

#include "rtf/rtf_error.h"

namespace vantor::notes {
namespace {

// RTF names are at most 32 letters; parameters are 16- or 32-bit numbers (\bin's byte count
// the largest). Anything longer is not RTF.
constexpr std::size_t kMaxWordLength = 32;
// Ten digits reach at most 9,999,999,999, which fits in the int64_t parameter, so the accumulation
// cannot overflow.
constexpr std::size_t kMaxDigits = 10;

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The bytes that end a run of plain text.
constexpr auto kEndsText = [] {
  std::array<bool, 256> ends{};
  // Line ends end a run because next() drops them, so "ab\r\ncd" gives two Text tokens, "ab" and
  // "cd".
  for (unsigned char c : {'\\', '{', '}', '\r', '\n'}) ends[c] = true;
  return ends;
}();

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

RtfToken RtfTokenizer::next() {
  RtfToken token;
  // Line ends carry no meaning in RTF text.
  while (pos_ < input_.size() && (input_[pos_] == '\r' || input_[pos_] == '\n')) ++pos_;
  token.offset = pos_;
  // At the end of input the token keeps its default End kind, with offset equal to the input size.
  if (pos_ >= input_.size()) return token;
  char c = input_[pos_];
  if (c == '{' || c == '}') {
    ++pos_;
    token.kind = c == '{' ? RtfTokenKind::GroupStart : RtfTokenKind::GroupEnd;
    return token;
  }
  if (c == '\\') return controlWord(pos_);
  // The first byte is already known not to end text, so the scan starts one byte later.
  std::size_t end = pos_ + 1;
  while (end < input_.size() && !kEndsText[static_cast<unsigned char>(input_[end])]) ++end;
  token.kind = RtfTokenKind::Text;
  token.text = input_.substr(pos_, end - pos_);
  pos_ = end;
  return token;
}

RtfToken RtfTokenizer::controlWord(std::size_t start) {
  RtfToken token;
  token.offset = start;
  pos_ = start + 1;
  if (pos_ >= input_.size()) {  // a lone backslash at the very end
    token.kind = RtfTokenKind::End;
    return token;
  }
  char c = input_[pos_];
  if (!isLetter(c)) {
    ++pos_;
    if (c == '\r' || c == '\n') {  // backslash before a line end: a paragraph mark
      token.kind = RtfTokenKind::Word;
      token.text = "par";
      return token;
    }
    // If either hex digit is missing or invalid, the quote becomes a Symbol and the bytes after it
    // are read as text: "\'4g" gives Symbol '\'' and then Text "4g".
    if (c == '\'' && pos_ + 1 < input_.size()) {
      int high = hexValue(input_[pos_]), low = hexValue(input_[pos_ + 1]);
      if (high >= 0 && low >= 0) {
        pos_ += 2;
        token.kind = RtfTokenKind::HexByte;
        // For example, \'e9 gives 14 * 16 + 9 = 233.
        token.byte = static_cast<unsigned char>(high * 16 + low);
        return token;
      }
    }
    token.kind = RtfTokenKind::Symbol;
    token.symbol = c;
    return token;
  }
  std::size_t nameStart = pos_;
  while (pos_ < input_.size() && isLetter(input_[pos_])) ++pos_;
  if (pos_ - nameStart > kMaxWordLength)
    throw RtfError("control word longer than 32 letters at byte " + std::to_string(start));
  token.kind = RtfTokenKind::Word;
  token.text = input_.substr(nameStart, pos_ - nameStart);
  bool negative = false;
  // A '-' counts only when a digit follows it, so in "\li-x" the '-' stays in the text.
  if (pos_ + 1 < input_.size() && input_[pos_] == '-' && isDigit(input_[pos_ + 1])) {
    negative = true;
    ++pos_;
  }
  std::size_t digitStart = pos_;
  while (pos_ < input_.size() && isDigit(input_[pos_])) {
    // This check runs before each digit is added, so it throws only when an eleventh digit follows
    // ten.
    if (pos_ - digitStart == kMaxDigits)
      throw RtfError("number of more than 10 digits at byte " + std::to_string(start));
    token.param = token.param * 10 + (input_[pos_] - '0');
    ++pos_;
  }
  // This separates "\b0" (hasParam true, param 0) from "\b" (hasParam false, param still 0).
  token.hasParam = pos_ > digitStart;
  if (negative) token.param = -token.param;
  // Only one space is consumed, so any further spaces become text.
  if (pos_ < input_.size() && input_[pos_] == ' ') ++pos_;  // the delimiting space
  return token;
}

std::string_view RtfTokenizer::binary(std::int64_t count) {
  // pos_ never passes the input size, so this cannot underflow; a count equal to the remaining
  // bytes is accepted.
  std::size_t left = input_.size() - pos_;
  if (count < 0 || static_cast<std::uint64_t>(count) > left)
    throw RtfError("\\bin at byte " + std::to_string(pos_) + " claims " + std::to_string(count) +
                   " bytes of data, but only " + std::to_string(left) + " follow");
  std::string_view data = input_.substr(pos_, static_cast<std::size_t>(count));
  pos_ += static_cast<std::size_t>(count);
  return data;
}

}  // namespace vantor::notes

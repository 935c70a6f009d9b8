// The RTF parser under the notes' rich-text reader: any bytes either parse or give
// RtfError, and what the parser reports stays within what the input can hold.

#include <string>

#include "fuzz_support.h"
#include "rtf/rtf_parser.h"

using namespace vantor::notes;

namespace {

class CheckingSink : public RtfSink {
 public:
  explicit CheckingSink(std::size_t inputSize) : inputSize_(inputSize) {}

  void text(std::u16string_view text, const RtfCharFormat& format) override {
    if (text.empty()) vantor::fuzzing::fail("an empty run of text");
    check(format);
    produced_ += text.size();
  }
  void picture(const RtfPicture& picture, const RtfCharFormat& format) override {
    if (picture.data.empty()) vantor::fuzzing::fail("a picture without data");
    if (picture.widthTwips < 0 || picture.heightTwips < 0)
      vantor::fuzzing::fail("a picture of negative size");
    check(format);
    produced_ += picture.data.size();
  }
  void endParagraph(const RtfParagraphFormat&) override { ++paragraphs_; }

  // Every character, picture byte and paragraph costs at least one byte of input.
  void checkTotals() const {
    if (produced_ > inputSize_) vantor::fuzzing::fail("more text and pictures than input");
    if (paragraphs_ > inputSize_) vantor::fuzzing::fail("more paragraphs than input");
    if (paragraphs_ == 0) vantor::fuzzing::fail("a document read without a paragraph");
  }

 private:
  static void check(const RtfCharFormat& format) {
    if (format.halfPoints < 1 || format.halfPoints > 3276)
      vantor::fuzzing::fail("a font size out of range");
  }

  std::size_t inputSize_;
  std::size_t produced_ = 0;
  std::size_t paragraphs_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = vantor::fuzzing::asText(data, size);
  CheckingSink sink(size);
  try {
    parseRtf(input, sink);
  } catch (const RtfError&) {
    return 0;
  }
  sink.checkTotals();
  return 0;
}
